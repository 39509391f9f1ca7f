// A till that dies in the middle of an account's merge or its interest
// charge, at every statement, on every engine: the accounts stay whole
// (every document on one account, the interest month charged once with its
// ledger row) and the next merge or charge goes through.

#include "CrashRun.h"
#include "TillFixture.h"
#include "accounts/AccountMaintenance.h"
#include "accounts/ArrearsInterest.h"
#include "core/db/SqlStatement.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tables a merge moves. The prepare step puts one row in Invoice, one in Receipt, two in
// Journal and one in JournalArchive, which is where the count of 5 in the merge check comes from.
const QStringList kAccountTables = {QStringLiteral("Invoice"), QStringLiteral("Journal"),
                                    QStringLiteral("Receipt"), QStringLiteral("JournalArchive")};

// Reads the account number through CrashRun::count, so it relies on exactly one client having that
// name at a time.
int accountOf(const QString& name)
{
    return CrashRun::count(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name});
}

bool addClient(const QString& name)
{
    return SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {name});
}

// The table name is spliced into the statement. The amount is bound as text with two decimals, so
// 30 goes in as "30.00" and -10 as "-10.00".
bool addLedger(const QString& table, int account, const QString& code, const QString& date, double amount,
               int number)
{
    return SqlStatement::run(
        QStringLiteral("INSERT INTO %1 (AccountNumber,Description,MyDate,Amount,MyNumber) VALUES (?,?,?,?,?)")
            .arg(table),
        {account, code, date, QString::number(amount, 'f', 2), number});
}

// The documents on an account, over the tables a merge moves.
int documentsOn(int account)
{
    int documents = 0;
    for (const QString& table : kAccountTables)
        documents += CrashRun::count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AccountNumber=?").arg(table), {account});
    return documents;
}

// Both helpers return text, so a missing row shows up as an empty string rather than a zero.
QString interestBuckets(int account)
{
    return CrashRun::text(QStringLiteral("SELECT D30+D60+D90+D120 FROM Interest WHERE AccountNumber=?"),
                          {account});
}

// The interest ledger row is the Journal row of the account described 'IA'.
QString interestLedger(int account)
{
    return CrashRun::text(
        QStringLiteral("SELECT Amount FROM Journal WHERE AccountNumber=? AND Description='IA'"), {account});
}

// The prepare step charges the month at OldRate and the dying till charges it at NewRate. NewRate
// is larger, so the check can tell the two charges apart by size.
constexpr double OldRate = 1.0;
constexpr double NewRate = 2.0;

// Runs in the child process against the database the parent set up. It returns 3 when attaching
// fails, 5 when the action reports failure and 0 when it succeeds. The till is armed for crashing
// only once the attach has succeeded, just before the action.
int childTill(const TestDatabaseInfo& info, const QString& folder, const std::function<bool()>& action)
{
    setUpTestApplication();
    TillFixture till;
    if (!till.attach(info, folder + QStringLiteral("/home")).ok)
        return 3;
    CrashRun::arm();
    const bool done = action();
    till.tearDown();
    return done ? 0 : 5;
}

} // namespace

class TestCrashAccounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void mergeDiesAnywhere_data() { TillFixture::addEngineRows(); }
    void mergeDiesAnywhere();
    void interestDiesAnywhere_data() { TillFixture::addEngineRows(); }
    void interestDiesAnywhere();

public:
    // Looked up by name from main, so the child process can rebuild the action its parent asked
    // for.
    static CrashRun::ChildAction child(const QString& name);

private:
    QTemporaryDir m_dir;
};

CrashRun::ChildAction TestCrashAccounts::child(const QString& name)
{
    // These names must match the Action names set in the two test functions, "merge" and
    // "interest".
    if (name == QLatin1String("merge")) {
        return [](const TestDatabaseInfo& info, const QString& folder) {
            return childTill(info, folder, [] {
                return AccountMaintenance::merge(accountOf(QStringLiteral("OLD")),
                                                 accountOf(QStringLiteral("NEW")));
            });
        };
    }
    if (name == QLatin1String("interest")) {
        return [](const TestDatabaseInfo& info, const QString& folder) {
            return childTill(info, folder, [] {
                return ArrearsInterest::update(accountOf(QStringLiteral("ARREARS")), NewRate,
                                               QDate::currentDate());
            });
        };
    }
    // An unknown name gives an empty action.
    return {};
}

