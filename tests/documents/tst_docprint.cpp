/*
 * Tests DocPrint, which turns a print document (one head, any number of item elements and one
 * tail, all inside one root element) into a preview, slip bytes, a page print or a mail. The
 * helpers in the unnamed namespace write such documents as text. init resets every settings key a
 * test may change, because all tests share one isolated settings store. whenModal drives the
 * preview and its dialogs from a polling timer, so a test must arm it before calling run() or
 * clicking a button that opens a modal dialog. MessageBox is set to answer on its own and to
 * record each message, so tests count and read the errors instead of seeing dialogs.
 */
#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "documents/DebugDump.h"
#include "documents/DefaultPrinter.h"
#include "documents/DocPrint.h"
#include "documents/StoredPageSize.h"
#include "till/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Attributes = QList<QPair<QString, QString>>;

namespace {

// Escapes the five XML-special characters. '&' has to be replaced first: otherwise the '&' of the
// entities made for the other characters would be escaped again, turning '<' into "&lt;" and then
// into "&amp;lt;".
QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    v.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    v.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    v.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    v.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return v;
}

// Writes one self-closing element with each attribute on its own line, in list order, each value
// escaped by quoted; for example tag "tail" with total 30.00 gives "  <tail", "
// total=\"30.00\"" and "  />", each on its own line. An empty list gives an element with no
// attributes.
QString element(const QString& tag, const Attributes& attributes)
{
    QString text = QStringLiteral("  <") + tag + QLatin1Char('\n');
    for (const auto& [name, value] : attributes)
        text += QStringLiteral("    %1=\"%2\"\n").arg(name, quoted(value));
    return text + QStringLiteral("  />\n");
}

// A print document as the builders write it.
QString document(const Attributes& head, const QList<Attributes>& items = {}, const Attributes& tail = {})
{
    // The head always comes first and the tail always last, even when tail is empty, so every
    // built document has exactly one head and one tail around its items.
    QString text = QStringLiteral("<velkora>\n") + element(QStringLiteral("head"), head);
    for (const Attributes& item : items)
        text += element(QStringLiteral("item"), item);
    return text + element(QStringLiteral("tail"), tail) + QStringLiteral("</velkora>\n");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so byte comparisons fail cleanly;
    // tests that must tell "absent" from "empty" use QFile::exists as well.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString testData(const QString& name)
{
    // Rooted at the BROVANEL_TEST_DATA environment variable. With an empty name the result ends in
    // "/documents/", which init trims to the folder itself.
    return qEnvironmentVariable("BROVANEL_TEST_DATA") + QStringLiteral("/documents/") + name;
}

QList<Attributes> receiptItems()
{
    // Two receipt lines shared by several tests; the 40-column preview test looks for the first
    // line's quantity and the first word of its description.
    return {{{"qty", "2"}, {"description", "Chicken burger deluxe"}, {"amount", "99.00"}},
            {{"qty", "1"}, {"description", "Tea"}, {"amount", "12.50"}}};
}

} // namespace

// Qt Test fixture: each slot ending in _data supplies rows to the slot of the same name, which
// then runs once per row, with init before and cleanup after each run. The fixture owns the
// Settings and Utility objects whose raw pointers it publishes in the globals settings and
// utility.
class TestDocPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void findsTemplatesWithFallbacks_data();
    void findsTemplatesWithFallbacks();
    void reportsAMissingHeadTemplate();
    void fillsPageTemplatesOnce();
    void rendersSlipsByteForByte_data();
    void rendersSlipsByteForByte();
    void switchesOutputModeInThePreview();
    void autoPrintSendsEveryCopy_data();
    void autoPrintSendsEveryCopy();
    void failedAutoPrintShowsThePreview_data();
    void failedAutoPrintShowsThePreview();
    void refusesADocumentThatDoesNotParse_data();
    void refusesADocumentThatDoesNotParse();
    void earlierDocumentsDoNotLeak();
    void buttonsEndThePreview_data();
    void buttonsEndThePreview();
    void printsToTheSetUpFile();
    void printsPagesWithPageNotes_data();
    void printsPagesWithPageNotes();
    void mapsStoredPageSizes_data();
    void mapsStoredPageSizes();
    void printsOnTheStoredPageSize_data();
    void printsOnTheStoredPageSize();
    void emptyNameMeansTheDefaultPrinter();
    void printsToAFileAfterAFailure_data();
    void printsToAFileAfterAFailure();
    void noPrinterIsSaidOnceARole();
    void kicksTheDrawer_data();
    void kicksTheDrawer();
    void makesTheSnapScanCode();
    void writesPrivateDebugDumps();
    void mailsADocument();
    void failedMailShowsThePreview_data();
    void failedMailShowsThePreview();
    // Reuses the failed-mail rows, so the attended and unattended tests run on the same three
    // addresses.
    void unattendedMailFailsQuietly_data() { failedMailShowsThePreview_data(); }
    void unattendedMailFailsQuietly();
    void keepsTheAddressHistory();
    void shipsTemplatesForEveryType_data();
    void shipsTemplatesForEveryType();

private:
    // Arms a timer that waits for any modal widget and then runs action on it once; it must be
    // called before the call that blocks in a modal loop, since that loop is what lets the timer
    // fire.
    void whenModal(std::function<void(QWidget*)> action);
    // Chooses Page in the open preview, presses Print and prints to the
    // PDF file `path` in the set-up dialog.
    void printToFileFromThePreview(DocPrint& doc, const QString& path);
    // Writes the Mode and PrinterName keys of a role; empty strings are the neutral values init
    // puts back.
    void useSlipPrinter(const QString& role, const QString& mode, const QString& printer);
    // Extracts the text of a PDF with the pdftotext tool; yields an empty string if the tool does
    // not finish in time.
    static QString pdfText(const QString& path);

    // Holds the isolated settings store and every file the tests print to; it is removed when the
    // fixture is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Utility> m_utility;
};

void TestDocPrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Settings are isolated before the Settings object is built, so that object reads and writes
    // only inside the temporary directory.
    TestEnvironment::isolateSettings(m_dir.path());
    m_settings = std::make_unique<Settings>();
    // DocPrint reads these globals, so they point at the owned objects for the whole run.
    settings = m_settings.get();
    m_utility = std::make_unique<Utility>();
    utility = m_utility.get();
}

void TestDocPrint::cleanupTestCase()
{
    // Each global is cleared before its object is destroyed, so nothing is left pointing at a
    // freed object between the two steps.
    utility = nullptr;
    m_utility.reset();
    settings = nullptr;
    m_settings.reset();
}

