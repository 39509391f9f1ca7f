/*
 * Tests VkRichText, a read-only text pager dialog with page buttons that can also print pages one
 * at a time. Each test gets an emptied settings store and a fresh Settings object, installed as
 * the global settings pointer from which the pager reads its font, size and text colour. Printing
 * goes through a PrinterSetup callback, which the tests replace with pdfSetup; it turns the
 * printer into a PDF writer with a chosen page range, and pdfPageTexts reads the PDF back page by
 * page. A job is opened with beginPrint(count), fed with printPage, and stops printing after the
 * last page in its range.
 */
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "TestEnvironment.h"
#include "documents/VkRichText.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

class TestVkRichText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsViewSettings_data();
    void readsViewSettings();
    void buttonsEmitPageCodes();
    void printsChosenPagesOfAJob_data();
    void printsChosenPagesOfAJob();
    void cancelledJobPrintsNothing();
    void secondBeginKeepsOpenJob();
    void printShowsFirstSheetInTextColour();

private:
    // Printer set-up that prints to a PDF file with the given range
    // (0 to 0: all pages) and counts how often it was asked.
    VkRichText::PrinterSetup pdfSetup(int from, int to, bool accept = true);
    static QString pageHtml(int page, int lines);
    static QStringList pdfPageTexts(const QString& file);

    // Holds the isolated settings store for the whole run; initTestCase points the settings at it
    // before any test reads them.
    QTemporaryDir m_settingsDir;
    // Replaced in init, so each test writes its PDF into an empty folder and a file left from an
    // earlier test cannot make a test pass.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    QString m_pdf;
    int m_setupCalls = 0;
};

void TestVkRichText::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    TestEnvironment::isolateSettings(m_settingsDir.path());
}

// The settings file's location is fixed at its first use in a process, so
// each test empties the store instead.
void TestVkRichText::init()
{
    TestEnvironment::clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<Settings>();
    // Installed before any VkRichText is built, since the pager takes its view settings as it is
    // constructed, as readsViewSettings shows.
    settings = m_settings.get();
    m_pdf = m_dir->filePath(QStringLiteral("job.pdf"));
    m_setupCalls = 0;
}

void TestVkRichText::cleanup()
{
    // The global pointer is cleared before the Settings object it points at is destroyed, so
    // nothing is left pointing at a deleted object between tests.
    settings = nullptr;
    m_settings.reset();
    m_dir.reset();
}

VkRichText::PrinterSetup TestVkRichText::pdfSetup(int from, int to, bool accept)
{
    // The two int arguments are not used; the range comes from from and to, and 0 to 0 leaves
    // every page in.
    return [this, from, to, accept](QPrinter* printer, int, int) {
        ++m_setupCalls;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFromTo(from, to);
        // Returning false makes the pager treat the set-up as refused; cancelledJobPrintsNothing
        // checks that nothing is then printed.
        return accept;
    };
}

QString TestVkRichText::pageHtml(int page, int lines)
{
    QString html = QStringLiteral("<html><body><h2>Report page %1</h2><table>").arg(page);
    for (int i = 1; i <= lines; ++i)
        html += QStringLiteral("<tr><td>row %1</td><td>item %2</td></tr>").arg(i).arg(page * 100 + i);
    return html + QStringLiteral("</table></body></html>");
}

