/*
 * Tests InvoiceReopening on each engine row. init builds one posted bill: invoice 100 of account
 * 100 for waiter MARY, with three lines and a DTRHistory row per line. It also adds three invoices
 * that must not count as posted. postedAccount looks a posted bill up, optionally by waiter, and
 * reopen turns a posted bill back into an open order unless its journal row is paid. Each test
 * then reads the tables to check what was removed and what was kept.
 */
#include "OrdersFixture.h"

#include "sales/orders/InvoiceReopening.h"

#include <QtTest>

// Finding a posted bill and reopening it for change, on every engine.
class TestReopen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup() { m_fixture.tearDown(); }

    void findsPostedBillsOnly_data() { TillFixture::addEngineRows(); }
    void findsPostedBillsOnly();
    void reopenAndRepost_data() { TillFixture::addEngineRows(); }
    void reopenAndRepost();
    void paidBillKeepsItsPayment_data() { TillFixture::addEngineRows(); }
    void paidBillKeepsItsPayment();

private:
    TillFixture m_fixture;
};

void TestReopen::init()
{
    // engineName comes from the row that addEngineRows adds in each test's _data function, so
    // setUp runs once per engine before each test row.
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(OrdersFixture::addClient(100, "TABLE 5"));
    QVERIFY(OrdersFixture::addInvoice(100, 100, "C", "MARY"));
    QVERIFY(OrdersFixture::addLine(1, 100, "A", 1, "ITEM A", false, false, 30));
    QVERIFY(OrdersFixture::addLine(2, 100, "B", 1, "ITEM B", false, false, 60));
    QVERIFY(OrdersFixture::addLine(3, 100, "C", 1, "ITEM C"));
    // This journal row is what makes invoice 100 posted. reopen deletes it, and
    // paidBillKeepsItsPayment sets its CrossRef to 9 to make reopen answer Paid instead.
    QVERIFY(OrdersFixture::addJournal(100, "I", 30, 100));
    for (int line : {1, 2, 3})
        QVERIFY(TestDatabase::exec(
            "INSERT INTO DTRHistory (AccountNumber, InvoiceItemNumber, Code) VALUES (100,?,'A')", {line}));
    // An open order, a quote and a voided bill are not posted bills.
    QVERIFY(OrdersFixture::addInvoice(101, 100, "P", "MARY"));
    QVERIFY(OrdersFixture::addInvoice(102, 100, "C", "MARY"));
    QVERIFY(OrdersFixture::addJournal(100, "Q", 10, 102));
    QVERIFY(OrdersFixture::addInvoice(103, 100, "C", "MARY"));
    QVERIFY(OrdersFixture::addJournal(100, "VI", 10, 103));
}

void TestReopen::findsPostedBillsOnly()
{
    // value_or(0) turns an empty optional into 0, which matches neither 100 nor -1, so these
    // checks also fail if the lookup returns nothing; a bill that is not posted comes back as -1.
    QCOMPARE(InvoiceReopening::postedAccount(100).value_or(0), 100);
    QCOMPARE(InvoiceReopening::postedAccount(100, "MARY").value_or(0), 100);
    QCOMPARE(InvoiceReopening::postedAccount(100, "JOE").value_or(0), -1); // another waiter's bill
    for (int other : {101, 102, 103, 999})
        QCOMPARE(InvoiceReopening::postedAccount(other).value_or(0), -1);
}

void TestReopen::reopenAndRepost()
{
    int account = 0;
    QString waiter;
    QCOMPARE(InvoiceReopening::reopen(100, &account, &waiter), InvoiceReopening::Result::Reopened);
    QCOMPARE(account, 100);
    QCOMPARE(waiter, QStringLiteral("MARY"));
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("P"));
    QCOMPARE(OrdersFixture::count("Journal", "MyNumber=100"), 0);
    // The reminders of the lines with a renewal period go; the other stays.
    QCOMPARE(OrdersFixture::count("DTRHistory"), 1);
    QCOMPARE(OrdersFixture::count("DTRHistory", "InvoiceItemNumber=3"), 1);
    QCOMPARE(OrdersFixture::count("InvoiceItem", "InvoiceNumber=100"), 3);

    // Reopened once, it is no longer a posted bill; posted again, it is.
    QCOMPARE(InvoiceReopening::reopen(100, &account, &waiter), InvoiceReopening::Result::NotPosted);
    QCOMPARE(InvoiceReopening::postedAccount(100).value_or(0), -1);
    // Reposting by hand, with status C again and a new journal row for 100, is all postedAccount
    // needs to find the bill again.
    QVERIFY(TestDatabase::exec("UPDATE Invoice SET Status='C' WHERE MyNumber=100"));
    QVERIFY(OrdersFixture::addJournal(100, "I", 35, 100));
    QCOMPARE(InvoiceReopening::postedAccount(100).value_or(0), 100);
}

void TestReopen::paidBillKeepsItsPayment()
{
    QVERIFY(TestDatabase::exec("UPDATE Journal SET CrossRef=9 WHERE MyNumber=100"));
    int account = 0;
    QString waiter;
    // A paid bill is refused and left as it was: its CrossRef, its status C and all three
    // DTRHistory rows.
    QCOMPARE(InvoiceReopening::reopen(100, &account, &waiter), InvoiceReopening::Result::Paid);
    QCOMPARE(OrdersFixture::number("SELECT CrossRef FROM Journal WHERE MyNumber=100 AND Description='I'"),
             9.0);
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("C"));
    QCOMPARE(OrdersFixture::count("DTRHistory"), 3);
}

QTEST_MAIN(TestReopen)
#include "tst_reopen.moc"