void TestDocPrint::init()
{
    // One settings store for the whole run: every key a test sets is put
    // back to its neutral value here.
    for (const char* role : {"Invoice", "Receipt", "Mail", "Label", "Kitchen"}) {
        // For each of the five roles: Mode and PrinterName emptied, NumCopies 1 and Margin 0.6.
        useSlipPrinter(QString::fromLatin1(role), QString(), QString());
        settings->writeEntry(QStringLiteral("/%1Printer/NumCopies").arg(QString::fromLatin1(role)), 1);
        settings->writeEntry(QStringLiteral("/%1Printer/Margin").arg(QString::fromLatin1(role)), 0.6);
    }
    // Both slip widths start with the same five-code drawer list; kicksTheDrawer overrides one or
    // both of them.
    settings->writeEntry(QStringLiteral("/SlipCodes/KICK"), QStringLiteral("27,112,48,55,121"));
    settings->writeEntry(QStringLiteral("/Slip40Codes/KICK"), QStringLiteral("27,112,48,55,121"));
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), false);
    settings->writeEntry(QStringLiteral("/Jorv/Debug"), QString());
    // Twelve address slots are cleared, two more than the ten that are kept, so
    // keepsTheAddressHistory can check that slots 10 and 11 stay empty.
    for (int i = 0; i < 12; ++i)
        settings->writeEntry(QStringLiteral("/Global/Email%1").arg(i), QString());
    // chopped(1) drops the trailing slash of ".../documents/", so InstallDir names the fixture
    // folder; the message checked in reportsAMissingHeadTemplate shows templates are looked up
    // under its share subfolder.
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), testData(QString()).chopped(1));
    settings->writeEntry(QStringLiteral("/Global/PrintLogo"), testData(QStringLiteral("logo.png")));
    // Hooks are reset, every question is answered yes and the history is emptied, so each test
    // counts only its own messages.
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    MessageBox::clearHistory();
    DefaultPrinter::setForTests(QString()); // no default printer unless a test names one
}

void TestDocPrint::cleanup()
{
    // Hooks are reset again after each test, so hooks set by a failed test cannot reach the next
    // one.
    MessageBox::resetTestHooks();
}

void TestDocPrint::whenModal(std::function<void(QWidget*)> action)
{
    // Parented to the fixture so the timer is still deleted if no modal widget ever appears; it
    // polls every 10 ms.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks that find no modal widget return and wait for the next tick.
        if (!modal)
            return;
        // The timer is stopped before action runs, because action may itself block in another
        // modal loop (as the nested calls do) and the timer must not fire again meanwhile.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start(10);
}

void TestDocPrint::printToFileFromThePreview(DocPrint& doc, const QString& path)
{
    whenModal([&doc, path, this](QWidget*) {
        // Index 3 is the Page entry. setCurrentIndex does not emit activated, so the slot is
        // called directly as a user choice would.
        doc.comboBox1->setCurrentIndex(3);
        doc.mode_activated(3);
        // The second watcher is armed before the click, because Print opens the set-up dialog
        // modally and click() blocks until it closes.
        whenModal([path](QWidget* setup) {
            auto* file = setup->findChild<QLineEdit*>(QStringLiteral("filename"));
            // QVERIFY inside a lambda only leaves the lambda; the test still fails, but the outer
            // test goes on.
            QVERIFY(file);
            file->setText(path);
            // The cast expects the modal widget to be a QDialog; accept() closes it with the file
            // name set.
            static_cast<QDialog*>(setup)->accept();
        });
        doc.pushButton1->click();
    });
}

void TestDocPrint::useSlipPrinter(const QString& role, const QString& mode, const QString& printer)
{
    // Keys follow "/<role>Printer/<name>"; role Receipt, for example, gives
    // "/ReceiptPrinter/Mode".
    settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(role), mode);
    settings->writeEntry(QStringLiteral("/%1Printer/PrinterName").arg(role), printer);
}

QString TestDocPrint::pdfText(const QString& path)
{
    QProcess pdftotext;
    // -layout keeps columns apart and "-" sends the text to standard output, where pages are
    // separated by form feeds that printsPagesWithPageNotes splits on.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 10000 ms.
    if (!pdftotext.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

void TestDocPrint::findsTemplatesWithFallbacks_data()
{
    // Each row sets the two tax rates and altlang; heading is the expected first line and hasItems
    // says whether the item template of the chosen folder renders the item. The rows show that a
    // first tax picks the one-tax folder, a second tax picks the two-tax folder only where it has
    // the type, and only an upper-case "Y" picks the other language.
    QTest::addColumn<double>("tax1");
    QTest::addColumn<double>("tax2");
    QTest::addColumn<QString>("altlang");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("hasItems");

    QTest::newRow("no taxes") << 0.0 << 0.0 << ""
                              << "Invoice 7" << true;
    QTest::newRow("first tax") << 0.14 << 0.0 << ""
                               << "Invoice with one tax 7" << false;
    QTest::newRow("second tax, type missing there") << 0.14 << 0.02 << ""
                                                    << "Invoice 7" << true;
    QTest::newRow("second tax, other language") << 0.0 << 0.02 << "Y"
                                                << "Invoice with two taxes, other language 7" << false;
    QTest::newRow("other language") << 0.0 << 0.0 << "Y"
                                    << "Invoice, other language 7" << false;
    QTest::newRow("lower-case y is no choice") << 0.0 << 0.0 << "y"
                                               << "Invoice 7" << true;
    QTest::newRow("first tax, no other language there") << 0.14 << 0.0 << "Y"
                                                        << "Invoice with one tax 7" << false;
}

void TestDocPrint::findsTemplatesWithFallbacks()
{
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    QFETCH(QString, altlang);
    QFETCH(QString, heading);
    QFETCH(bool, hasItems);
    // The name given here shows up in error captions and in docName.
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.setTaxRates(tax1, tax2);
    // One item and a tail, so both item and tail templates are exercised.
    doc.loadDocument(document({{"type", "invoice"}, {"number", "7"}, {"altlang", altlang}},
                              {{{"description", "Soup"}, {"amount", "30.00"}}}, {{"total", "30.00"}}));
    // On failure QVERIFY2 prints the whole preview.
    QVERIFY2(doc.previewText().startsWith(QStringLiteral("<h1>%1</h1>").arg(heading)),
             qPrintable(doc.previewText()));
    // Item and tail templates come from the folder the head template chose.
    QCOMPARE(doc.previewText().contains(QStringLiteral("<td>Soup</td>")), hasItems);
    // A fallback is not an error: no message is shown for any row.
    QVERIFY(MessageBox::history().isEmpty());
}

void TestDocPrint::reportsAMissingHeadTemplate()
{
    DocPrint doc(QStringLiteral("Brovanel"));
    // "nothing" has no head template anywhere; the expected message shows the type capitalized and
    // followed by "Head.html", so "nothing" becomes NothingHead.html.
    doc.loadDocument(document({{"type", "nothing"}}));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).caption, QStringLiteral("Brovanel Error"));
    QCOMPARE(MessageBox::history().at(0).text,
             QStringLiteral("Instalation Error: %1Brovanel/English/NothingHead.html")
                 .arg(testData(QStringLiteral("share/"))));
    // With no head template nothing is rendered at all.
    QVERIFY(doc.previewText().isEmpty());

    // A slip head: the message names the slip file of the width.
    MessageBox::clearHistory();
    // With the Invoice role set to 40-column slip, the invoice without a printer attribute looks
    // for a .slip40 head, which the fixtures lack.
    useSlipPrinter(QStringLiteral("Invoice"), QStringLiteral("slip40"), QString());
    doc.loadDocument(document({{"type", "invoice"}}));
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY(MessageBox::history().at(0).text.endsWith(QStringLiteral("English/InvoiceHead.slip40")));
}

