/*
 * Qt Test suite that checks the till's global `utility` object and the SQL dialect helpers against
 * a live database, running every test once for each engine row that `TillFixture::addEngineRows`
 * supplies. Before each test, `init` reads that row's engine name, sets the fixture up on it,
 * clears the `MessageBox` test hooks and makes boxes answer themselves. After each test, `cleanup`
 * drops any session limits, prints the recorded boxes if the test failed, and tears the fixture
 * down. The tests act through `utility`, `settings` and plain queries, then check the result with
 * `TestDatabase` helpers and `MessageBox::history`, the record of boxes shown.
 */
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"
#include "till/Utility.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The Utility services that work on the database, on every engine: site
// settings, action log, cash account, pictures in their columns, the
// error box, and the dialect's statements.
class TestUtilityDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Every test has a data slot like this one, so `QFETCH(QString, engineName)` in `init` always
    // finds its column, and each test body runs once per engine.
    void siteSettings_data() { TillFixture::addEngineRows(); }
    void siteSettings();
    void actionLog_data() { TillFixture::addEngineRows(); }
    void actionLog();
    void actionLogWithChange_data() { TillFixture::addEngineRows(); }
    void actionLogWithChange();
    void cashAccount_data() { TillFixture::addEngineRows(); }
    void cashAccount();
    void picturesRoundTrip_data() { TillFixture::addEngineRows(); }
    void picturesRoundTrip();
    void sqlErrorBox_data() { TillFixture::addEngineRows(); }
    void sqlErrorBox();
    void refusedWriteSaidPlainly_data() { TillFixture::addEngineRows(); }
    void refusedWriteSaidPlainly();
    void failedCommitSaidWithItsError_data() { TillFixture::addEngineRows(); }
    void failedCommitSaidWithItsError();
    void answerOutrunningTheLimitNotSentAgain_data() { TillFixture::addEngineRows(); }
    void answerOutrunningTheLimitNotSentAgain();
    void dialectStatements_data() { TillFixture::addEngineRows(); }
    void dialectStatements();

private:
    // A single fixture serves every test: `init` sets it up for the current engine row and
    // `cleanup` tears it down, so no database state carries from one run to the next.
    TillFixture m_fixture;
};

void TestUtilityDb::initTestCase()
{
    // Runs once before the first `init`, so all engine rows share the same isolated settings.
    TillFixture::isolateSettingsOnce();
}

void TestUtilityDb::init()
{
    // The column comes from the current test's `_data` slot and names the engine this run uses.
    QFETCH(QString, engineName);
    // The fixture must come up on that engine before anything else in the run touches the
    // database.
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // Clearing the hooks empties the box history, which the tests' `isEmpty` and `size` checks
    // count from.
    MessageBox::resetTestHooks();
    // With an automatic answer, a box that asks a question does not wait on a user during the run.
    MessageBox::setAutoAnswer(true);
}

