// The cash-up and waiter documents as they print, compared byte for byte
// with the expected documents under golden/: one fixed day's trading built
// into the five cash-up and four waiter documents and rendered through the
// installed templates to a page (the HTML the page printer paints), an
// 80-column and a 40-column slip (the bytes the raw printer gets), for a
// site without taxes, with one and with two. Every attribute the documents
// carry is shown by every template folder, and with BROVANEL_SHOT_DIR set
// each preview is saved as a picture of the window a manager sees.
//
// To write the expected files afresh after a deliberate change:
//   BROVANEL_UPDATE_GOLDEN=1 ctest --test-dir build -R tst_dayendgolden
// then read the diff: every figure below must still be right.
//
// The day, 2024-03-01, with prices that include VAT 14% and a levy of 1%:
//   bill 10, O'Reilly & Daughters <Catering>: STEAK 114.00 (VAT) and WINE
//     115.00 (VAT and levy), cost 110.00: 229.00, VAT 28.00, levy 1.00; paid
//     by card to ANN with a tip of 20.00;
//   bill 11, a cash sale: 2 COLA 24.00 (VAT), cost 8.00, rounded down by
//     0.03: 23.97, VAT 2.95; paid in cash to ANN;
//   bill 12, a cash sale: BURGER 45.00 (VAT), cost 20.00: 45.00, VAT 5.53;
//     paid in cash to BOB with a tip of 5.00;
//   an open order of one COLA 12.00.
// The cash up: invoiced 297.97, cost 138.00, VAT 36.48, levy 1.00, profit
// 122.49, margin 297.97 / 175.48 - 1 = 69.80 %; received 297.97, by card
// 229.00 and in cash 68.97 on two receipts; rounding -0.03. ANN's day:
// invoiced 298.00 on three bills, received 252.97 on two receipts, tips
// 20.00 (7.91 %); BOB took 45.00 in cash and a tip of 5.00 for her bill 12.

#include "DayEndFixture.h"
#include "GoldenFile.h"

#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpScope.h"
#include "dayend/ItemsSoldDocument.h"
#include "dayend/LedgerDocuments.h"
#include "dayend/TenderDocuments.h"
#include "dayend/WaiterDocuments.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QDir>
#include <QRegularExpression>
#include <QTranslator>

class TestDayEndGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void documents_data();
    void documents();
    void templatesShowEveryAttribute();

private:
    TillFixture m_till;
};

