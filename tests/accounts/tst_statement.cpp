// Interest on arrears and the statement's figures on every engine, and the
// statement's hand-over rule: the examples worked by hand below.

#include "OrdersFixture.h"

#include "accounts/ArrearsInterest.h"
#include "accounts/Statement.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QTemporaryDir>
#include <QtTest>

class TestStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void cleanup() { m_fixture.tearDown(); }

    void ageing_data();
    void ageing();
    void interestBuckets_data() { TillFixture::addEngineRows(); }
    void interestBuckets();
    void statementFigures_data() { TillFixture::addEngineRows(); }
    void statementFigures();
    void handOverRule_data();
    void handOverRule();

private:
    static QDate today() { return {2026, 6, 17}; }
    static bool bill(int account, const char* date, double amount, int number, double rounding = 0.0)
    {
        return OrdersFixture::addJournal(account, QStringLiteral("I"), amount, number, 0, false,
                                         QString::fromLatin1(date), rounding);
    }
    static bool row(int account, const char* code, const char* date, double amount, int number)
    {
        return OrdersFixture::addJournal(account, QString::fromLatin1(code), amount, number, 0, false,
                                         QString::fromLatin1(date));
    }
    // The statement's worked example: receipts -300; charges before today
    // minus 4, 3, 2 and 1 months 100, 250, 400 and 500; all charges 650.
    static bool addWorkedExample(int account);

    TillFixture m_fixture;
};

void TestStatement::ageing_data()
{
    QTest::addColumn<double>("receipts");
    QTest::addColumn<QList<double>>("before");  // charges before 1, 2, 3, 4 months
    QTest::addColumn<QList<double>>("buckets"); // 30, 60, 90, 120
    QTest::newRow("worked example") << -300.0 << QList<double>{500, 400, 250, 100}
                                    << QList<double>{100, 100, 0, 0};
    QTest::newRow("nothing paid") << 0.0 << QList<double>{400, 300, 200, 100}
                                  << QList<double>{100, 100, 100, 100};
    QTest::newRow("paid up") << -400.0 << QList<double>{400, 300, 200, 100} << QList<double>{0, 0, 0, 0};
    QTest::newRow("paid more") << -900.0 << QList<double>{400, 300, 200, 100} << QList<double>{0, 0, 0, 0};
    QTest::newRow("only young bills") << 0.0 << QList<double>{0, 0, 0, 0} << QList<double>{0, 0, 0, 0};
}

void TestStatement::ageing()
{
    QFETCH(double, receipts);
    QFETCH(QList<double>, before);
    QFETCH(QList<double>, buckets);
    const ArrearsInterest::Buckets aged =
        ArrearsInterest::age(receipts, {before[0], before[1], before[2], before[3]});
    QCOMPARE(QList<double>({aged.d30, aged.d60, aged.d90, aged.d120}), buckets);
}

// 100.00 in the 30-day bucket and 100.00 in the 60-day bucket at 2 %:
// D30 2.00, D60 2 x (100 + 2) x 2 % = 4.08, interest 6.08. A second run in
// the month adds nothing; one after a payment replaces the month's charge;
// one after everything is paid keeps it.
void TestStatement::interestBuckets()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // Month end 30 June: one month back is 30 May, two months 30 April.
    QVERIFY(bill(7, "2026-05-29 20:15:00", 100, 101)); // 30 days
    QVERIFY(bill(7, "2026-04-29", 100, 102));          // 60 days
    QVERIFY(bill(7, "2026-06-02", 500, 103));          // this month: not overdue
    QVERIFY(row(7, "RF", "2026-01-02", -50, 104));     // refunds are not aged
    QVERIFY(row(8, "I", "2025-01-01", 900, 105));      // another account

    const auto interest = [](const char* column) {
        return OrdersFixture::number(
            QStringLiteral("SELECT %1 FROM Interest WHERE AccountNumber=7 AND MyDate=?").arg(column),
            {QStringLiteral("2026-06-30")});
    };
    const auto charged = [] {
        return OrdersFixture::number(
            QStringLiteral("SELECT SUM(Amount) FROM Journal WHERE Description='IA'"));
    };
    for (int run = 0; run < 2; ++run) {
        QVERIFY(ArrearsInterest::update(7, 2.0, today()));
        QCOMPARE(interest("D30"), 2.00);
        QCOMPARE(interest("D60"), 4.08);
        QCOMPARE(interest("D90"), 0.0);
        QCOMPARE(interest("D120"), 0.0);
        QCOMPARE(charged(), 6.08);
        QCOMPARE(OrdersFixture::count(QStringLiteral("Journal"), QStringLiteral("Description='IA'")), 1);
        QCOMPARE(OrdersFixture::count(QStringLiteral("Interest")), 1);
    }
    QCOMPARE(
        OrdersFixture::text(QStringLiteral("SELECT MyDate FROM Journal WHERE Description='IA'")).left(10),
        QStringLiteral("2026-06-30"));
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT Status FROM Journal WHERE Description='IA'")),
             QStringLiteral("C"));

    // 150 paid: the older bill is settled and half of the younger one.
    QVERIFY(row(7, "R", "2026-06-10", -150, 501));
    QVERIFY(ArrearsInterest::update(7, 2.0, today()));
    QCOMPARE(interest("D30"), 1.00);
    QCOMPARE(interest("D60"), 0.0);
    QCOMPARE(charged(), 1.00);
    // Everything paid: nothing is overdue, the month keeps its charge.
    QVERIFY(row(7, "R", "2026-06-11", -600, 502));
    QVERIFY(ArrearsInterest::update(7, 2.0, today()));
    QCOMPARE(charged(), 1.00);
    // Next month has a month end of its own.
    QVERIFY(bill(7, "2026-03-01", 1000, 106));
    QVERIFY(ArrearsInterest::update(7, 2.0, QDate(2026, 7, 1)));
    QCOMPARE(OrdersFixture::count(QStringLiteral("Journal"), QStringLiteral("Description='IA'")), 2);
}