void TestDocPrint::fillsPageTemplatesOnce()
{
    DocPrint doc(QStringLiteral("Brovanel"));
    // Builders' documents: a logo as escaped markup, a bare ampersand, an
    // apostrophe entity, a value holding its own and another placeholder.
    const QString text = QStringLiteral(
        "<velkora>\n  <head type=\"Invoice\" number=\"12\" logo=\"&lt;img src=PrintLogo&gt;\"\n"
        "    client=\"Fish & Chips O&apos;Brien\" x-y=\"hidden\" />\n"
        "  <item description=\"Soup\\nof the day\" amount=\"&lt;!--$amount--&gt;\" />\n"
        "  <item description=\"Bread\" amount=\"5.00\" />\n"
        "  <item description=\"Wine\" amount=\"&lt;!--$description--&gt;\" />\n"
        "  <tail total=\"50.00\" />\n</velkora>\n");
    // The expected text shows escaped markup unescaped once and inserted as is (the logo becomes a
    // tag), a literal backslash-n becoming " <BR> ", a placeholder inside a value left unexpanded,
    // and the x-y placeholder left although the head carries x-y.
    doc.loadDocument(text);
    QCOMPARE(doc.previewText(),
             QStringLiteral("<h1>Invoice 12</h1>\n"
                            "<p><img src=PrintLogo> Fish & Chips O&apos;Brien <!--$x-y--></p>\n"
                            "<tr><td>Soup <BR> of the day</td><td><!--$amount--></td></tr>\n"
                            "<tr><td>Bread</td><td>5.00</td></tr>\n"
                            "<tr><td>Wine</td><td><!--$description--></td></tr>\n"
                            "<p>Total 50.00</p>\n"));
    // docName joins the name given to DocPrint, an underscore, the type and the number:
    // "Brovanel", "_", "Invoice", "12".
    QCOMPARE(doc.docName, QStringLiteral("Brovanel_Invoice12"));
    QCOMPARE(doc.docTitle, QStringLiteral("Invoice - "));
    QCOMPARE(doc.templatePrefix, QStringLiteral("Invoice"));
}

void TestDocPrint::rendersSlipsByteForByte_data()
{
    // mode is the Receipt role's output mode; golden names the expected bytes file in the test
    // data.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("golden");
    QTest::newRow("80 columns") << "slip"
                                << "receipt80.bin";
    QTest::newRow("40 columns") << "slip40"
                                << "receipt40.bin";
}

void TestDocPrint::rendersSlipsByteForByte()
{
    QFETCH(QString, mode);
    QFETCH(QString, golden);
    // No printer and no auto attribute: only rendering is checked here, nothing is printed.
    useSlipPrinter(QStringLiteral("Receipt"), mode, QString());
    DocPrint doc(QStringLiteral("Brovanel"));
    // The client's name looks like a code tag: it must print as text.
    doc.loadDocument(document({{"type", "receipt"},
                               {"printer", "Receipt"},
                               {"aline1", "Joe's Grill"},
                               {"client", "<CUT> O'Brien & Co"},
                               {"date", "2026-12-12"}},
                              receiptItems(), {{"total", "111.50"}}));
    // Exactly one of the two slip flags is set.
    QVERIFY(doc.slipMode != doc.slip40Mode);
    const QByteArray expected = readFile(testData(golden));
    // Guards against a missing golden file, which readFile would return as empty.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(doc.slipBytes, expected);
    // slipText must hold only Latin-1 characters to match the same bytes.
    QCOMPARE(doc.slipText.toLatin1(), expected);
    QVERIFY(doc.previewText().startsWith(QStringLiteral("<pre>")));
    // Either escaping of the client's name is accepted, as long as "<CUT>" shows as text inside
    // the pre block rather than as a tag.
    QVERIFY(doc.previewText().contains(QStringLiteral("&lt;CUT&gt;")) ||
            doc.previewText().contains(QStringLiteral("&lt;CUT>")));
}

void TestDocPrint::switchesOutputModeInThePreview()
{
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip"), QString());
    DocPrint doc(QStringLiteral("Brovanel"));
    // An invoice in slip mode finds no slip templates in the fixtures; the one message it gives is
    // then discarded.
    doc.loadDocument(document({{"type", "Invoice"}, {"printer", "Receipt"}}));
    // No slip templates for invoices in the fixtures: one message.
    MessageBox::clearHistory();
    doc.loadDocument(
        document({{"type", "receipt"}, {"printer", "Receipt"}, {"number", "3"}}, receiptItems()));
    QVERIFY(doc.previewText().startsWith(QStringLiteral("<pre>")));
    // Entry 2 is the 40-column slip, 0 is Default (back to the role's slip mode) and 3 is Page.
    doc.comboBox1->setCurrentIndex(2);
    doc.mode_activated(2);
    QVERIFY(doc.slip40Mode);
    QVERIFY(doc.previewText().contains(QStringLiteral("  2 Chicken   ")));
    doc.mode_activated(0);
    QVERIFY(doc.slipMode);
    QVERIFY(!doc.slip40Mode);
    doc.mode_activated(3);
    QVERIFY(!doc.slipMode && !doc.slip40Mode);
    // Switching to Page looks for ReceiptHead.html, which the fixtures lack, giving one message.
    QCOMPARE(MessageBox::history().size(), 1); // no ReceiptHead.html
    // A new document starts at "Default".
    doc.loadDocument(document({{"type", "receipt"}, {"printer", "Receipt"}}));
    // Loading another document resets the output entry to Default and the role's mode.
    QCOMPARE(doc.comboBox1->currentIndex(), 0);
    QVERIFY(doc.slipMode);
}

void TestDocPrint::autoPrintSendsEveryCopy_data()
{
    // numCopies is written to the role; jobs is how many copies should reach the file.
    QTest::addColumn<int>("numCopies");
    QTest::addColumn<int>("jobs");
    QTest::newRow("three copies") << 3 << 3;
    QTest::newRow("zero means one") << 0 << 1;
}

void TestDocPrint::autoPrintSendsEveryCopy()
{
    QFETCH(int, numCopies);
    QFETCH(int, jobs);
    const QString target = m_dir.filePath(QStringLiteral("copies-%1.prn").arg(numCopies));
    // The printer name is a file path, so the slip bytes are written to that file.
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip40"), target);
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/NumCopies"), numCopies);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "receipt"}, {"printer", "Receipt"}, {"auto", "print"}, {"autoclose", "true"}},
                 receiptItems(), {{"total", "111.50"}}));
    QCOMPARE(doc.run(false), 1); // returns at once, also with autoclose
    QVERIFY(!doc.isVisible());
    // Copies are written back to back: three copies give slipBytes three times, and zero copies
    // still give one.
    QCOMPARE(readFile(target), doc.slipBytes.repeated(jobs));
    QVERIFY(MessageBox::history().isEmpty());
}

