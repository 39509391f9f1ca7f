/*
 * Runs each look-up test once per database engine on a fresh TillFixture database, with message
 * boxes answered automatically and recorded so that tests can check whether an error box appeared.
 * The look-ups return true when their statement ran, found or not, and hand the result through an
 * optional out parameter that is empty when nothing matched. The tests use rows the new database
 * already holds (an Admin user, account 1, a SysInfo row) besides those they insert. The last test
 * drops a table to make the statements fail.
 */
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/SessionLookup.h"
#include "core/db/SiteLookup.h"
#include "core/db/UserLookup.h"

#include <QSqlError>
#include <QtTest>

// The shared look-ups on every engine: rows found and not found, and a
// failing statement either reported (the error box) or kept for the caller.
class TestLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void sessions_data() { TillFixture::addEngineRows(); }
    void sessions();
    void users_data() { TillFixture::addEngineRows(); }
    void users();
    void site_data() { TillFixture::addEngineRows(); }
    void site();
    void failureReportedOrKept_data() { TillFixture::addEngineRows(); }
    void failureReportedOrKept();

private:
    TillFixture m_fixture;
};

void TestLookups::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // The boxes are reset, then answered automatically, so no box waits for a user and each one
    // lands in the history; cleanup resets them again so the next test starts clean.
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

void TestLookups::cleanup()
{
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestLookups::sessions()
{
    // A name without a row still returns true; only the optional tells that nothing was found.
    std::optional<SessionLookup::Row> row;
    QVERIFY(SessionLookup::find(QStringLiteral("Mary"), &row));
    QVERIFY(!row);

    // Two rows are made under one name from different hosts, so the removals below can be told
    // apart.
    QVERIFY(SessionLookup::insert(QStringLiteral("Mary"), QStringLiteral("till1")));
    QVERIFY(SessionLookup::insert(QStringLiteral("Mary"), QStringLiteral("till2")));
    QVERIFY(SessionLookup::find(QStringLiteral("Mary"), &row));
    QVERIFY(row);
    QCOMPARE(row->name, QStringLiteral("Mary"));

    // Removing one till's row leaves the other's.
    QVERIFY(SessionLookup::remove(QStringLiteral("Mary"), QStringLiteral("till1")));
    QVERIFY(SessionLookup::find(QStringLiteral("Mary"), &row));
    QCOMPARE(row->host, QStringLiteral("till2"));
    // The call without a host removes the name's remaining row, here the one for till2.
    QVERIFY(SessionLookup::remove(QStringLiteral("Mary")));
    QVERIFY(SessionLookup::find(QStringLiteral("Mary"), &row));
    QVERIFY(!row);
    // None of the session calls raised a box.
    QVERIFY(MessageBox::history().isEmpty());
}

void TestLookups::users()
{
    // The row carries a code and cash account 3, which byCode must read back together with the
    // name and initials.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Personel (Name, SP, Code, CashAcc) VALUES ('Mary', 'MJ', '4321', 3)")));
    std::optional<UserLookup::Row> user;
    QVERIFY(UserLookup::byCode(QStringLiteral("4321"), &user));
    QVERIFY(user);
    QCOMPARE(user->name, QStringLiteral("Mary"));
    QCOMPARE(user->initials, QStringLiteral("MJ"));
    QCOMPARE(user->cashAccount, 3);
    QVERIFY(UserLookup::byCode(QStringLiteral("0000"), &user));
    QVERIFY(!user);

    // At the waiter prompt a code stored in capitals is found however it is
    // typed; one stored otherwise (the installer's "wyb") only as stored.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Personel (Name, SP, Code) VALUES "
                                              "('Caps', 'C', 'ABC'), ('Mixed', 'M', 'MiX')")));
    const struct
    {
        const char* typed;
        const char* name; // nullptr: nobody
    } waiterCodes[] = {{"wyb", "Admin"}, {"WYB", nullptr}, {"Wyb", nullptr}, {"abc", "Caps"},
                       {"aBc", "Caps"},  {"ABC", "Caps"},  {"MiX", "Mixed"}, {"mix", nullptr},
                       {"MIX", nullptr}, {"4321", "Mary"}, {"", nullptr}};
    // For each typed code, the call must succeed, and a user is found exactly when the table names
    // one; the empty code finds nobody.
    for (const auto& [typed, name] : waiterCodes) {
        QVERIFY(UserLookup::byWaiterCode(QString::fromLatin1(typed), &user));
        QVERIFY2(user.has_value() == (name != nullptr), typed);
        if (name)
            QCOMPARE(user->name, QString::fromLatin1(name));
    }

    std::optional<int> account;
    QVERIFY(UserLookup::cashAccount(QStringLiteral("Mary"), &account));
    QCOMPARE(account, std::optional<int>(3));
    // An unknown name gives true with an empty optional, not account 0.
    QVERIFY(UserLookup::cashAccount(QStringLiteral("Nobody"), &account));
    QVERIFY(!account);

    std::optional<QString> name;
    // Account 1 is named CASH in a fresh database.
    QVERIFY(UserLookup::accountName(1, &name));
    QCOMPARE(name, std::optional<QString>(QStringLiteral("CASH")));
    QVERIFY(UserLookup::accountName(999, &name));
    QVERIFY(!name);
}

void TestLookups::site()
{
    std::optional<SiteLookup::TaxNames> taxes;
    QVERIFY(SiteLookup::taxNames(&taxes));
    QVERIFY(taxes);
    QCOMPARE(taxes->tax1, QStringLiteral("VAT"));
    QCOMPARE(taxes->tax2, QString());

    // The update touches every SysInfo row; the second tier name is left unset and reads as empty.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE SysInfo SET BaseName=?, Tier1Name=?"),
                               {QStringLiteral("Bar"), QStringLiteral("Lounge")}));
    std::optional<SiteLookup::TierNames> tiers;
    QVERIFY(SiteLookup::tierNames(&tiers));
    QVERIFY(tiers);
    QCOMPARE(tiers->base, QStringLiteral("Bar"));
    QCOMPARE(tiers->tier1, QStringLiteral("Lounge"));
    QCOMPARE(tiers->tier2, QString());

    std::optional<QSqlRecord> row;
    QVERIFY(SiteLookup::settingsRow(&row));
    QVERIFY(row);
    QCOMPARE(row->value(0).toString(), QStringLiteral("Tasty Brovanel"));

    // With SysInfo empty, the calls still succeed but give empty optionals.
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM SysInfo")));
    QVERIFY(SiteLookup::taxNames(&taxes));
    QVERIFY(!taxes);
    QVERIFY(SiteLookup::settingsRow(&row));
    QVERIFY(!row);
}

void TestLookups::failureReportedOrKept()
{
    QSqlQuery drop; // unprepared: PostgreSQL prepares no DDL
    QVERIFY2(drop.exec(QStringLiteral("DROP TABLE Login")), qPrintable(drop.lastError().text()));
    // The history is cleared so that the counts below cover only the failing look-ups.
    MessageBox::clearHistory();

    std::optional<SessionLookup::Row> row;
    QSqlQuery failure;
    // Passing a query makes find() hand the failed statement to the caller instead of showing a
    // box: it returns false, the error sits in `failure`, and the history stays empty.
    QVERIFY(!SessionLookup::find(QStringLiteral("Mary"), &row, &failure));
    QVERIFY(failure.lastError().isValid());
    QVERIFY(MessageBox::history().isEmpty());

    // Without a query to fill, the failure is reported with exactly one error box.
    QVERIFY(!SessionLookup::remove(QStringLiteral("Mary")));
    QCOMPARE(MessageBox::history().size(), 1);
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