void TestUtilityDb::cleanup()
{
    // Drops the one-second answer limit that `answerOutrunningTheLimitNotSentAgain` sets, so it
    // cannot cut statements in later runs.
    SessionLimits::setForTests(0, 0, 0);
    // The boxes shown during a failed test are printed as warnings, since their text often tells
    // why the test failed.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestUtilityDb::siteSettings()
{
    // The installer's first row.
    QCOMPARE(utility->aline1, QStringLiteral("Tasty Brovanel"));
    // These values come from the installer's row, read when the fixture set up.
    QCOMPARE(utility->tax1, 0.14);
    QCOMPARE(utility->tax1Name, QStringLiteral("VAT"));
    QCOMPARE(utility->taxInclusive, 1);
    QCOMPARE(utility->addressLines().size(), 7);
    QVERIFY(!utility->hostName.isEmpty());

    // Changes several site columns at once; the reload below must pick up each of them.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("UPDATE SysInfo SET TaxMode='E', Rounding=5, Tier1Markup=1.25, Tax2=0.05")));
    QVERIFY(utility->loadSysInfo(true));
    QCOMPARE(utility->taxInclusive, 0);
    QCOMPARE(utility->roundingUnit, 5);
    QCOMPARE(utility->markupText(1), QStringLiteral("1.25"));
    QCOMPARE(utility->tax2Rate(), 0.05);
    // A lowercase `e` reads back as tax-inclusive (1), so only an uppercase `E` turns inclusive
    // pricing off.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE SysInfo SET TaxMode='e'")));
    QVERIFY(utility->loadSysInfo(true));
    QCOMPARE(utility->taxInclusive, 1);

    // The log switch takes effect at the next load only.
    settings->writeEntry(QStringLiteral("/Global/LogActions"), false);
    // Writing the setting alone does not change the loaded flag; it is still true until
    // `loadSysInfo` runs again.
    QVERIFY(utility->logActions);
    QVERIFY(utility->loadSysInfo(true));
    QVERIFY(!utility->logActions);

    // No site row: fine at start-up, refused afterwards.
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM SysInfo")));
    // With the row gone and `true` passed, the load fails, shows exactly one box with this caption
    // and text, and keeps the values already loaded, as `aline1` shows.
    QVERIFY(!utility->loadSysInfo(true));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).caption, QStringLiteral("Brovanel"));
    QCOMPARE(MessageBox::history().at(0).text,
             QStringLiteral("No Resturant details were located in the database"));
    QCOMPARE(utility->aline1, QStringLiteral("Tasty Brovanel"));
    // With `false` passed, the same empty table is accepted, and the fields fall back to empty
    // text, tax-inclusive 1 and rounding 0.
    QVERIFY(utility->loadSysInfo(false));
    QCOMPARE(utility->aline1, QString());
    QCOMPARE(utility->taxInclusive, 1);
    QCOMPARE(utility->roundingUnit, 0);
    // No wait cursor may be left behind after either load.
    QVERIFY(!QApplication::overrideCursor());
}

// A row stands in the log the moment it is logged; logged in a
// transaction, it is part of the change it records: it commits with it and
// goes with it when the change is rolled back.
void TestUtilityDb::actionLogWithChange()
{
    // Returns -1 when the count query gives no row, so a failed query cannot pass as a count of
    // zero.
    const auto count = [] {
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM Actions"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    utility->logAction(QStringLiteral("Alone"), QString(), QString(), '0');
    QCOMPARE(count(), 1);
    {
        // The guard goes out of scope without a commit, so the row logged inside it is rolled back
        // along with the transaction.
        TransactionGuard dropped;
        QVERIFY(dropped.isActive());
        utility->logAction(QStringLiteral("Dropped"), QString(), QString(), '0');
    }
    QCOMPARE(count(), 1);
    {
        TransactionGuard kept;
        utility->logAction(QStringLiteral("Kept"), QString(), QString(), '0');
        QVERIFY(kept.commit());
    }
    QSqlQuery q(QStringLiteral("SELECT Action FROM Actions ORDER BY id"));
    QStringList actions;
    while (q.next())
        actions << q.value(0).toString();
    // Actions are stored in uppercase, and the dropped row leaves no gap in the `id` order.
    QCOMPARE(actions, (QStringList{QStringLiteral("ALONE"), QStringLiteral("KEPT")}));
    QVERIFY(MessageBox::history().isEmpty());
}

void TestUtilityDb::actionLog()
{
    // Every `Who` value ends in " : " and the uppercased host name.
    const QString host = QStringLiteral(" : ") + utility->hostName.toUpper();
    // A non-empty third argument becomes the `Who` text in place of the user; status `'3'` is
    // stored as "3".
    utility->logAction(QStringLiteral("Start up"), QString(), QStringLiteral("Host x"), '3');
    // With no user set, `Who` is "NOONE"; quotes and the newline in the info text survive, and the
    // text is uppercased.
    utility->logAction(QStringLiteral("Joe's void"), QStringLiteral("Old:'1' New:'2'\nnext"), QString(), '0');
    utility->currentUser = QStringLiteral("Mary");
    utility->logAction(QStringLiteral("A"), QString(), QString(), '2');
    // The waiter's name is used as `Who` even though `currentUser` is still Mary.
    utility->setWaiter(QStringLiteral("Tom"));
    utility->logAction(QStringLiteral("B"), QString(), QString(), '1');
    const QString plainHost = utility->hostName;
    // A long host name makes `Who` longer than the column takes: "HOST <host> : <HOST>" is cut to
    // its first 64 characters, as the expected row shows.
    utility->hostName = QStringLiteral("front-counter-till-02.example.lan");
    utility->logAction(QStringLiteral("Start up"), QString(), QStringLiteral("Host ") + utility->hostName,
                       '3');
    utility->hostName = plainHost;
    // With logging switched off, even a status `'3'` action is not stored; the fifth expected row
    // is the last one, and `q.next()` after the loop confirms it.
    utility->logActions = false;
    utility->logAction(QStringLiteral("C"), QString(), QString(), '3');

    QSqlQuery q(QStringLiteral("SELECT Action, Who, Info, Status, MyDate FROM Actions ORDER BY id"));
    const QList<QStringList> expected = {
        {QStringLiteral("START UP"), QStringLiteral("HOST X") + host, QString(), QStringLiteral("3")},
        {QStringLiteral("JOE'S VOID"), QStringLiteral("NOONE") + host,
         QStringLiteral("OLD:'1' NEW:'2'\nNEXT"), QStringLiteral("0")},
        {QStringLiteral("A"), QStringLiteral("MARY") + host, QString(), QStringLiteral("2")},
        {QStringLiteral("B"), QStringLiteral("TOM") + host, QString(), QStringLiteral("1")},
        {QStringLiteral("START UP"),
         QStringLiteral("HOST FRONT-COUNTER-TILL-02.EXAMPLE.LAN : FRONT-COUNTER-TILL-02.EXAMPLE.LAN")
             .left(64),
         QString(), QStringLiteral("3")},
    };
    for (const QStringList& row : expected) {
        QVERIFY(q.next());
        QCOMPARE((QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()}),
                 row);
        // Some drivers return `MyDate` as a `QDateTime` and others as text, so both forms are
        // turned into a time before comparing.
        const QDateTime when =
            q.value(4).typeId() == QMetaType::QDateTime
                ? q.value(4).toDateTime()
                : QDateTime::fromString(q.value(4).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Each row must have been stamped within two minutes of now.
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 120);
    }
    QVERIFY(!q.next());
    QVERIFY(MessageBox::history().isEmpty());
}

