// Account maintenance on every engine: a new account and an update stored
// as the Client tab holds them, and merge and purge moving or removing
// exactly the rows they should, all or nothing.

#include "OrdersFixture.h"

#include "accounts/AccountMaintenance.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlNumber.h"

#include <QSqlQuery>
#include <QtTest>

// Each engine row sets up a fresh fixture, stores accounts through OrdersFixture helpers and raw
// inserts, calls AccountMaintenance's static functions, and reads the result back by account
// number with `accountsOf` and `OrdersFixture::count`. `init` clears the message-box history and
// sets it to answer by itself, so the error boxes of failing calls never wait for a click.
// `failuresChangeNothing` renames JournalArchive as administrator to make merge and purge fail,
// and renames it back before it ends.
class TestAccountMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init()
    {
        // Clearing the history before each test lets `failuresChangeNothing` see only the boxes
        // its own calls raised.
        MessageBox::resetTestHooks();
        MessageBox::setAutoAnswer(true); // the error boxes of the failures
    }
    void cleanup() { m_fixture.tearDown(); }

    void createAndUpdate_data() { TillFixture::addEngineRows(); }
    void createAndUpdate();
    void mergeMovesEverything_data() { TillFixture::addEngineRows(); }
    void mergeMovesEverything();
    void purgeRemovesTheLedger_data() { TillFixture::addEngineRows(); }
    void purgeRemovesTheLedger();
    void failuresChangeNothing_data() { TillFixture::addEngineRows(); }
    void failuresChangeNothing();

private:
    // Accounts 100 (old) and 200 (new), each with an invoice, a receipt,
    // ledger rows current and archived, a reminder and an interest record;
    // account 300 stands by.
    static bool addTwoAccounts();
    // Sorted and comma-joined with one entry per row, so "200,200" means two rows of account 200;
    // a failing query gives an empty string.
    static QString accountsOf(const QString& table)
    {
        QStringList accounts;
        QSqlQuery query(QSqlDatabase::database());
        query.exec(QStringLiteral("SELECT AccountNumber FROM %1 ORDER BY AccountNumber").arg(table));
        while (query.next())
            accounts << query.value(0).toString();
        return accounts.join(QLatin1Char(','));
    }

    TillFixture m_fixture;
};