void TestDocPrint::failedAutoPrintShowsThePreview_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");
    // The first row cannot open its printer; /dev/full opens but every write to it fails.
    QTest::newRow("cannot open") << "slip"
                                 << "receipt"
                                 << "/no/such/folder/slip.prn"
                                 << "Error openeing printer /no/such/folder/slip.prn";
    QTest::newRow("short write") << "slip"
                                 << "receipt"
                                 << "/dev/full"
                                 << "Error writing to printer /dev/full";
    // A page printer the system does not know is reported by its name, not
    // swapped for whatever printer the toolkit falls back to.
    QTest::newRow("page printer short write") << "page"
                                              << "Invoice"
                                              << "/dev/full"
                                              << "Error writing to printer /dev/full";
    QTest::newRow("unknown page printer") << "page"
                                          << "Invoice"
                                          << "NoSuchOfficePrinter"
                                          << "Error openeing printer NoSuchOfficePrinter";
}

void TestDocPrint::failedAutoPrintShowsThePreview()
{
    QFETCH(QString, mode);
    QFETCH(QString, type);
    QFETCH(QString, printer);
    QFETCH(QString, message);
    useSlipPrinter(QStringLiteral("Receipt"), mode, printer);
    // Two copies are asked for, so a second attempt after the first failure would show up in the
    // history.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/NumCopies"), 2);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(document({{"type", type}, {"printer", "Receipt"}, {"auto", "print"}}, receiptItems()));
    QCOMPARE(MessageBox::history().size(), 1); // no second copy is tried
    QCOMPARE(MessageBox::history().at(0).text, message);
    // The failed automatic action is cleared, so run shows the preview instead of returning at
    // once.
    QVERIFY(doc.autoAction.isEmpty());

    bool shown = false;
    // The modal widget must be the DocPrint itself; pushButton4 is Close, which makes run return
    // 0.
    whenModal([&](QWidget* modal) {
        shown = modal == &doc;
        doc.pushButton4->click();
    });
    QCOMPARE(doc.run(false), 0);
    QVERIFY(shown);
}

void TestDocPrint::refusesADocumentThatDoesNotParse_data()
{
    QTest::addColumn<QString>("text");
    // A whole receipt with automatic printing, so any part of it that got through would be
    // printed.
    const QString whole =
        document({{"type", "receipt"}, {"printer", "Receipt"}, {"auto", "print"}}, receiptItems());
    // Cut just before "<tail": no tail and no closing root element.
    QTest::newRow("truncated") << whole.left(whole.indexOf(QLatin1String("<tail")));
    // A second root element after the first one ends.
    QTest::newRow("junk after the end") << whole + QStringLiteral("<velkora/>");
    QList<Attributes> items = receiptItems();
    // Character U+0001 is not allowed in XML 1.0 text, so the document cannot parse.
    items.append({{"qty", "1"}, {"description", QStringLiteral("Te") + QChar(1) + QStringLiteral("a")}});
    QTest::newRow("control byte in an item")
        << document({{"type", "receipt"}, {"printer", "Receipt"}, {"auto", "print"}}, items);
}

void TestDocPrint::refusesADocumentThatDoesNotParse()
{
    QFETCH(QString, text);
    const QString target = m_dir.filePath(QStringLiteral("refused.prn"));
    // Removed first, so the existence check sees only what this row printed.
    QFile::remove(target);
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip"), target);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(text);
    QVERIFY(!QFile::exists(target)); // nothing of it printed
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().at(0).text.startsWith(QLatin1String("The document could not be read")),
             qPrintable(MessageBox::history().at(0).text));
    // The preview shows a fixed refusal text instead of any part of the document.
    QCOMPARE(doc.previewText(), QStringLiteral("<b>Not a valid Velkora Document</b>"));
    QCOMPARE(doc.run(false), 0); // at once: no preview to print it from
    QVERIFY(!doc.isVisible());
}

void TestDocPrint::earlierDocumentsDoNotLeak()
{
    const QString target = m_dir.filePath(QStringLiteral("leak.prn"));
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip"), target);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "receipt"}, {"printer", "Receipt"}, {"auto", "print"}, {"email", "a@b.example"}},
                 receiptItems()));
    QCOMPARE(doc.run(false), 1);

    // A document with another root element is refused, and the automatic action, address and slip
    // mode of the earlier document must not carry over.
    doc.loadDocument(QStringLiteral("<other><head type=\"receipt\" auto=\"print\"/></other>"));
    QVERIFY(doc.autoAction.isEmpty());
    QVERIFY(doc.emailAddress.isEmpty());
    QVERIFY(!doc.slipMode);
    QCOMPARE(doc.previewText(), QStringLiteral("<b>Not a valid Velkora Document</b>"));
    // The refused document has no automatic action, so the preview opens and is closed.
    whenModal([&](QWidget*) { doc.pushButton4->click(); });
    QCOMPARE(doc.run(false), 0);

    // "nocancel" disables Close for its document only.
    doc.loadDocument(document({{"type", "receipt"}, {"printer", "Receipt"}, {"auto", "nocancel"}}));
    // pushButton4 is Close; the next document without nocancel enables it again.
    QVERIFY(!doc.pushButton4->isEnabled());
    doc.loadDocument(document({{"type", "receipt"}, {"printer", "Receipt"}}));
    QVERIFY(doc.pushButton4->isEnabled());
}

void TestDocPrint::buttonsEndThePreview_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("autoclose");
    QTest::addColumn<int>("result");
    // Process is pushButton2, Print pushButton1, Close pushButton4. Process and Print return 1
    // unless autoclose is true, which makes them return 0; Close always returns 0.
    QTest::newRow("process") << "process"
                             << "" << 1;
    QTest::newRow("process, autoclose") << "process"
                                        << "true" << 0;
    QTest::newRow("close") << "close"
                           << "" << 0;
    QTest::newRow("print") << "print"
                           << "" << 1;
    QTest::newRow("print, autoclose") << "print"
                                      << "true" << 0;
}

void TestDocPrint::buttonsEndThePreview()
{
    QFETCH(QString, button);
    QFETCH(QString, autoclose);
    QFETCH(int, result);
    const QString target = m_dir.filePath(QStringLiteral("button.prn"));
    QFile::remove(target);
    // The Kitchen role prints its slip to a file, so the file exists only after Print.
    useSlipPrinter(QStringLiteral("Kitchen"), QStringLiteral("slip"), target);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "receipt"}, {"printer", "Kitchen"}, {"autoclose", autoclose}}, receiptItems()));
    whenModal([&](QWidget*) {
        QPushButton* pressed = button == QLatin1String("process") ? doc.pushButton2
                               : button == QLatin1String("print") ? doc.pushButton1
                                                                  : doc.pushButton4;
        QVERIFY(pressed->isEnabled());
        pressed->click();
    });
    QCOMPARE(doc.run(false), result);
    // Process and Close write nothing; only Print creates the file.
    QCOMPARE(QFile::exists(target), button == QLatin1String("print"));

    // View only: Print, Process and Email are off.
    whenModal([&](QWidget*) {
        QVERIFY(!doc.pushButton1->isEnabled());
        QVERIFY(!doc.pushButton2->isEnabled());
        QVERIFY(!doc.pushButton3->isEnabled());
        doc.pushButton4->click();
    });
    QCOMPARE(doc.run(true), 0);
}