void TestUtilityDb::cashAccount()
{
    // Mary's cash account is 3, which is different from the default of 1 returned below.
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Personel (Name, SP, Code, CashAcc) VALUES (?,?,?,?)"),
                           {QStringLiteral("Mary"), QStringLiteral("MR"), QStringLiteral("1234"), 3}));
    // Nobody logged in: no row, so the argument stands.
    utility->setAccount(57);
    // With no user matched, 0 stays 0, and `cashAccount` falls back to 1.
    utility->setAccount(0);
    QCOMPARE(utility->account(), 0);
    QCOMPARE(utility->cashAccount(), 1);

    // A mixed-case name is found as it is stored.
    utility->currentUser = QStringLiteral("Mary");
    // The name is looked up as stored, so the mixed-case "Mary" matches her row.
    QCOMPARE(utility->cashAccount(), 3);
    // Values other than 0 and 1, such as -1 and 57, are kept as given.
    utility->setAccount(-1);
    QCOMPARE(utility->account(), -1);
    utility->setAccount(57);
    QCOMPARE(utility->account(), 57);
    // Once a user is matched, account 1 is replaced by her cash account, 3.
    utility->setAccount(1);
    QCOMPARE(utility->account(), 3);
    // After account 57, passing 0 also gives her cash account: 57 becomes 0, which becomes 3.
    utility->setAccount(57);
    utility->setAccount(0);
    QCOMPARE(utility->account(), 3);
    // A till already on account 1 stays there.
    utility->currentAccount = 1;
    utility->setAccount(0);
    QCOMPARE(utility->account(), 1);
    QVERIFY(MessageBox::history().isEmpty());
}

void TestUtilityDb::picturesRoundTrip()
{
    // Every pixel differs and alpha runs from 200 to 249, so any lost colour channel or lost alpha
    // would break the final comparison.
    QImage image(60, 40, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgba((x * 41 + y) & 0xff, (x ^ y) * 7 & 0xff, (y * 93) & 0xff, 200 + (x % 50)));
    }
    const QByteArray text = utility->imageToText(image, 32);
    // The text must hold backslash pairs and an `x`, so the column round-trips below show that
    // such characters are stored unchanged.
    QVERIFY(text.contains("\\\\"));
    QVERIFY(text.contains('x'));

    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?,?,?)"),
                               {QStringLiteral("P1"), QStringLiteral("Pic"), QString::fromLatin1(text)}));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Departments (Department, Image) VALUES (?,?)"),
                               {QStringLiteral("Drinks"), QString::fromLatin1(text)}));
    // The same text goes through the picture column of two different tables.
    for (const char* sql : {"SELECT Image FROM Images WHERE Code='P1'", "SELECT Image FROM Departments"}) {
        const QByteArray stored = TestDatabase::scalar(QString::fromLatin1(sql)).toByteArray();
        QCOMPARE(stored, text);
        // Passing 60 by 60 does not stretch the picture: it comes back at its own 60 by 40.
        const QImage back = utility->textToImage(stored, QString(), 60, 60);
        QCOMPARE(back.size(), QSize(60, 40));
        // After converting back to ARGB32 the picture must match pixel for pixel.
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), image);
    }
}