bool TestStatement::addWorkedExample(int account)
{
    return OrdersFixture::addClient(account, QStringLiteral("MARY JONES")) &&
           bill(account, "2026-01-10", 100, 101) && bill(account, "2026-03-01", 150, 102) &&
           bill(account, "2026-04-01 12:30:00", 150, 103) && bill(account, "2026-05-01", 100, 104) &&
           bill(account, "2026-06-01", 150.02, 105, 0.02) && // 150.00 after the cash rounding
           row(account, "R", "2026-05-20", -300, 501) && row(account, "VI", "2026-06-02", 40, 106) &&
           row(account, "Q", "2026-06-03", 99, 107) && row(account, "VR", "2026-06-04", -40, 502);
}

// Figures of the worked example, and the listed rows (from 1 May) adding up
// with the brought-forward balance to the total.
void TestStatement::statementFigures()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(addWorkedExample(57));

    const std::optional<Statement::Figures> figures = Statement::figures(57, today());
    QVERIFY(figures);
    QCOMPARE(figures->charges, 650.0);
    QCOMPARE(figures->receipts, -300.0);
    QCOMPARE(figures->aged.d120, 0.0);
    QCOMPARE(figures->aged.d90, 0.0);
    QCOMPARE(figures->aged.d60, 100.0);
    QCOMPARE(figures->aged.d30, 100.0);
    QCOMPARE(figures->total(), 350.0);
    QCOMPARE(figures->current(), 150.0);
    QCOMPARE(figures->broughtForward, 400.0);

    const std::optional<QList<Statement::Row>> rows = Statement::rows(57, today());
    QVERIFY(rows);
    QStringList listed;
    double sum = figures->broughtForward;
    for (const Statement::Row& row : *rows) {
        listed << QStringLiteral("%1 %2 %3 %4").arg(row.day, row.code).arg(row.number).arg(row.money);
        sum += row.money;
    }
    QCOMPARE(listed, QStringList({"2026-05-01 I 104 100", "2026-05-20 R 501 -300", "2026-06-01 I 105 150"}));
    QCOMPARE(sum, figures->total());

    // An account without rows: all nothing.
    const std::optional<Statement::Figures> none = Statement::figures(58, today());
    QVERIFY(none);
    QCOMPARE(none->total(), 0.0);
    QCOMPARE(none->broughtForward, 0.0);
}

void TestStatement::handOverRule_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("paid"); // against 100.00 charged 40 days ago
    QTest::addColumn<int>("answer");  // to the hand-over question: 0 No (print), 1 Yes (skip)
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("outcome");
    QTest::newRow("preview never checks") << 0 << 0.0 << 1 << false << int(Statement::Result::Closed);
    QTest::newRow("covered exactly") << 1 << 100.0 << 1 << false << int(Statement::Result::Done);
    QTest::newRow("a cent open, skipped") << 1 << 99.99 << 1 << true << int(Statement::Result::Skipped);
    QTest::newRow("printed all the same") << 1 << 0.0 << 0 << true << int(Statement::Result::Done);
}

void TestStatement::handOverRule()
{
    QFETCH(int, mode);
    QFETCH(double, paid);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, outcome);
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    QTemporaryDir printed;
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"),
                         printed.filePath(QStringLiteral("mail.prn")));
    utility->resetDocPrint();
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE SysInfo SET MaxStatementDays=30")));
    QVERIFY(utility->loadSysInfo(true));
    QVERIFY(OrdersFixture::addClient(57, QStringLiteral("MARY JONES")));
    const QDateTime now(today(), QTime(9, 30));
    QVERIFY(bill(57, "2026-05-08", 100, 101)); // 40 days before today
    if (paid > 0)
        QVERIFY(row(57, "R", "2026-06-01", -paid, 501));
    utility->currentAccount = 57;

    MessageBox::clearHistory();
    MessageBox::setNextAnswer(answer);
    if (mode == Statement::Preview) {
        // The preview opens; Close it.
        QTimer::singleShot(50, utility->docPrint, [] { utility->docPrint->closePage(); });
    }
    const Statement::Result result = Statement::statement(mode, now);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(MessageBox::history().size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(MessageBox::history().at(0).text,
                 QStringLiteral("Account #57 is past the 30 day limit\nThis account should have been handed "
                                "over\nWould you like to skip the printing of its statment ?"));
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT BadDebt FROM Clients WHERE AccountNumber=57")),
             asked ? QStringLiteral("Y") : QString());
    // The hand-over footer stands on the statement that was printed after all.
    QFile file(printed.filePath(QStringLiteral("mail.prn")));
    const QByteArray slip = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QCOMPARE(slip.contains("handed over for collection"), asked && answer == 0);
    QCOMPARE(!slip.isEmpty(), outcome == int(Statement::Result::Done));
}

QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