void TestDocPrint::printsToTheSetUpFile()
{
    // Another output entry than "Default" goes through the printer set-up;
    // a file chosen there gets the slip bytes once, whatever the copies.
    const QString target = m_dir.filePath(QStringLiteral("setup.prn"));
    // The target exists and is empty before printing, so its content afterwards is only what this
    // print wrote.
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip"), target);
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/NumCopies"), 3);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(document({{"type", "receipt"}, {"printer", "Receipt"}}, receiptItems()));
    whenModal([&](QWidget*) {
        // Entry 2, the 40-column slip, is not Default, so Print opens the set-up dialog, which is
        // accepted unchanged; one copy reaches the file although NumCopies is 3.
        doc.comboBox1->setCurrentIndex(2);
        doc.mode_activated(2);
        whenModal([&](QWidget* setup) {
            QVERIFY(setup != &doc);
            static_cast<QDialog*>(setup)->accept();
        });
        doc.pushButton1->click();
    });
    QCOMPARE(doc.run(false), 1);
    QVERIFY(doc.slip40Mode);
    QCOMPARE(readFile(target), doc.slipBytes);
}

void TestDocPrint::printsPagesWithPageNotes_data()
{
    // pages 0 means "more than one"; the exact count is then taken from the PDF itself.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << 5 << 1;
    QTest::newRow("several pages") << 150 << 0;
}

void TestDocPrint::printsPagesWithPageNotes()
{
    QFETCH(int, lines);
    QFETCH(int, pages); // 0: more than one
    const QString pdf = m_dir.filePath(QStringLiteral("pages-%1.pdf").arg(lines));
    // The Mail role in page mode prints to the PDF file named as its printer.
    useSlipPrinter(QStringLiteral("Mail"), QStringLiteral("page"), pdf);
    settings->writeEntry(QStringLiteral("/MailPrinter/Margin"), 0.5);
    QList<Attributes> items;
    // Five lines fit on one page; 150 lines at margin 0.5 spill onto more than one.
    for (int i = 1; i <= lines; ++i)
        items.append({{"line", QStringLiteral("Line %1").arg(i)}});
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "pages"}, {"printer", "Mail"}, {"auto", "print"}, {"title", "Stock"}}, items));
    QCOMPARE(doc.run(false), 1);

    const QByteArray bytes = readFile(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // "/Type /Page" must be followed by a line end or a space, so the "/Type /Pages" tree object
    // is not counted.
    const int pageObjects =
        int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
    if (pages == 0) {
        QVERIFY(pageObjects > 1);
        pages = pageObjects;
    }
    QCOMPARE(pageObjects, pages);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed: the page notes are not read back");
    const QStringList pageTexts = pdfText(pdf).split(QLatin1Char('\f'));
    // A single page carries no page notes; with several, page n shows "Page n" and every page but
    // the last shows "Continued on page n+1". With three pages, page 3 shows only "Page 3".
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageTexts.value(page - 1);
        QCOMPARE(text.contains(QStringLiteral("Page %1").arg(page)), pages > 1);
        QCOMPARE(text.contains(QStringLiteral("Continued on page %1").arg(page + 1)), page < pages);
    }
    // The first line starts the first page and the last line ends up on the last page.
    QVERIFY(pageTexts.value(0).contains(QStringLiteral("Line 1\n")));
    QVERIFY(pageTexts.value(pages - 1).contains(QStringLiteral("Line %1").arg(lines)));
}

void TestDocPrint::mapsStoredPageSizes_data()
{
    // stored is the number kept in settings, id the page size it must map to, storedBack the
    // number the mapped size is stored as. 30, 77 and -1 all map to A4 and store back 0.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("id"); // QPageSize::PageSizeId
    QTest::addColumn<int>("storedBack");
    QTest::newRow("0 is A4") << 0 << int(QPageSize::A4) << 0;
    QTest::newRow("1 is B5") << 1 << int(QPageSize::B5) << 1;
    QTest::newRow("2 is Letter") << 2 << int(QPageSize::Letter) << 2;
    QTest::newRow("3 is Legal") << 3 << int(QPageSize::Legal) << 3;
    QTest::newRow("8 is A3") << 8 << int(QPageSize::A3) << 8;
    QTest::newRow("9 is A5") << 9 << int(QPageSize::A5) << 9;
    QTest::newRow("16 is B10") << 16 << int(QPageSize::B10) << 16;
    QTest::newRow("29 is Tabloid") << 29 << int(QPageSize::Tabloid) << 29;
    QTest::newRow("Custom prints on A4") << 30 << int(QPageSize::A4) << 0;
    QTest::newRow("out of range") << 77 << int(QPageSize::A4) << 0;
    QTest::newRow("negative") << -1 << int(QPageSize::A4) << 0;
}

void TestDocPrint::mapsStoredPageSizes()
{
    QFETCH(int, stored);
    QFETCH(int, id);
    QFETCH(int, storedBack);
    const QPageSize size = StoredPageSize::toPageSize(stored);
    QCOMPARE(int(size.id()), id);
    QCOMPARE(StoredPageSize::fromPageSize(size), storedBack);
    // A size the old list lacks is stored as Custom.
    QCOMPARE(StoredPageSize::fromPageSize(QPageSize(QPageSize::A10)), StoredPageSize::Custom);
}

void TestDocPrint::printsOnTheStoredPageSize_data()
{
    // points is the page size in PDF points: A4 is 210 x 297 mm, and 210 x 72 / 25.4 rounds to
    // 595. Landscape swaps width and height.
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("points");
    QTest::newRow("A4, the default") << -1 << 0 << QSize(595, 842);
    QTest::newRow("A4 stored") << 0 << 0 << QSize(595, 842);
    QTest::newRow("A4 landscape") << 0 << 1 << QSize(842, 595);
    QTest::newRow("Letter") << 2 << 0 << QSize(612, 792);
    QTest::newRow("A5") << 9 << 0 << QSize(420, 595);
}

void TestDocPrint::printsOnTheStoredPageSize()
{
    QFETCH(int, pageSize);
    QFETCH(int, orientation);
    QFETCH(QSize, points);
    const QString pdf = m_dir.filePath(QStringLiteral("size-%1-%2.pdf").arg(pageSize).arg(orientation));
    useSlipPrinter(QStringLiteral("Invoice"), QStringLiteral("page"), pdf);
    // No number stored (-1) reads as the default.
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PageSize"),
                         pageSize >= 0 ? QString::number(pageSize) : QString());
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Orientation"), orientation);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "Invoice"}, {"printer", "Invoice"}, {"auto", "print"}}, receiptItems()));
    QCOMPARE(doc.run(false), 1);
    // init does not reset these two keys, so the test puts them back.
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PageSize"), 0);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Orientation"), 0);

    // The first MediaBox in the file gives the page size in points.
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch box = mediaBox.match(QString::fromLatin1(readFile(pdf)));
    QVERIFY(box.hasMatch());
    // Sizes are rounded, so 595.276 reads as 595.
    QCOMPARE(QSize(qRound(box.captured(1).toDouble()), qRound(box.captured(2).toDouble())), points);
}