void TestUtilityDb::sqlErrorBox()
{
    QSqlQuery good(QStringLiteral("SELECT COUNT(*) FROM Login"));
    // A query that succeeded gives `false` and shows no box.
    QVERIFY(!utility->sqlError(good));
    QVERIFY(MessageBox::history().isEmpty());

    // A wait cursor is set first, so the check below shows that `sqlError` removes it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QSqlQuery bad;
    QVERIFY(!bad.exec(QStringLiteral("SELECT Nothing FROM NoSuchTable")));
    QVERIFY(utility->sqlError(bad));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(MessageBox::history().size(), 1);
    const MessageBox::Record box = MessageBox::history().at(0);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.caption, bad.lastError().driverText());
    // The caption carries the driver's text, and the body carries the database's text followed by
    // the failed statement on a new line.
    QCOMPARE(box.text, bad.lastError().databaseText() + QStringLiteral("\nSELECT Nothing FROM NoSuchTable"));
}

// A database that cannot store (a full disk, a read-only file, server or
// session) is said in plain words, once an action, not in the driver's.
void TestUtilityDb::refusedWriteSaidPlainly()
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    // These engine-specific statements make this session refuse writes, and the next ones allow
    // writes again.
    const QString readOnly = dialect.isSqlite() ? QStringLiteral("PRAGMA query_only=1")
                             : dialect.isMySql()
                                 ? QStringLiteral("SET SESSION TRANSACTION READ ONLY")
                                 : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    const QString writable = dialect.isSqlite() ? QStringLiteral("PRAGMA query_only=0")
                             : dialect.isMySql()
                                 ? QStringLiteral("SET SESSION TRANSACTION READ WRITE")
                                 : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE");
    QVERIFY(TestDatabase::exec(readOnly));
    // The query is returned together with the result, so its `lastError` can still be read after
    // `exec`.
    const auto refusedInsert = [] {
        QSqlQuery insert;
        const bool done = insert.exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('REFUSED')"));
        return std::make_pair(done, insert);
    };
    // Two actions of two refused writes each: the history grows by one per action, so the second
    // refusal in an action adds no box.
    for (int action = 0; action < 2; ++action) {
        for (int write = 0; write < 2; ++write) {
            auto [done, insert] = refusedInsert();
            QVERIFY(!done);
            QVERIFY2(dialect.storageRefused(insert.lastError()),
                     qPrintable(insert.lastError().nativeErrorCode()));
            QVERIFY(utility->sqlError(insert));
        }
        QCOMPARE(MessageBox::history().size(), action + 1);
        QCOMPARE(MessageBox::history().last().text, Utility::storageRefusedText());
        // Once events are processed, the next refusal counts as a new action and shows its box
        // again.
        QCoreApplication::processEvents(); // the action is over
    }
    // The session is made writable again so the later checks and teardown can write.
    QVERIFY(TestDatabase::exec(writable));

    // Other failures keep their own box.
    QSqlQuery missing;
    QVERIFY(!missing.exec(QStringLiteral("INSERT INTO NoSuchTable (Name) VALUES ('X')")));
    // A missing table is not treated as a refused write, so it keeps the driver's own message.
    QVERIFY(!dialect.storageRefused(missing.lastError()));
}

