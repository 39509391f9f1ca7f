// Every report of the main window and the three period documents, read from
// one restaurant's books (ReportShop) on every engine and compared with the
// expected documents under golden/: the same file for every engine, so the
// engines agree to the byte.
//
// To write the expected files afresh after a deliberate change:
//   BROVANEL_UPDATE_GOLDEN=1 ctest --test-dir build -R tst_reportgolden
// then read the diff: every figure must still be the one worked out in
// ReportShop.h.

#include "GoldenFile.h"
#include "ReportShop.h"
#include "TillFixture.h"

#include "core/db/SqlStatement.h"
#include "reports/ActionLogReport.h"
#include "reports/ClientListReports.h"
#include "reports/ClientReports.h"
#include "reports/PeriodDocuments.h"
#include "reports/PriceListReport.h"
#include "reports/StockReports.h"
#include "reports/TrendReports.h"
#include "till/Utility.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QtTest>

#include <functional>

class TestReportGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void everyReport_data() { TillFixture::addEngineRows(); }
    void everyReport();
    void longLogWhileOtherStatementsRun_data() { TillFixture::addEngineRows(); }
    void longLogWhileOtherStatementsRun();
};

void TestReportGolden::everyReport()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(ReportShop::fill());
    QVERIFY(utility->loadSysInfo(true));

    PeriodDocuments february(QDate(2024, 2, 1), QDate(2024, 2, 29), ReportShop::printTime());
    const QDate month = ReportShop::reportMonth();
    const struct
    {
        const char* file;
        std::function<BuiltReport()> build;
    } reports[] = {
        {"newclients.xml", [] { return TrendReports::newClients(ReportShop::lastTrendMonth()); }},
        {"salesperson.xml",
         [] { return TrendReports::salesPersonPerformance(ReportShop::lastTrendMonth()); }},
        {"inventory.xml",
         [] {
             return TrendReports::categoryPerformance(QStringLiteral("Inventory"), true,
                                                      ReportShop::lastTrendMonth());
         }},
        {"purchases.xml", [&] { return ClientReports::purchases(month); }},
        {"expenditure.xml", [&] { return ClientReports::expenditure(month); }},
        {"voids.xml", [] { return ClientReports::voids(QDate(2024, 2, 1), QDate(2024, 2, 29)); }},
        {"debt.xml", [] { return ClientReports::debt(ReportShop::debtDay()); }},
        {"commission.xml", [&] { return StockReports::commission(month); }},
        {"stocklevels.xml", [] { return StockReports::stockLevels(); }},
        {"dailysales.xml", [] { return StockReports::dailySales(ReportShop::salesDay()); }},
        {"actions.xml", [] { return ActionLogReport::build(); }},
        {"pricelist.xml", [] { return PriceListReport::build(ReportShop::tierNames()); }},
        {"allclients.xml", [] { return ClientListReports::allClients(); }},
        {"outstanding.xml", [] { return ClientListReports::outstandingInvoices(); }},
        {"returnables.xml", [] { return ClientListReports::returnables(); }},
        {"pending.xml", [] { return ClientListReports::pendingOrders(); }},
        {"monthend1.xml", [&] { return february.monthend1(); }},
        {"monthend2.xml", [&] { return february.monthend2(); }},
        {"monthend3.xml", [&] { return february.monthend3(); }},
    };
    for (const auto& report : reports) {
        const BuiltReport built = report.build();
        QVERIFY2(built.built(), report.file);
        GoldenFile::compare(built.document.toUtf8(), ReportShop::goldenFolder(), QLatin1String(report.file));
        if (QTest::currentTestFailed())
            return;
    }
}

// The action log read while other statements run on the connection (the
// window's upkeep, while the progress dialog is up) keeps every row: a
// PostgreSQL result streamed row by row lost the rest of the log.
void TestReportGolden::longLogWhileOtherStatementsRun()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(TillFixture::addActionRows(450));
    const int total = SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions"))->toInt();
    int steps = 0;
    const BuiltReport log = ActionLogReport::build([&steps](int, int) {
        ++steps;
        return SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")).has_value();
    });
    QVERIFY(log.built());
    QVERIFY(steps > 2);
    QCOMPARE(int(log.document.count(QLatin1String("<item\n"))), total);
}

int main(int argc, char** argv)
{
    // Numbers and month names as the C locale writes them, on every machine.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    TestReportGolden test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportgolden.moc"