// The old account holds a bill, its ledger row, a receipt with its ledger
// row and an archived row; the merge moves them all to the new account and
// removes the old one, or leaves both as they were.
void TestCrashAccounts::mergeDiesAnywhere()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    // These are captured by reference, so the check sees the accounts the latest prepare created.
    int from = 0;
    int to = 0;
    CrashRun::Action merge;
    merge.name = QStringLiteral("merge");
    // Creates both clients and puts the five documents on OLD. The prepare fails if any insert
    // fails.
    merge.prepare = [&](int) {
        if (!addClient(QStringLiteral("OLD")) || !addClient(QStringLiteral("NEW")))
            return false;
        from = accountOf(QStringLiteral("OLD"));
        to = accountOf(QStringLiteral("NEW"));
        const QString day = QStringLiteral("2026-12-01 12:00:00");
        return SqlStatement::run(
                   QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status) VALUES (?,?,'C')"),
                   {day, from}) &&
               SqlStatement::run(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,CashAmount) "
                                                "VALUES (?,?,'10.00')"),
                                 {day, from}) &&
               addLedger(QStringLiteral("Journal"), from, QStringLiteral("I"), day, 30, 1) &&
               addLedger(QStringLiteral("Journal"), from, QStringLiteral("R"), day, -10, 1) &&
               addLedger(QStringLiteral("JournalArchive"), from, QStringLiteral("I"), day, 5, 2);
    };
    // finished tells whether the child's merge ran to its end before the check.
    merge.check = [&](int, bool finished) {
        QStringList faults;
        // The old client row still standing is taken to mean that the merge did not commit.
        const bool oldStands =
            CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE AccountNumber=?"), {from}) ==
            1;
        const int onOld = documentsOn(from);
        const int onNew = documentsOn(to);
        // Documents may neither vanish nor be doubled. For example, 3 on the old account and 2 on
        // the new would pass this test but fail the next one.
        if (onOld + onNew != 5)
            faults << QStringLiteral("%1 documents on the two accounts, not 5").arg(onOld + onNew);
        // With the old account standing, all 5 must still be on it. With it gone, all 5 must be on
        // the new account. Anything else means part of the merge committed.
        if (oldStands ? onOld != 5 : onNew != 5)
            faults << QStringLiteral("the merge is half done: %1 on the old account (%2), %3 on the new")
                          .arg(onOld)
                          .arg(oldStands ? QStringLiteral("still there") : QStringLiteral("gone"))
                          .arg(onNew);
        if (finished && oldStands)
            faults << QStringLiteral("the whole merge left the old account");
        // The next merge of the two accounts.
        if (oldStands && !AccountMaintenance::merge(from, to))
            faults << QStringLiteral("the next merge failed");
        // This is checked whether or not a second merge ran, so a merge that completed in the
        // child is covered too.
        if (documentsOn(to) != 5)
            faults << QStringLiteral("after the next merge %1 documents on the new account")
                          .arg(documentsOn(to));
        // Renaming the new client clears the name NEW, and a completed merge has removed OLD. The
        // next prepare's addClient calls then leave accountOf with a single match for each name.
        SqlStatement::run(QStringLiteral("UPDATE Clients SET Name=? WHERE AccountNumber=?"),
                          {QStringLiteral("MERGED"), to});
        return faults;
    };
    // Each engine gets its own folder under the temporary directory.
    CrashRun run(till.info(), m_dir.filePath(engineName + QStringLiteral("-merge")));
    // On failure, run.error() supplies the message.
    QVERIFY2(run.runEveryPoint(merge), qPrintable(run.error()));
    qInfo("merge on %s: %d crash points", qPrintable(engineName), run.points());
}