// A commit the database refuses (a key checked only then) goes to the
// error box as the failed commit it is, with the database's reason, said
// by the transaction itself and once.
void TestUtilityDb::failedCommitSaidWithItsError()
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    if (dialect.isMySql())
        QSKIP("MariaDB checks every key at its statement: no commit of its own is refused");
    if (dialect.isSqlite())
        QVERIFY(TestDatabase::exec(QStringLiteral("PRAGMA foreign_keys=ON")));
    QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE KeyParent (id INTEGER PRIMARY KEY)")));
    // The key is deferred, so the orphan insert succeeds and the key is checked only when the
    // transaction commits.
    QVERIFY(TestDatabase::exec(QStringLiteral(
        "CREATE TABLE KeyChild (parent INTEGER REFERENCES KeyParent (id) DEFERRABLE INITIALLY DEFERRED)")));
    {
        TransactionGuard transaction;
        QVERIFY(transaction.isActive());
        QVERIFY(SqlStatement::run(QStringLiteral("INSERT INTO KeyChild (parent) VALUES (1)")));
        QVERIFY(!transaction.commit());
    }
    if (dialect.isSqlite())
        QVERIFY(TestDatabase::exec(QStringLiteral("PRAGMA foreign_keys=OFF")));
    QCOMPARE(MessageBox::history().size(), 1);
    const QString text = MessageBox::history().first().text;
    // The text must end with the statement "COMMIT" on its own line, and at more than 10
    // characters it must carry some reason before it.
    QVERIFY2(text.endsWith(QLatin1String("\nCOMMIT")) && text.size() > 10, qPrintable(text));
    // The refused commit leaves no child row behind.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM KeyChild")).toInt(), 0);
}

// A read that runs longer than the answer limit (a second here) is cut by
// it and never sent again: it runs once on the server (each run moves a
// sequence, which no rollback takes back), the action fails after one
// limit, not two, and the box says that the server did not answer in
// time, not the driver's words. The next action connects again.
void TestUtilityDb::answerOutrunningTheLimitNotSentAgain()
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    if (dialect.isSqlite())
        QSKIP("SQLite has no server to wait for");
    // Without NOCACHE, a MariaDB sequence hands out cached blocks, and the other session's next
    // value would not follow on from this one.
    QVERIFY(TestDatabase::exec(dialect.isMySql() ? QStringLiteral("CREATE SEQUENCE runs NOCACHE")
                                                 : QStringLiteral("CREATE SEQUENCE runs")));
    const QString nextRun =
        dialect.isMySql() ? QStringLiteral("NEXTVAL(runs)") : QStringLiteral("nextval('runs')");
    // Sets a one-second answer limit; the reconnect below opens the session under it.
    SessionLimits::setForTests(1, 0, 0);
    QVERIFY(TillFixture::reconnectOn(QSqlDatabase::database(), m_fixture.info().engine.port));
    MessageBox::clearHistory();
    QCoreApplication::processEvents(); // what the set-up wrote is another action's

    const QString sleep = dialect.isMySql() ? QStringLiteral("SLEEP(3)") : QStringLiteral("pg_sleep(3)");
    // The three-second sleep runs past the one-second limit, so the statement returns no value.
    QVERIFY(!SqlStatement::scalar(QStringLiteral("SELECT ") + nextRun + QStringLiteral(", ") + sleep));
    QVERIFY(m_fixture.runElsewhere({}));
    // The other connection's value of 2 shows the first statement ran exactly once; a resend would
    // have moved the sequence to 3.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT ") + nextRun, {}, QStringLiteral("other")).toInt(),
             2);
    QCOMPARE(MessageBox::history().size(), 1);
    const QString said = MessageBox::history().first().text;
    QVERIFY2(
        said.startsWith(QLatin1String("The database server did not answer in time.\nThis was not done.")),
        qPrintable(said));
    // The timed-out state stays set for the rest of the action.
    QVERIFY(ConnectionKeeper::answerTimedOut());
    // The rest of the action fails at once, said no more (on a handle that
    // does not open the connection by itself).
    const QSqlDatabase closed = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    QVERIFY(!SqlStatement::scalar(QStringLiteral("SELECT 1"), {}, closed));
    QCOMPARE(MessageBox::history().size(), 1);

    QCoreApplication::processEvents(); // the action is over
    // After the action ends, the next statement connects again, and the timed-out state is
    // cleared.
    QCOMPARE(SqlStatement::scalar(QStringLiteral("SELECT 7")).value_or(QVariant()).toInt(), 7);
    QVERIFY(!ConnectionKeeper::answerTimedOut());
    QCOMPARE(MessageBox::history().size(), 1);
}