void TestAccountMaintenance::createAndUpdate()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));

    ClientRecord record;
    record.name = QStringLiteral("Table 9");
    record.shipping = QStringLiteral("3 Main Road\nFish Hoek");
    record.postal = QStringLiteral("PO Box 12");
    record.email = QStringLiteral("Accounts@OReilly.example");
    record.idNo = QStringLiteral("id-7");
    record.phone = QStringLiteral("021 782 1111");
    record.fax = QStringLiteral("021 782 1112");
    record.cell = QStringLiteral("082 555 0101");
    record.notes = QStringLiteral("O'Reilly's regulars");
    record.vatNo = QStringLiteral("vat 4123");
    record.keepCredit = true;
    record.priceTier = 2;
    record.merchDiscount = 12.5;
    record.otherDiscount = 2.25;
    // The date passed here becomes the Created column, checked below and again after the updates.
    const std::optional<int> account = AccountMaintenance::create(record, QDate(2026, 6, 17));
    QVERIFY(account);
    QVERIFY(*account > 3); // after CASH and the two sample tables

    const QVariantList key{*account};
    // Reads one column of the new account as text, bound by its number.
    const auto column = [&key](const char* name) {
        return OrdersFixture::text(QStringLiteral("SELECT %1 FROM Clients WHERE AccountNumber=?").arg(name),
                                   key);
    };
    // Text is stored in upper case, apostrophes and line breaks kept: "O'Reilly's regulars"
    // becomes "O'REILLY'S REGULARS".
    QCOMPARE(column("Name"), QStringLiteral("TABLE 9"));
    QCOMPARE(column("ShippingAddr"), QStringLiteral("3 MAIN ROAD\nFISH HOEK"));
    QCOMPARE(column("Notes"), QStringLiteral("O'REILLY'S REGULARS"));
    QCOMPARE(column("Email"), QStringLiteral("ACCOUNTS@OREILLY.EXAMPLE"));
    QCOMPARE(column("VatNo"), QStringLiteral("VAT 4123"));
    QCOMPARE(column("BadDebt"), QString()); // one blank (MySQL hands it back as none)
    // `keepCredit` true is stored as "Y"; after `update` sets it false it reads back empty.
    QCOMPARE(column("KeepCredit"), QStringLiteral("Y"));
    QCOMPARE(column("PriceTier").toInt(), 2);
    // The discount is read back as a number, so the engines' decimal formats do not matter.
    QCOMPARE(
        OrdersFixture::number(QStringLiteral("SELECT MerchDiscount FROM Clients WHERE AccountNumber=?"), key),
        12.5);
    // Only the first ten characters are compared, since an engine may hand the date back with a
    // time.
    QCOMPARE(column("Created").left(10), QStringLiteral("2026-06-17"));

    // An update without the discount right keeps the stored discounts.
    record.name = QStringLiteral("Room 4");
    record.badDebt = true;
    record.keepCredit = false;
    record.merchDiscount = 50;
    record.otherDiscount = 50;
    // With true, the new 50 discounts are ignored and 2.25 remains; the same update with false,
    // below, stores 50.
    QVERIFY(AccountMaintenance::update(*account, record, true));
    QCOMPARE(column("Name"), QStringLiteral("ROOM 4"));
    QCOMPARE(column("BadDebt"), QStringLiteral("Y"));
    QCOMPARE(column("KeepCredit"), QString());
    QCOMPARE(
        OrdersFixture::number(QStringLiteral("SELECT OtherDiscount FROM Clients WHERE AccountNumber=?"), key),
        2.25);
    QVERIFY(AccountMaintenance::update(*account, record, false));
    QCOMPARE(
        OrdersFixture::number(QStringLiteral("SELECT OtherDiscount FROM Clients WHERE AccountNumber=?"), key),
        50.0);
    // Updating never changes Created.
    QCOMPARE(column("Created").left(10), QStringLiteral("2026-06-17"));
    // The sample client TABLE 1 is still there once: the updates touched only the new account.
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("Name='TABLE 1'")), 1);
}

bool TestAccountMaintenance::addTwoAccounts()
{
    // Account 300 gets no rows, so merge and purge must leave it as it is.
    for (const int account : {100, 200, 300}) {
        if (!OrdersFixture::addClient(account, QStringLiteral("CLIENT %1").arg(account)))
            return false;
    }
    for (const int account : {100, 200}) {
        const int invoice = account + 1;
        const int receipt = account + 2;
        if (!OrdersFixture::addInvoice(invoice, account, QStringLiteral("C")) ||
            !OrdersFixture::addLine(account + 3, invoice, QStringLiteral("B1"), 1,
                                    QStringLiteral("BURGER")) ||
            !OrdersFixture::addJournal(account, QStringLiteral("I"), 50, invoice, receipt) ||
            !OrdersFixture::addJournal(account, QStringLiteral("R"), -50, receipt) ||
            !OrdersFixture::addJournal(account, QStringLiteral("I"), 20, invoice + 10, 0, true) ||
            !TestDatabase::exec(
                QStringLiteral("INSERT INTO Receipt (MyNumber, AccountNumber, CashAmount, MyDate) "
                               "VALUES (?,?,'50.00','2026-06-17')"),
                {receipt, account}) ||
            !TestDatabase::exec(
                QStringLiteral("INSERT INTO DTRHistory (AccountNumber, InvoiceItemNumber, Code, "
                               "DateDue) VALUES (?,?,'B1','2026-07-01')"),
                {account, account + 3}) ||
            !TestDatabase::exec(QStringLiteral("INSERT INTO Interest (AccountNumber, MyDate, D30) VALUES "
                                               "(?,'2026-05-31','1.00')"),
                                {account}))
            return false;
    }
    return true;
}