namespace {

const QDate kDay(2024, 3, 1);
const QDate kPrinted(2024, 3, 2);

GoldenFile::FixedPrintTime* fixedPrintTime = nullptr;

bool addDay()
{
    const QString day = kDay.toString(QStringLiteral("yyyy-MM-dd"));
    const QString evening = day + QStringLiteral(" 19:30:00");
    return DayEndRows::client(7, QStringLiteral("O'Reilly & Daughters <Catering>")) &&
           DayEndRows::invoice(10, 7, QStringLiteral("C"), evening, QStringLiteral("ANN"), 0.14, 0.01) &&
           DayEndRows::line(1, 10, QStringLiteral("STEAK"), 1, 114.0, 50.0, QStringLiteral("YN"), day) &&
           DayEndRows::line(2, 10, QStringLiteral("WINE"), 1, 115.0, 60.0, QStringLiteral("YY"), day) &&
           DayEndRows::ledger(7, QStringLiteral("I"), 229.0, 10, day, 0.0, QString(), 20) &&
           DayEndRows::receipt(20, 7, evening, {0, 229.0}, 20.0, QStringLiteral("ANN")) &&
           DayEndRows::ledger(7, QStringLiteral("R"), -229.0, 20, day) &&
           DayEndRows::invoice(11, 1, QStringLiteral("C"), evening, QStringLiteral("ANN"), 0.14, 0.01) &&
           DayEndRows::line(3, 11, QStringLiteral("COLA 330ML"), 2, 24.0, 8.0, QStringLiteral("YN"), day) &&
           DayEndRows::ledger(1, QStringLiteral("I"), 24.0, 11, day, 0.03, QString(), 21) &&
           DayEndRows::receipt(21, 1, evening, {23.97}, 0.0, QStringLiteral("ANN")) &&
           DayEndRows::ledger(1, QStringLiteral("R"), -23.97, 21, day) &&
           DayEndRows::invoice(12, 1, QStringLiteral("C"), evening, QStringLiteral("ANN"), 0.14, 0.01) &&
           DayEndRows::line(4, 12, QStringLiteral("BURGER"), 1, 45.0, 20.0, QStringLiteral("YN"), day) &&
           DayEndRows::ledger(1, QStringLiteral("I"), 45.0, 12, day, 0.0, QString(), 22) &&
           DayEndRows::receipt(22, 1, evening, {45.0}, 5.0, QStringLiteral("BOB")) &&
           DayEndRows::ledger(1, QStringLiteral("R"), -45.0, 22, day) &&
           DayEndRows::invoice(13, 2, QStringLiteral("P"), evening, QStringLiteral("ANN"), 0.14, 0.01) &&
           DayEndRows::line(5, 13, QStringLiteral("COLA 330ML"), 1, 12.0, 4.0, QStringLiteral("YN"), day);
}

// The nine documents of the fixed day, by type.
QMap<QString, QString> documentsOfTheDay()
{
    QMap<QString, QString> documents;
    const CashUpScope scope = CashUpScope::openPeriod(kDay, false);
    TenderTotals totals;
    documents[QStringLiteral("cashup1")] = LedgerDocuments::accounts(scope).value_or(QString());
    documents[QStringLiteral("cashup2")] = LedgerDocuments::invoices(scope, totals).value_or(QString());
    documents[QStringLiteral("cashup3")] = TenderDocuments::receipts(scope, totals).value_or(QString());
    documents[QStringLiteral("cashup4")] = TenderDocuments::summary(scope, totals);
    documents[QStringLiteral("cashup5")] = ItemsSoldDocument::build(scope).value_or(QString());
    const auto waiter = WaiterDocuments::build(kDay, QStringLiteral("ANN"), kPrinted);
    if (waiter) {
        documents[QStringLiteral("waiter1")] = waiter->invoices;
        documents[QStringLiteral("waiter2")] = waiter->receipts;
        documents[QStringLiteral("waiter3")] = waiter->summary;
        documents[QStringLiteral("waiter4")] = waiter->others;
    }
    return documents;
}

// The template folder of a site with no, one or two taxes.
void useTaxFolder(const QString& folder)
{
    const double tax1 = folder.isEmpty() ? 0.0 : 0.14;
    const double tax2 = folder == QLatin1String("TAX2") ? 0.01 : 0.0;
    utility->docPrint->setTaxRates(tax1, tax2);
}

void savePicture(const QString& name)
{
    const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    if (folder.isEmpty())
        return;
    DocPrint* preview = utility->docPrint;
    preview->resize(800, 600);
    preview->show();
    QCoreApplication::processEvents();
    preview->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    preview->hide();
}

} // namespace

void TestDayEndGolden::initTestCase()
{
    setUpTestApplication();
    fixedPrintTime = new GoldenFile::FixedPrintTime;
    QCoreApplication::installTranslator(fixedPrintTime);
    TEST_REQUIRE(m_till.setUp(QStringLiteral("sqlite")));
    settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    QVERIFY(SqlStatement::run(QStringLiteral(
        "UPDATE SysInfo SET TaxMode='I', Tax1='0.1400', Tax2='0.0100', Tax1Name='VAT', Tax2Name='Levy', "
        "ALINE1='The Harbour Grill', ALINE2='12 Quay Road', ALINE3='Simon''s Town 7975', "
        "ALINE4='Tel 021 786 0000', ALINE5='VAT No. 4010203040', ALINE6='', ALINE7=''")));
    QVERIFY(utility->loadSysInfo(true));
    utility->resetDocPrint();
    QVERIFY(addDay());
}

void TestDayEndGolden::cleanupTestCase()
{
    m_till.tearDown();
    QCoreApplication::removeTranslator(fixedPrintTime);
    delete fixedPrintTime;
    fixedPrintTime = nullptr;
}