void TestDocPrint::emptyNameMeansTheDefaultPrinter()
{
    // A slip goes raw to the default printer, a page document is printed
    // there (here files stand in for the machine's default printer).
    const QString slipPrinter = m_dir.filePath(QStringLiteral("default.prn"));
    // The role names no printer, so the default printer is used, here a file.
    DefaultPrinter::setForTests(slipPrinter);
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip"), QString());
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "receipt"}, {"printer", "Receipt"}, {"auto", "print"}}, receiptItems()));
    QCOMPARE(doc.run(false), 1);
    QCOMPARE(readFile(slipPrinter), doc.slipBytes);

    const QString pagePrinter = m_dir.filePath(QStringLiteral("default.pdf"));
    // The same DocPrint then prints a page document to the new default file.
    DefaultPrinter::setForTests(pagePrinter);
    doc.loadDocument(
        document({{"type", "Invoice"}, {"printer", "Invoice"}, {"auto", "print"}}, receiptItems()));
    QCOMPARE(doc.run(false), 1);
    QVERIFY(readFile(pagePrinter).startsWith("%PDF"));
    QVERIFY(MessageBox::history().isEmpty());
}

void TestDocPrint::printsToAFileAfterAFailure_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");
    // The message names the Kitchen role "Kitchen 2"; an empty name with no default printer is the
    // first failure, an unwritable file the second.
    QTest::newRow("no printer at all")
        << ""
        << "No printer is chosen for \"Kitchen 2\" and this computer has no default printer.";
    QTest::newRow("a file that cannot be written") << "/no/such/folder/docket.pdf"
                                                   << "Error openeing printer /no/such/folder/docket.pdf";
}

// The printer of a failed job takes the user's next choice: Page, then
// Print to File from the preview gives the file.
void TestDocPrint::printsToAFileAfterAFailure()
{
    QFETCH(QString, printer);
    QFETCH(QString, message);
    // Page mode with the row's printer; the automatic print fails and gives one message.
    useSlipPrinter(QStringLiteral("Kitchen"), QStringLiteral("page"), printer);
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(
        document({{"type", "Invoice"}, {"printer", "Kitchen"}, {"auto", "print"}}, receiptItems()));
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().at(0).text.startsWith(message),
             qPrintable(MessageBox::history().at(0).text));

    // The data tag is part of the file name, so each row writes its own PDF.
    const QString pdf = m_dir.filePath(QStringLiteral("docket-%1.pdf").arg(QTest::currentDataTag()));
    printToFileFromThePreview(doc, pdf);
    QCOMPARE(doc.run(false), 1); // the preview stayed open until then
    const QByteArray bytes = readFile(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // The file is printed on A4, 595 points wide, with no second message.
    QVERIFY(bytes.contains("/MediaBox [0 0 595")); // A4
    QCOMPARE(MessageBox::history().size(), 1);
}

void TestDocPrint::noPrinterIsSaidOnceARole()
{
    // Neither role has a printer, and init left no default printer.
    useSlipPrinter(QStringLiteral("Label"), QStringLiteral("slip"), QString());
    useSlipPrinter(QStringLiteral("Invoice"), QStringLiteral("page"), QString());
    DocPrint doc(QStringLiteral("Brovanel"));
    const QString docket =
        document({{"type", "receipt"}, {"printer", "Label"}, {"auto", "print"}}, receiptItems());
    for (int round = 1; round <= 2; ++round) {
        doc.loadDocument(docket);
        // Still one message after the second round: the no-printer message is given only once for
        // the Label role, shown as "Kitchen 1".
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().at(0).text.contains(QStringLiteral("\"Kitchen 1\"")));
        QVERIFY(MessageBox::history().at(0).text.contains(QStringLiteral("Preferences")));
        // The preview opens, its caption saying why, every time.
        QString caption;
        whenModal([&](QWidget* modal) {
            caption = modal->windowTitle();
            doc.pushButton4->click();
        });
        QCOMPARE(doc.run(false), 0);
        QCOMPARE(caption, QStringLiteral("Brovanel - no printer for Kitchen 1"));
    }
    // Another role is said once of its own; a printer chosen meanwhile is
    // used from the next document on.
    doc.loadDocument(document({{"type", "Invoice"}, {"printer", "Invoice"}, {"auto", "print"}}));
    // The Invoice role gets one message of its own.
    QCOMPARE(MessageBox::history().size(), 2);
    QVERIFY(MessageBox::history().at(1).text.contains(QStringLiteral("\"Invoice\"")));
    const QString chosen = m_dir.filePath(QStringLiteral("chosen.prn"));
    // Once the Label role has a printer, the next load prints to it, run returns 1 at once and the
    // caption is back to the plain name.
    useSlipPrinter(QStringLiteral("Label"), QStringLiteral("slip"), chosen);
    doc.loadDocument(docket);
    QCOMPARE(doc.run(false), 1);
    QCOMPARE(readFile(chosen), doc.slipBytes);
    QCOMPARE(doc.windowTitle(), QStringLiteral("Brovanel"));
}

void TestDocPrint::kicksTheDrawer_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("codes80");
    QTest::addColumn<QString>("codes40");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("sent");
    // The expected bytes for the default lists that init writes.
    const QByteArray standard("\x1bp07y", 5);
    QTest::newRow("80 standard") << "slip"
                                 << ""
                                 << "" << standard << true;
    // A 40-column slip sends the Slip40Codes list, not the SlipCodes list also set in this row.
    QTest::newRow("40 own list") << "slip40"
                                 << "27,112,1"
                                 << "27,112,0,25,250" << QByteArray("\x1bp\0\x19\xfa", 5) << true;
    // A zero code is sent as a zero byte rather than ending the sequence; the explicit length
    // keeps the embedded zero in the expected bytes.
    QTest::newRow("80 list with a zero") << "slip"
                                         << "27,112,0,60,120"
                                         << "" << QByteArray("\x1bp\0<x", 5) << true;
    // 283 does not fit a byte; 283 - 256 = 27, the single byte 0x1b.
    QTest::newRow("wraps to a byte") << "slip"
                                     << "283"
                                     << "" << QByteArray("\x1b") << true;
    // In page mode nothing is sent and no file is made.
    QTest::newRow("page mode") << "page"
                               << ""
                               << "" << QByteArray() << false;
}

void TestDocPrint::kicksTheDrawer()
{
    QFETCH(QString, mode);
    QFETCH(QString, codes80);
    QFETCH(QString, codes40);
    QFETCH(QByteArray, expected);
    QFETCH(bool, sent);
    const QString target = m_dir.filePath(QStringLiteral("drawer.prn"));
    QFile::remove(target);
    useSlipPrinter(QStringLiteral("Receipt"), mode, target);
    // Only non-empty lists replace the defaults from init.
    if (!codes80.isEmpty())
        settings->writeEntry(QStringLiteral("/SlipCodes/KICK"), codes80);
    if (!codes40.isEmpty())
        settings->writeEntry(QStringLiteral("/Slip40Codes/KICK"), codes40);
    DocPrint doc(QStringLiteral("Brovanel"));
    // Needs no loaded document: the drawer codes go to the Receipt role's printer.
    QCOMPARE(doc.openDrawer(), sent);
    QCOMPARE(readFile(target), expected);
    QCOMPARE(QFile::exists(target), sent);
}