// The text of each page of a PDF, through pdftotext (poppler-utils).
QStringList TestVkRichText::pdfPageTexts(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // On failure a single message is returned in place of the pages, so a page-count comparison
    // fails and the message is shown.
    if (tool.isEmpty())
        return {QStringLiteral("pdftotext (poppler-utils) is not installed")};
    QProcess process;
    // -layout keeps the table's columns in reading order, and "-" sends the text to standard
    // output instead of a file.
    process.start(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Waits up to 30 seconds; a timeout or a non-zero exit code becomes a one-entry message list.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") +
                QString::fromLocal8Bit(process.readAllStandardError())};
    // pdftotext ends each page with a form feed, so splitting gives one piece per page plus an
    // empty piece after the last, which is removed below.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void TestVkRichText::readsViewSettings_data()
{
    QTest::addColumn<int>("fontSize"); // 0: key absent
    QTest::addColumn<int>("zoom");     // 0 and below stored as given; -99: key absent
    QTest::addColumn<int>("expectedPoints");

    // With neither key stored, the view uses 22 points divided by 2, which is 11.
    QTest::newRow("defaults: 22 / 2") << 0 << -99 << 11;
    QTest::newRow("dialog values 8 / 1") << 8 << 1 << 8;
    // Integer division: 23 / 2 gives 11.
    QTest::newRow("whole-number division") << 23 << 2 << 11;
    // A zoom of 0 leaves the size undivided instead of dividing by zero.
    QTest::newRow("divisor 0 does not divide") << 22 << 0 << 22;
}

void TestVkRichText::readsViewSettings()
{
    QFETCH(int, fontSize);
    QFETCH(int, zoom);
    QFETCH(int, expectedPoints);
    // A font size of 0 leaves the key out, so the pager's default applies.
    if (fontSize)
        settings->writeEntry(QStringLiteral("/Misc/RichTextFontSize"), fontSize);
    if (zoom != -99)
        settings->writeEntry(QStringLiteral("/Misc/RichTextZoom"), zoom);

    VkRichText pager;
    QCOMPARE(pager.view()->font().pointSize(), expectedPoints);
    QCOMPARE(pager.view()->font().family(), QStringLiteral("Sans Serif"));
    QCOMPARE(pager.size(), QSize(652, 540)); // room for a title bar on an 800x600 screen
    QVERIFY(pager.view()->isReadOnly());
    QVERIFY(!pager.isPrinting());

    settings->writeEntry(QStringLiteral("/Misc/RichTextFont"), QStringLiteral("DejaVu Serif"));
    settings->writeEntry(QStringLiteral("/Misc/RichTextWidth"), 500);
    settings->writeEntry(QStringLiteral("/Misc/RichTextHeight"), 400);
    // readSettings can run again on a pager that is already built, and it applies the family and
    // the window size written after construction.
    pager.readSettings();
    QCOMPARE(pager.view()->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(pager.size(), QSize(500, 400));
}

void TestVkRichText::buttonsEmitPageCodes()
{
    VkRichText pager;
    QList<int> codes;
    // Each signal carries a void* code, which codeOf turns back into an int.
    auto record = [&codes](void* code) { codes.append(VkRichText::codeOf(code)); };
    connect(&pager, &VkRichText::prevPage, &pager, record);
    connect(&pager, &VkRichText::nextPage, &pager, record);
    connect(&pager, &VkRichText::printAllPages, &pager, record);
    pager.show();

    // Finds a button by its caption, mnemonic ampersand included, and gives null when no caption
    // matches.
    auto button = [&pager](const QString& caption) {
        for (QPushButton* b : pager.findChildren<QPushButton*>()) {
            if (b->text() == caption)
                return b;
        }
        return static_cast<QPushButton*>(nullptr);
    };
    QTest::mouseClick(button(QStringLiteral("&Prev")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("&Next")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Print All")), Qt::LeftButton);
    // Prev, Next and Print All must emit 10, 11 and 12 in the order they were clicked.
    QCOMPARE(codes, (QList<int>{10, 11, 12}));

    // The first argument governs Prev and the second governs Next, as the checks below show.
    pager.setNavigation(false, true);
    QVERIFY(!button(QStringLiteral("&Prev"))->isEnabled());
    QVERIFY(button(QStringLiteral("&Next"))->isEnabled());

    QTest::mouseClick(button(QStringLiteral("&Close")), Qt::LeftButton);
    QVERIFY(!pager.isVisible());
    QCOMPARE(pager.result(), int(QDialog::Accepted));
}

void TestVkRichText::printsChosenPagesOfAJob_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("printed");

    // A range of 0 to 0 means no range, so all five pages come out.
    QTest::newRow("all pages") << 0 << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("pages 2 to 3") << 2 << 3 << QList<int>{2, 3};
    QTest::newRow("last page only") << 5 << 5 << QList<int>{5};
    // A range that runs past the job's end is cut at its last page, so 4 to 9 prints pages 4 and
    // 5.
    QTest::newRow("range beyond the job") << 4 << 9 << QList<int>{4, 5};
}

void TestVkRichText::printsChosenPagesOfAJob()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, printed);

    VkRichText pager;
    pager.setPrinterSetup(pdfSetup(from, to));
    pager.beginPrint(5);
    QVERIFY(pager.isPrinting());
    // All five pages are offered even when the range is narrower; pages before the range must be
    // skipped, and those after it arrive once the job has already ended.
    for (int page = 1; page <= 5; ++page) {
        pager.printPage(page, pageHtml(page, 30));
        // The job ends with the last chosen page.
        QCOMPARE(pager.isPrinting(), page < printed.last());
    }

    // PDF page i must be the i-th chosen page, with its heading and its 30th row (item page * 100
    // + 30) both on one sheet.
    const QStringList pages = pdfPageTexts(m_pdf);
    QCOMPARE(pages.size(), printed.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int page = printed.at(i);
        QVERIFY2(pages.at(i).contains(QStringLiteral("Report page %1").arg(page)), qPrintable(pages.at(i)));
        QVERIFY2(pages.at(i).contains(QStringLiteral("item %1").arg(page * 100 + 30)),
                 qPrintable(pages.at(i)));
    }
}

void TestVkRichText::cancelledJobPrintsNothing()
{
    VkRichText pager;
    pager.setPrinterSetup(pdfSetup(0, 0, false));
    pager.beginPrint(3);
    // A refused set-up leaves no job open, so printPage has nothing to print into.
    QVERIFY(!pager.isPrinting());
    pager.printPage(1, pageHtml(1, 5));
    pager.print();
    // beginPrint and print each ask the set-up once, which makes two calls.
    QCOMPARE(m_setupCalls, 2);
    // The callback names the file, but a refused job never creates it.
    QVERIFY(!QFile::exists(m_pdf));
}

void TestVkRichText::secondBeginKeepsOpenJob()
{
    VkRichText pager;
    pager.setPrinterSetup(pdfSetup(0, 0));
    pager.beginPrint(2);
    // A second beginPrint while a job is open neither asks the set-up again nor replaces the page
    // count: the job still ends after page 2.
    pager.beginPrint(7);
    QCOMPARE(m_setupCalls, 1);
    pager.printPage(1, pageHtml(1, 5));
    QVERIFY(pager.isPrinting());
    pager.printPage(2, pageHtml(2, 5));
    QVERIFY(!pager.isPrinting());
    QCOMPARE(pdfPageTexts(m_pdf).size(), 2);
}

// Print puts the page on show on one sheet: what does not fit is dropped.
// Text without a colour of its own takes "/Global/TextColor".
void TestVkRichText::printShowsFirstSheetInTextColour()
{
    settings->writeEntry(QStringLiteral("/Global/TextColor"), QStringLiteral("#ff0000"));
    VkRichText pager;
    // 400 rows are far more than one A4 sheet holds.
    pager.setText(pageHtml(1, 400));
    pager.setPrinterSetup(pdfSetup(0, 0));
    pager.print();
    QVERIFY(!pager.isPrinting());

    const QStringList pages = pdfPageTexts(m_pdf);
    QCOMPARE(pages.size(), 1);
    // The trailing space keeps rows 10 to 19 and rows from 100 upwards from matching.
    QVERIFY(pages.first().contains(QLatin1String("row 1 ")));
    QVERIFY(!pages.first().contains(QLatin1String("row 400")));

    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QVERIFY2(!renderer.isEmpty(), "pdftoppm (poppler-utils) is not installed");
    const QString image = m_dir->filePath(QStringLiteral("sheet"));
    // Renders the one sheet at 40 dots per inch into image plus ".png"; -singlefile leaves the
    // page number out of the file name.
    QCOMPARE(QProcess::execute(renderer, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), m_pdf, image}),
             0);
    const QImage sheet(image + QStringLiteral(".png"));
    QVERIFY(!sheet.isNull());
    int red = 0;
    int dark = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const QColor c = sheet.pixelColor(x, y);
            // Sorts pixels into rough colour bands: strongly red ones are text in the configured
            // colour, and dark ones would be text drawn in a dark colour instead; anti-aliased
            // edges fall into neither band.
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120)
                ++red;
            else if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                ++dark;
        }
    }
    // More than 100 red pixels shows that real text took the colour, and no dark pixels shows that
    // no text was left out of it.
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    QCOMPARE(dark, 0);

    // The screen is not affected by the key.
    QVERIFY(pager.view()->palette().color(QPalette::Text) != QColor(Qt::red));
}

QTEST_MAIN(TestVkRichText)
#include "tst_vkrichtext.moc"