void TestDayEndGolden::documents_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("format");
    for (const char* type : {"cashup1", "cashup2", "cashup3", "cashup4", "cashup5", "waiter1", "waiter2",
                             "waiter3", "waiter4"}) {
        for (const char* format : {"page", "slip", "slip40"}) {
            QTest::newRow(QByteArray(type) + ' ' + format) << type << "" << format;
            if (qstrcmp(type, "cashup2") == 0) { // the one document that shows the taxes
                QTest::newRow(QByteArray(type) + " TAX1 " + format) << type << "TAX1" << format;
                QTest::newRow(QByteArray(type) + " TAX2 " + format) << type << "TAX2" << format;
            }
        }
    }
}

void TestDayEndGolden::documents()
{
    QFETCH(QString, type);
    QFETCH(QString, folder);
    QFETCH(QString, format);
    const QString document = documentsOfTheDay().value(type);
    QVERIFY(!document.isEmpty());
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), format);
    useTaxFolder(folder);
    MessageBox::clearHistory();
    utility->docPrint->loadDocument(document);
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));

    const QString name = type + (folder.isEmpty() ? QString() : QLatin1Char('-') + folder.toLower()) +
                         QLatin1Char('.') +
                         (format == QLatin1String("page") ? QStringLiteral("html") : format);
    const QByteArray printed = format == QLatin1String("page")
                                   ? utility->docPrint->previewText().toUtf8()
                                   : GoldenFile::visible(utility->docPrint->slipBytes);
    GoldenFile::compare(printed, QStringLiteral("tests/dayend/golden"), name);
    savePicture(QString(name).replace(QLatin1Char('.'), QLatin1Char('-')));
}

// Every template folder has every template of the nine documents, and each
// shows every attribute its element carries, but for those that steer the
// printer, the date the heads carry besides the trading day (the cash up's
// own day, or the day of printing, which they show as printdate), the logo
// on a slip (which prints its own), and the taxes a folder's site does not
// have.
void TestDayEndGolden::templatesShowEveryAttribute()
{
    const QMap<QString, QString> documents = documentsOfTheDay();
    const QString share =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QStringLiteral("/share/Brovanel/English/");
    const QSet<QString> notShown = QSet<QString>{"type", "printer", "auto", "date"};
    for (const QString& folder : {QString(), QStringLiteral("TAX1/"), QStringLiteral("TAX2/")}) {
        for (auto document = documents.begin(); document != documents.end(); ++document) {
            const PrintedDocument printed = PrintedDocument::parse(document.value());
            const QHash<QString, QSet<QString>> written = {
                {QStringLiteral("Head"), QSet<QString>(printed.head.keyBegin(), printed.head.keyEnd())},
                {QStringLiteral("Item"),
                 printed.items.isEmpty()
                     ? QSet<QString>()
                     : QSet<QString>(printed.items.first().keyBegin(), printed.items.first().keyEnd())},
                {QStringLiteral("Tail"), QSet<QString>(printed.tail.keyBegin(), printed.tail.keyEnd())},
            };
            QString prefix = document.key();
            prefix[0] = prefix.at(0).toUpper();
            for (const char* format : {"html", "slip", "slip40"}) {
                for (auto element = written.begin(); element != written.end(); ++element) {
                    const QString file =
                        folder + prefix + element.key() + QLatin1Char('.') + QLatin1String(format);
                    QVERIFY2(QFile::exists(share + file), qPrintable(file + QStringLiteral(" is missing")));
                    QSet<QString> missing = element.value() - GoldenFile::placeholdersIn(share + file);
                    missing -= notShown;
                    if (qstrcmp(format, "html") != 0)
                        missing.remove(QStringLiteral("logo"));
                    if (document.key() == QLatin1String("cashup2")) {
                        if (folder.isEmpty())
                            missing -= QSet<QString>{"tax1", "tax2", "tax1name", "tax2name"};
                        else if (folder == QLatin1String("TAX1/"))
                            missing -= QSet<QString>{"tax2", "tax2name"};
                    } else {
                        missing -= QSet<QString>{"tax1name", "tax2name"}; // only the invoices show taxes
                    }
                    QStringList names = missing.values();
                    names.sort();
                    QVERIFY2(names.isEmpty(), qPrintable(file + QStringLiteral(" does not show ") +
                                                         names.join(QLatin1Char(' '))));
                }
            }
        }
    }
}

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    TestDayEndGolden test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dayendgolden.moc"