void TestDocPrint::makesTheSnapScanCode()
{
    // Turns on the QR code option with a merchant id.
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"), QStringLiteral("joesgrill"));
    DocPrint doc(QStringLiteral("Brovanel"));
    // The builder writes the query string with bare ampersands.
    doc.loadDocument(
        QStringLiteral("<velkora><head type=\"Invoice\"/>"
                       "<tail total=\"12.50\" snapinfo=\"amount=1250&id=17&strict=true\"/></velkora>"));
    QVERIFY(doc.hasQrCode);
    // The code is 33 modules wide, drawn at 4 pixels per module: 33 x 4 = 132.
    QCOMPARE(doc.qrCode.width(), 33);
    QCOMPARE(doc.qrPixmap.size(), QSize(132, 132));
    QVERIFY(doc.previewText().contains(QStringLiteral("<img src=SnapScanQR><br>SnapScan")));

    // The next document has no code of its own.
    doc.loadDocument(document({{"type", "Invoice"}}, {}, {{"total", "1.00"}}));
    QVERIFY(!doc.hasQrCode);
    QVERIFY(!doc.previewText().contains(QStringLiteral("SnapScanQR")));

    // On a slip the tag becomes the bit image.
    useSlipPrinter(QStringLiteral("Receipt"), QStringLiteral("slip40"), QString());
    doc.loadDocument(
        QStringLiteral("<velkora><head type=\"receipt\" printer=\"Receipt\"/>"
                       "<tail total=\"12.50\" snapinfo=\"amount=1250&id=17&strict=true\"/></velkora>"));
    // On a slip the code's bit image is part of the slip bytes, and the preview centers the image.
    QVERIFY(doc.slipBytes.contains(doc.qrCode.bitImage()));
    QVERIFY(doc.previewText().contains(QStringLiteral("<center><img src=SnapScanQR><br>SnapScan</center>")));
}

void TestDocPrint::writesPrivateDebugDumps()
{
    // A planted link is never written through: the dump takes its place.
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
    const QString planted = m_dir.filePath(QStringLiteral("dump.xml"));
    QVERIFY(QFile::link(victim, planted));
    // Writing through a symbolic link replaces the link with a regular file; the file it pointed
    // to stays empty.
    QVERIFY(DebugDump::write(planted, "secret"));
    QCOMPARE(readFile(victim), QByteArray());
    QVERIFY(!QFileInfo(planted).isSymLink());
    QCOMPARE(readFile(planted), QByteArray("secret"));

    const QString path = m_dir.filePath(QStringLiteral("dump.html"));
    QVERIFY(DebugDump::write(path, "<p>x</p>"));
    QCOMPARE(readFile(path), QByteArray("<p>x</p>"));
    // 0x0077 covers the group and other permission bits, so only the owner may read the dump.
    QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());

    // The document printer writes both dumps when debugging is on.
    settings->writeEntry(QStringLiteral("/Jorv/Debug"), QStringLiteral("ON"));
    QFile::remove(QStringLiteral("/tmp/velkora.xml"));
    QFile::remove(QStringLiteral("/tmp/velkora.html"));
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(document({{"type", "Invoice"}, {"number", "5"}}));
    QVERIFY(readFile(QStringLiteral("/tmp/velkora.xml")).contains("number=\"5\""));
    QVERIFY(readFile(QStringLiteral("/tmp/velkora.html")).contains("<h1>Invoice 5</h1>"));
    QCOMPARE(QFile::permissions(QStringLiteral("/tmp/velkora.html")) & 0x0077, QFileDevice::Permissions());
    QFile::remove(QStringLiteral("/tmp/velkora.xml"));
    QFile::remove(QStringLiteral("/tmp/velkora.html"));
}

void TestDocPrint::mailsADocument()
{
    // A local SMTP server; an automatic email is sent while the document loads and run then
    // returns 1.
    SmtpTestServer server;
    QVERIFY(server.listen());
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));
    settings->writeEntry(QStringLiteral("/Global/FromEmail"), QStringLiteral("till@grill.example"));
    settings->writeEntry(QStringLiteral("/Global/Email0"), QStringLiteral("old@grill.example"));
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(document({{"type", "Invoice"},
                               {"number", "9"},
                               {"aline1", "Café Grill"},
                               {"auto", "email"},
                               {"email", "guest@mail.example"},
                               {"logo", "<img src=PrintLogo>"},
                               {"client", "Zoë"}}));
    QCOMPARE(doc.run(false), 1);
    QVERIFY(server.messageComplete());
    // The third command the server received must name the document's address.
    QCOMPARE(server.commands().value(2), QByteArray("RCPT TO: <guest@mail.example>"));

    const QByteArray mail = server.deliveredMessage();
    // The logo is sent as an inline PNG part named after the file in PrintLogo.
    QVERIFY(mail.contains("Content-Type: image/png;\r\n name=\"logo.png\"\r\n"));
    QVERIFY(mail.contains("Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n"));
    // The HTML part decodes to the rendered page, its logo pointing at the
    // inline part and its text in UTF-8.
    const qsizetype start =
        mail.indexOf("Content-Transfer-Encoding: base64\r\n\r\n", mail.indexOf("text/html"));
    QVERIFY(start > 0);
    const qsizetype from = start + int(qstrlen("Content-Transfer-Encoding: base64\r\n\r\n"));
    const QByteArray encoded = mail.mid(from, mail.indexOf("\r\n\r\n", from) - from);
    // Line breaks are removed before decoding the base64 body.
    const QString html = QString::fromUtf8(QByteArray::fromBase64(QByteArray(encoded).replace("\r\n", "")));
    // The logo tag now points at the inline part, and the non-ASCII client name survives the UTF-8
    // round trip.
    QVERIFY(html.contains(QStringLiteral("<img src=\"cid:Logo\"> Zoë")));
    QVERIFY(html.contains(QStringLiteral("charset=utf-8")));
    // The history is untouched by an automatic mail.
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/Email0")), QStringLiteral("old@grill.example"));
    QVERIFY(settings->readEntry(QStringLiteral("/Global/Email1")).isEmpty());
}

void TestDocPrint::failedMailShowsThePreview_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refusedByServer");
    // refusedByServer says whether the server is reached at all; addresses with a line break or
    // angle brackets are rejected before any connection.
    QTest::newRow("server refuses the recipient") << "nobody@mail.example" << true;
    QTest::newRow("address with a line break") << "a@b.example\r\nRCPT TO: <c@d.example>" << false;
    QTest::newRow("address with brackets") << "a@b.example> <c@d.example" << false;
}