// The month's interest is charged once at a low rate; the dying till
// charges it again at a higher one. Each crash leaves the one charge or the
// other, its interest row and ledger row agreeing, never both or neither.
void TestCrashAccounts::interestDiesAnywhere()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    int account = 0;
    QString oldCharge;
    CrashRun::Action interest;
    interest.name = QStringLiteral("interest");
    // A bill of 100 and a receipt of 20, both five months old, leave 80 overdue. That gets charged
    // once at OldRate. The prepare fails unless that charge leaves an IA ledger row.
    interest.prepare = [&](int) {
        if (!addClient(QStringLiteral("ARREARS")))
            return false;
        account = accountOf(QStringLiteral("ARREARS"));
        // The time is fixed at noon, so the date stays on the intended day.
        const QString longAgo =
            QDate::currentDate().addMonths(-5).toString(QStringLiteral("yyyy-MM-dd 12:00:00"));
        if (!addLedger(QStringLiteral("Journal"), account, QStringLiteral("I"), longAgo, 100, 1) ||
            !addLedger(QStringLiteral("Journal"), account, QStringLiteral("R"), longAgo, -20, 1) ||
            !ArrearsInterest::update(account, OldRate, QDate::currentDate()))
            return false;
        // Kept so the check can compare the crash outcome with the charge at the old rate.
        oldCharge = interestLedger(account);
        return !oldCharge.isEmpty();
    };
    // The same interest month must never gain a second Interest row or a second IA ledger row,
    // whatever point the child died at.
    interest.check = [&](int, bool finished) {
        QStringList faults;
        faults << CrashRun::expect(
            QStringLiteral("the interest rows"),
            QString::number(CrashRun::count(
                QStringLiteral("SELECT COUNT(*) FROM Interest WHERE AccountNumber=?"), {account})),
            QStringLiteral("1"));
        faults << CrashRun::expect(
            QStringLiteral("the IA ledger rows"),
            QString::number(
                CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=? AND "
                                               "Description='IA'"),
                                {account})),
            QStringLiteral("1"));
        const QString charged = interestLedger(account);
        // The interest row and its ledger row must agree. Both are rounded to two decimals before
        // comparing, so for example 6.08 against "6.08" passes.
        faults << CrashRun::expect(QStringLiteral("the buckets' sum"),
                                   QString::number(interestBuckets(account).toDouble(), 'f', 2),
                                   QString::number(charged.toDouble(), 'f', 2));
        // A second charge at NewRate must go through after any crash.
        if (!ArrearsInterest::update(account, NewRate, QDate::currentDate()))
            faults << QStringLiteral("the next charge failed");
        const QString newCharge = interestLedger(account);
        // The next charge must come out higher than the old one, since NewRate is above OldRate.
        if (newCharge.toDouble() <= oldCharge.toDouble())
            faults << QStringLiteral("the next charge is %1, the old one %2").arg(newCharge, oldCharge);
        // The state the dead till left must be exactly one of the two full charges, never a value
        // in between.
        if (charged.toDouble() != oldCharge.toDouble() && charged.toDouble() != newCharge.toDouble())
            faults << QStringLiteral("the dead till charged %1, neither %2 nor %3")
                          .arg(charged, oldCharge, newCharge);
        // If the child finished, its charge at NewRate must already stand.
        if (finished && charged.toDouble() != newCharge.toDouble())
            faults << QStringLiteral("the whole run charged %1, not %2").arg(charged, newCharge);
        // The rename clears the name ARREARS for the next prepare's new client.
        SqlStatement::run(QStringLiteral("UPDATE Clients SET Name=? WHERE AccountNumber=?"),
                          {QStringLiteral("CHARGED"), account});
        return faults;
    };
    CrashRun run(till.info(), m_dir.filePath(engineName + QStringLiteral("-interest")));
    QVERIFY2(run.runEveryPoint(interest), qPrintable(run.error()));
    qInfo("interest on %s: %d crash points", qPrintable(engineName), run.points());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // When the process was started as a crash child, it runs the named action and exits with its
    // code. Otherwise the tests run as usual.
    if (const std::optional<int> child = CrashRun::runIfStarted(&TestCrashAccounts::child))
        return *child;
    TestCrashAccounts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashaccounts.moc"