void TestUtilityDb::dialectStatements()
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    // The dialect read from the open database matches the one chosen in the settings.
    QCOMPARE(dialect.kind(), SqlDialect::fromSettings().kind());

    // New keys come from this session, even after another till inserted.
    QSqlDatabase other = m_fixture.openSecondConnection(QStringLiteral("other"));
    QSqlQuery insert;
    // `returningKey` extends the insert so that `newKey` can read this query's own key; the other
    // connection's insert afterwards does not change it, as the lookup shows.
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)") +
                           dialect.returningKey(QStringLiteral("AccountNumber"))));
    insert.addBindValue(QStringLiteral("MINE"));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    const int mine = dialect.newKey(insert).toInt();
    QSqlQuery theirs(other);
    QVERIFY(theirs.exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('THEIRS')")));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {mine})
                 .toString(),
             QStringLiteral("MINE"));

    // Upsert: insert, then update the same key.
    const QString upsert = dialect.upsert(
        QStringLiteral("Images"), {QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Image")},
        {QStringLiteral("Code")});
    // Both runs use the key "K": the first inserts and the second updates, so one row remains,
    // labelled "second".
    for (const QString& label : {QStringLiteral("first"), QStringLiteral("second")})
        QVERIFY(TestDatabase::exec(upsert, {QStringLiteral("K"), label, QStringLiteral("")}));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Images")).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Label FROM Images")).toString(),
             QStringLiteral("second"));
    // Several rows at once: one replaced, one new.
    const QString upsertTwo = dialect.upsert(
        QStringLiteral("Images"), {QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Image")},
        {QStringLiteral("Code")}, 2);
    QVERIFY(TestDatabase::exec(upsertTwo, {QStringLiteral("K"), QStringLiteral("third"), QStringLiteral(""),
                                           QStringLiteral("L"), QStringLiteral("new"), QStringLiteral("")}));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Label FROM Images WHERE Code='K'")).toString(),
             QStringLiteral("third"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Label FROM Images WHERE Code='L'")).toString(),
             QStringLiteral("new"));

    // A day range catches rows with a time of day, and not the next day.
    utility->logAction(QStringLiteral("today"), QString(), QString(), '0');
    const QDate today = QDate::currentDate();
    const QString range = QStringLiteral("SELECT COUNT(*) FROM Actions WHERE ") +
                          SqlDialect::dateRange(QStringLiteral("MyDate"));
    // The start and end of today catch the action just stamped with a time of day; tomorrow's
    // range catches none.
    QCOMPARE(
        TestDatabase::scalar(range, {SqlDialect::rangeStart(today), SqlDialect::rangeEnd(today)}).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(
                 range, {SqlDialect::rangeStart(today.addDays(1)), SqlDialect::rangeEnd(today.addDays(1))})
                 .toInt(),
             0);

    // Money written with fixed decimals and read back in the C locale.
    utility->setLocale(QStringLiteral("de_DE"));
    // `SqlNumber::rate` is written straight into the SQL text while the locale is German, and the
    // value must still read back as 0.155.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE SysInfo SET Tax1=") + SqlNumber::rate(0.155)));
    QCOMPARE(SqlNumber::toDouble(TestDatabase::scalar(QStringLiteral("SELECT Tax1 FROM SysInfo"))), 0.155);
    // Sets the default locale back to C for the checks that follow.
    QLocale::setDefault(QLocale::c());

    // A transaction left without commit leaves nothing behind.
    {
        TransactionGuard guard;
        QVERIFY(guard.isActive());
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES ('x','y')")));
    }
    // The guard left scope without a commit, so the insert was rolled back.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 0);
    {
        TransactionGuard guard;
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES ('x','y')")));
        QVERIFY(guard.commit());
    }
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 1);

    // One of two equal rows of a table without a key goes; none of another name.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES ('x','z')")));
    // `equalsExactly` compares names exactly, so "X" removes nothing, while "x" removes just one
    // of the two rows named x (with hosts y and z).
    const QString deleteOne = dialect.deleteOne(QStringLiteral("Login"), dialect.equalsExactly("Name"));
    QVERIFY(TestDatabase::exec(deleteOne, {QStringLiteral("X")}));
    QVERIFY(TestDatabase::exec(deleteOne, {QStringLiteral("x")}));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='x'")).toInt(), 1);
}

QTEST_MAIN(TestUtilityDb)
#include "tst_utilitydb.moc"