void TestDocPrint::failedMailShowsThePreview()
{
    QFETCH(QString, address);
    QFETCH(bool, refusedByServer);
    SmtpTestServer server;
    QVERIFY(server.listen());
    // The server answers every RCPT TO with 550, refusing the recipient.
    server.setReply(SmtpTestServer::RcptTo, {"550 no such user\r\n"});
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(document({{"type", "Invoice"}, {"auto", "email"}, {"email", address}}));
    // The failed automatic email is cleared, so the preview opens.
    QVERIFY(doc.autoAction.isEmpty());
    QCOMPARE(server.connectionCount() > 0, refusedByServer);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).caption, QStringLiteral("Email Error"));
    whenModal([&](QWidget*) { doc.pushButton4->click(); });
    QCOMPARE(doc.run(false), 0);
}

// In a run of many mails a failure shows nothing and waits for nobody: the
// run learns why it failed, and the next document starts clean.
void TestDocPrint::unattendedMailFailsQuietly()
{
    QFETCH(QString, address);
    QFETCH(bool, refusedByServer);
    SmtpTestServer server;
    QVERIFY(server.listen());
    // Only the first row's address is refused; the other two rows never connect.
    server.refuseRecipient("nobody@mail.example");
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));
    DocPrint doc(QStringLiteral("Brovanel"));
    // Unattended: no message is shown, run returns at once and the reason is kept in lastFailure.
    doc.setUnattended(true);
    doc.loadDocument(document({{"type", "Invoice"}, {"auto", "email"}, {"email", address}}));
    QCOMPARE(doc.run(false), 0); // no preview to wait for
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(server.connectionCount() > 0, refusedByServer);
    QVERIFY(!doc.lastFailure().isEmpty());

    // The next document clears lastFailure and is the only message delivered.
    doc.loadDocument(document({{"type", "Invoice"}, {"auto", "email"}, {"email", "guest@mail.example"}}));
    QCOMPARE(doc.run(false), 1);
    QVERIFY(doc.lastFailure().isEmpty());
    QCOMPARE(server.messageCount(), 1);
}

void TestDocPrint::keepsTheAddressHistory()
{
    SmtpTestServer server;
    QVERIFY(server.listen());
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));
    // Ten history slots are filled in order; init cleared all twelve.
    for (int i = 0; i < 10; ++i)
        settings->writeEntry(QStringLiteral("/Global/Email%1").arg(i),
                             QStringLiteral("guest%1@mail.example").arg(i));
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.loadDocument(document({{"type", "Invoice"}, {"email", "doc@mail.example"}}));

    QStringList offered;
    // The outer watcher catches the preview, the inner one the address dialog that Email
    // (pushButton3) opens.
    whenModal([&](QWidget*) {
        whenModal([&](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            QVERIFY(input);
            offered = input->comboBoxItems();
            input->setTextValue(QStringLiteral("new@mail.example"));
            input->accept();
        });
        doc.pushButton3->click();
    });
    QCOMPARE(doc.run(false), 1);
    // Eleven choices: the document's own address first, then the ten kept ones.
    QCOMPARE(offered.size(), 11);
    QCOMPARE(offered.first(), QStringLiteral("doc@mail.example"));
    QCOMPARE(server.commands().value(2), QByteArray("RCPT TO: <new@mail.example>"));
    // Ten addresses are kept: the newest last, the oldest ones dropped.
    QStringList history;
    // The oldest address in slot 0 is dropped, the others move down one slot and the new address
    // fills slot 9.
    for (int i = 0; i < 12; ++i)
        history << settings->readEntry(QStringLiteral("/Global/Email%1").arg(i));
    QCOMPARE(history, QStringList({"guest1@mail.example", "guest2@mail.example", "guest3@mail.example",
                                   "guest4@mail.example", "guest5@mail.example", "guest6@mail.example",
                                   "guest7@mail.example", "guest8@mail.example", "guest9@mail.example",
                                   "new@mail.example", "", ""}));
}

void TestDocPrint::shipsTemplatesForEveryType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("mode");
    // Nine types times three modes give 27 rows, named like "Quote slip40".
    const char* const types[][2] = {
        {"Invoice", "Invoice"},    {"Quote", "Invoice"},    {"Return", "Invoice"},
        {"Invoiceexc", "Invoice"}, {"Quoteexc", "Invoice"}, {"Returnexc", "Invoice"},
        {"Kitchen", "Kitchen"},    {"receipt", "Receipt"},  {"refund", "Receipt"}};
    for (const auto& [type, printer] : types) {
        for (const char* mode : {"page", "slip", "slip40"})
            QTest::addRow("%s %s", type, mode)
                << QString::fromLatin1(type) << QString::fromLatin1(printer) << QString::fromLatin1(mode);
    }
}

void TestDocPrint::shipsTemplatesForEveryType()
{
    QFETCH(QString, type);
    QFETCH(QString, printer);
    QFETCH(QString, mode);
    // Points at the source tree so the shipped templates are checked, not the fixtures; init puts
    // the fixture folder back.
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("BROVANEL_SOURCE_DIR"));
    useSlipPrinter(printer, mode, QString());
    DocPrint doc(QStringLiteral("Brovanel"));
    doc.setTaxRates(0.15, 0.0);
    doc.loadDocument(document({{"type", type}, {"printer", printer}, {"number", "41"}, {"client", "Table 4"}},
                              {{{"quantity", "2.00"},
                                {"description", "CHICKEN BURGER DELUXE WITH CHIPS"},
                                {"price", "99.00"},
                                {"payment", "99.00"}}},
                              {{"total", "99.00"}, {"tax1name", "VAT"}}));
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QVERIFY(doc.previewText().contains(QStringLiteral("41")));
    QVERIFY(doc.previewText().contains(QStringLiteral("CHICKEN")));
    // Every placeholder in the shipped templates must have been filled.
    QVERIFY(!doc.previewText().contains(QStringLiteral("<!--$")));

    // The fixed text of a slip template fits on the paper.
    if (mode == QLatin1String("page"))
        return;
    const bool forty = mode == QLatin1String("slip40");
    // templatePrefix, as chosen by the load, gives the base name of the slip files.
    const QString base = qEnvironmentVariable("BROVANEL_SOURCE_DIR") +
                         QStringLiteral("/share/Brovanel/English/") + doc.templatePrefix;
    for (const char* part : {"Head", "Item", "Tail"}) {
        QFile file(base + QString::fromLatin1(part) +
                   (forty ? QStringLiteral(".slip40") : QStringLiteral(".slip")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Comment lines and lines with markup, entities or escapes are skipped, since their
            // printed width differs from their raw length.
            if (line.startsWith('#') || line.contains('<') || line.contains('&') || line.contains('\\'))
                continue;
            // Each remaining line may be at most 40 or 80 bytes, the slip width.
            QVERIFY2(line.size() <= (forty ? 40 : 80),
                     qPrintable(file.fileName() + QStringLiteral(": ") + line));
        }
    }
}

// Supplies main and the application object the preview widgets and timers need.
QTEST_MAIN(TestDocPrint)
#include "tst_docprint.moc"