void TestAccountMaintenance::mergeMovesEverything()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(addTwoAccounts());

    const std::optional<AccountMaintenance::Holdings> held = AccountMaintenance::holdings(100);
    QVERIFY(held);
    QCOMPARE(held->invoices, 1);
    QCOMPARE(held->receipts, 1);
    QCOMPARE(held->ledgerRows, 2);
    QCOMPARE(held->archivedRows, 1);

    // Moves everything of 100 onto 200 and removes client 100.
    QVERIFY(AccountMaintenance::merge(100, 200));
    for (const char* table : {"Invoice", "Receipt"})
        QCOMPARE(accountsOf(QLatin1String(table)), QStringLiteral("200,200"));
    // 100's two Journal rows join 200's two.
    QCOMPARE(accountsOf(QStringLiteral("Journal")), QStringLiteral("200,200,200,200"));
    QCOMPARE(accountsOf(QStringLiteral("JournalArchive")), QStringLiteral("200,200"));
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber=100")), 0);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber IN (200,300)")),
             2);
    // Reminders and interest records keep the old number; lines follow
    // their invoice.
    QCOMPARE(accountsOf(QStringLiteral("DTRHistory")), QStringLiteral("100,200"));
    QCOMPARE(accountsOf(QStringLiteral("Interest")), QStringLiteral("100,200"));
    QCOMPARE(OrdersFixture::count(QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceNumber=101")), 1);
}

void TestAccountMaintenance::purgeRemovesTheLedger()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(addTwoAccounts());

    // Removes 100's receipt, its current and archived ledger rows, and the client itself.
    QVERIFY(AccountMaintenance::purge(100));
    QCOMPARE(accountsOf(QStringLiteral("Receipt")), QStringLiteral("200"));
    QCOMPARE(accountsOf(QStringLiteral("Journal")), QStringLiteral("200,200"));
    QCOMPARE(accountsOf(QStringLiteral("JournalArchive")), QStringLiteral("200"));
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber=100")), 0);
    // Its invoices, reminders and interest records stay.
    QCOMPARE(accountsOf(QStringLiteral("Invoice")), QStringLiteral("100,200"));
    QCOMPARE(accountsOf(QStringLiteral("DTRHistory")), QStringLiteral("100,200"));
    QCOMPARE(accountsOf(QStringLiteral("Interest")), QStringLiteral("100,200"));
}

// A statement that fails half-way takes back what went before it: no
// account is left with its invoices moved and its ledger behind.
void TestAccountMaintenance::failuresChangeNothing()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(addTwoAccounts());
    // Any statement on JournalArchive now fails, and both merge and purge work on that table.
    QVERIFY(TestDatabase::execAsAdministrator(m_fixture.info(),
                                              {"ALTER TABLE JournalArchive RENAME TO JournalGone"}));

    // Merge fails, yet the invoices and Journal rows it would have moved still belong to 100, and
    // client 100 remains.
    QVERIFY(!AccountMaintenance::merge(100, 200));
    QCOMPARE(accountsOf(QStringLiteral("Invoice")), QStringLiteral("100,200"));
    QCOMPARE(accountsOf(QStringLiteral("Journal")), QStringLiteral("100,100,200,200"));
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber=100")), 1);

    QVERIFY(!AccountMaintenance::purge(100));
    // The failed purge raised an error box, which the auto-answer closed.
    QVERIFY(!MessageBox::history().isEmpty());
    QCOMPARE(accountsOf(QStringLiteral("Receipt")), QStringLiteral("100,200"));
    QCOMPARE(accountsOf(QStringLiteral("Journal")), QStringLiteral("100,100,200,200"));
    // The table's own name is restored before the test ends.
    QVERIFY(TestDatabase::execAsAdministrator(m_fixture.info(),
                                              {"ALTER TABLE JournalGone RENAME TO JournalArchive"}));
}

QTEST_MAIN(TestAccountMaintenance)
#include "tst_accountmaintenance.moc"
