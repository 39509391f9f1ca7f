#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "till/Utility.h"

#include <QtTest>

// Account balances from the ledger on every engine: which codes count, the
// rounding taken off bill rows, interest only when asked, archive never.
class TestLedger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void balances_data() { TillFixture::addEngineRows(); }
    void balances();

private:
    TillFixture m_fixture;
};

void TestLedger::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

void TestLedger::cleanup()
{
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestLedger::balances()
{
    const auto post = [](int account, const char* code, double amount, double rounding, int number) {
        return TestDatabase::exec(
            QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "Rounding, MyNumber) VALUES (?, ?, '2026-12-01', ?, ?, ?)"),
            {account, QString::fromLatin1(code), amount, rounding, number});
    };
    QVERIFY(post(5, "I", 100.00, 0.02, 7)); // money 99.98
    QVERIFY(post(5, "R", -50.00, 0, 7));    // a receipt with the invoice's number
    QVERIFY(post(5, "Q", 30.00, 0, 8));
    QVERIFY(post(5, "VI", 20.00, 0, 9));
    QVERIFY(post(5, "VR", -10.00, 0, 3));
    QVERIFY(post(5, "IA", 5.00, 0, 0));
    QVERIFY(post(5, "RF", -7.00, 0, 10));
    QVERIFY(post(6, "I", 12345.67, 0, 11));
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO JournalArchive (AccountNumber, Description, MyDate, "
                                          "Amount, MyNumber) VALUES (5, 'I', '2026-11-01', 1000, 2)")));

    QCOMPARE(*Ledger::balance(5, true), 47.98);
    QCOMPARE(*Ledger::balance(5, false), 42.98);
    QCOMPARE(*Ledger::balance(6, true), 12345.67);
    QCOMPARE(*Ledger::balance(99, true), 0.0); // no rows: 0, not an error
    // Less invoice 7's money; the receipt numbered 7 is not taken for it.
    QCOMPARE(*Ledger::balanceWithout(5, 7), 47.98 - 99.98);
    QCOMPARE(*Ledger::balanceWithout(5, 123), 47.98);
    QCOMPARE(utility->balance(5, true), 47.98);

    // Many accounts at once, as balance() gives each; the list runs over
    // more than one statement's worth of accounts (5 and 6 in the second).
    QList<int> accounts;
    for (int account = 100; account < 700; ++account)
        accounts << account;
    accounts << 5 << 99 << 6;
    for (const bool withInterest : {true, false}) {
        const QHash<int, double> sums = *Ledger::balances(accounts, withInterest);
        QCOMPARE(sums.keys().size(), 2); // accounts without rows have none
        QCOMPARE(sums.value(5), *Ledger::balance(5, withInterest));
        QCOMPARE(sums.value(6), 12345.67);
    }
    QVERIFY(Ledger::balances({}, true)->isEmpty());
    QVERIFY(MessageBox::history().isEmpty());
}

QTEST_MAIN(TestLedger)
#include "tst_ledger.moc"
