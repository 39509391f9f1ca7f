/*
 * Tests login through the real keypad on each configured engine: who may log in, which codes are
 * refused, and the rule that a user holds one session, kept in the Login table, across tills. In
 * init() each test row gets a fresh database from TillFixture, message boxes answered
 * automatically and two users added. cleanup() dumps the message boxes and the action log when a
 * test failed, then tears the fixture down. Keypad answers are set up before utility->login() is
 * called, because login blocks in the modal keypad.
 */
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/db/Rights.h"
#include "core/db/SessionLookup.h"
#include "core/db/SqlDialect.h"
#include "core/widgets/NumEntry.h"
#include "till/Utility.h"

#include <QApplication>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <thread>

// Login through the real keypad and the one-session rule between tills,
// on every engine. "Till B" is a second connection with another host name.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void adminAndUsers_data() { TillFixture::addEngineRows(); }
    void adminAndUsers();
    void refusedCodes_data() { TillFixture::addEngineRows(); }
    void refusedCodes();
    void lookalikesAreStrangers_data() { TillFixture::addEngineRows(); }
    void lookalikesAreStrangers();
    void userOnAnotherTill_data() { TillFixture::addEngineRows(); }
    void userOnAnotherTill();
    void staleSessionRecovered_data() { TillFixture::addEngineRows(); }
    void staleSessionRecovered();
    void twoTillsAtOnce_data() { TillFixture::addEngineRows(); }
    void twoTillsAtOnce();

private:
    void addUsers();
    bool loginWith(const QString& code);
    int loginRows(const QString& name);
    QString lastActionInfo();

    TillFixture m_fixture;
};

void TestLogin::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestLogin::init()
{
    // The engine comes from the row that addEngineRows added; TEST_REQUIRE skips the row when that
    // engine's server is absent.
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    // Mary has code 1234 and cash account 3; D'Arcy has code 555 and cash account 1, and the
    // apostrophe in her name exercises quoting through login.
    addUsers();
}

void TestLogin::cleanup()
{
    // The dump runs only on failure, so that passing runs stay quiet.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
        QSqlQuery q(QStringLiteral("SELECT Action, Who, Info, Status FROM Actions"));
        while (q.next())
            qWarning("action: %s | %s | %s | %s", qPrintable(q.value(0).toString()),
                     qPrintable(q.value(1).toString()), qPrintable(q.value(2).toString()),
                     qPrintable(q.value(3).toString()));
    }
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestLogin::addUsers()
{
    const char* sql = "INSERT INTO Personel (Name, SP, Code, CashAcc) VALUES (?,?,?,?)";
    QVERIFY(TestDatabase::exec(QString::fromLatin1(sql),
                               {QStringLiteral("Mary"), QStringLiteral("MR"), QStringLiteral("1234"), 3}));
    QVERIFY(TestDatabase::exec(QString::fromLatin1(sql),
                               {QStringLiteral("D'Arcy"), QStringLiteral("DA"), QStringLiteral("555"), 1}));
}

bool TestLogin::loginWith(const QString& code)
{
    // The answer must be arranged first, since login() opens the modal keypad and returns only
    // once the keypad closes.
    TillFixture::answerKeypad(code);
    return utility->login();
}

int TestLogin::loginRows(const QString& name)
{
    return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name=?"), {name}).toInt();
}

QString TestLogin::lastActionInfo()
{
    // The newest row comes first, so the value read is the last action logged.
    return TestDatabase::scalar(QStringLiteral("SELECT Info FROM Actions ORDER BY id DESC")).toString();
}

void TestLogin::adminAndUsers()
{
    // Admin: any number of tills, no session row, no settings written.
    QVERIFY(loginWith(QStringLiteral("wyb")));
    // wyb is Admin's code. Admin gets no Login row and no initials in settings, and the second
    // login shows that Admin may log in again while already logged in.
    QCOMPARE(utility->currentUser, QStringLiteral("Admin"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 0);
    QVERIFY(!settings->hasEntry(QStringLiteral("/Volatile/Initials")));
    QVERIFY(loginWith(QStringLiteral("wyb")));
    QCOMPARE(utility->checkSession(), Utility::Session::Valid);
    // Who names Admin with the host in upper case; the count of 2 shows that both logins above
    // were logged.
    const QString who = QStringLiteral("ADMIN : ") + utility->hostName.toUpper();
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGIN' AND Who=? AND Status='0'"),
                 {who})
                 .toInt(),
             2);

    // A user with an apostrophe, typed on the keypad's digit buttons.
    auto* timer = new QTimer(this);
    // The timer polls every 10 ms until the keypad is the active modal widget, then stops itself
    // and clicks 5, 5, 5 and pushButton11. The code therefore goes through the keypad's own
    // buttons rather than its line edit.
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [timer] {
        auto* pad = qobject_cast<NumEntry*>(QApplication::activeModalWidget());
        if (!pad)
            return;
        timer->stop();
        for (int digit : {5, 5, 5})
            pad->digitButtons[digit]->click();
        pad->pushButton11->click();
    });
    timer->start();
    QVERIFY(utility->login());
    QCOMPARE(utility->currentUser, QStringLiteral("D'Arcy"));
    QCOMPARE(loginRows(QStringLiteral("D'Arcy")), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Host FROM Login")).toString(), utility->hostName);
    QCOMPARE(settings->readEntry(QStringLiteral("/Volatile/Initials")), QStringLiteral("DA"));
    // D'Arcy's cash account 1 is written to settings as CASH, under a key that carries her name
    // with its apostrophe.
    QCOMPARE(settings->readEntry(QStringLiteral("/Personal/CashAcc/D'Arcy")), QStringLiteral("CASH"));
    QCOMPARE(utility->checkSession(), Utility::Session::Valid);

    // Log-out removes exactly that session; the upkeep then sees it gone.
    QVERIFY(utility->endSession());
    QCOMPARE(loginRows(QStringLiteral("D'Arcy")), 0);
    QCOMPARE(utility->checkSession(), Utility::Session::Lost);
    QVERIFY(MessageBox::history().isEmpty());
}

void TestLogin::refusedCodes()
{
    const int people = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt();

    // Keypad closed without a code.
    TillFixture::answerKeypad(QString(), false);
    QVERIFY(!utility->login());
    QCOMPARE(utility->currentUser, QStringLiteral("noone"));
    QCOMPARE(lastActionInfo(), QStringLiteral("CANCEL OR BLANK ID"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Who FROM Actions ORDER BY id DESC")).toString(),
             QStringLiteral("FAILED : ") + utility->hostName.toUpper());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Status FROM Actions ORDER BY id DESC")).toString(),
             QStringLiteral("2"));

    // Closing the keypad after typing still logs in with what was typed.
    TillFixture::answerKeypad(QStringLiteral("1234"), false);
    QVERIFY(utility->login());
    QCOMPARE(utility->currentUser, QStringLiteral("Mary"));
    QVERIFY(utility->endSession());

    const int actions = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    // These are quote-breaking codes plus one plain unknown code. Each must fail, and Personel
    // must keep its row count, so no code text changes the SQL that runs.
    const QStringList hostile = {QStringLiteral("' OR ''='"), QStringLiteral("1' OR '1'='1"),
                                 QStringLiteral("wyb' --"), QStringLiteral("x'; DELETE FROM Personel; --"),
                                 QStringLiteral("9999")};
    for (const QString& code : hostile) {
        QVERIFY2(!loginWith(code), qPrintable(code));
        QCOMPARE(utility->currentUser, QStringLiteral("noone"));
    }
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt(), people);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 0);
    // Unknown codes leave no trace: no message, and the code is never logged.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), actions);
    // 1234 is Mary's code from the successful login above, so even a good code must not reach the
    // log's Info.
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info LIKE '%1234%'")).toInt(),
        0);
    QVERIFY(MessageBox::history().isEmpty());
}

void TestLogin::lookalikesAreStrangers()
{
    // MariaDB's default collation takes each of these for "wyb" (Admin's code).
    for (const QString& code : {QStringLiteral("WYB"),
                                QString::fromUtf8("w\xc3\xbf"
                                                  "b"),
                                QStringLiteral("wyb ")}) {
        // Each lookalike must fail on every engine: case, accents and trailing spaces all count in
        // the code match.
        QVERIFY2(!loginWith(code), qPrintable(code));
        QCOMPARE(utility->currentUser, QStringLiteral("noone"));
    }
    // Nor is "mary" Mary: not her cash account, rights or session.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES (?,?)"),
                               {QStringLiteral("Mary"), QStringLiteral("elsewhere")}));
    // The current user is set directly to a case variant, with no login, to test the lookups that
    // key on the name.
    utility->currentUser = QStringLiteral("mary");
    // The result is 1 rather than Mary's 3, so the lookup did not match her row.
    QCOMPARE(utility->cashAccount(), 1);
    // Rights exist for the variant but lack Reports, which Mary's own rights have.
    const std::optional<Rights> rights = Rights::read(QStringLiteral("MARY "));
    QVERIFY(rights.has_value());
    QVERIFY(!rights->has(Right::Reports));
    QVERIFY(Rights::read(QStringLiteral("Mary"))->has(Right::Reports));
    std::optional<SessionLookup::Row> session;
    // find succeeds as a query but returns no row for MARY, and removing "mary" leaves Mary's row
    // in place.
    QVERIFY(SessionLookup::find(QStringLiteral("MARY"), &session));
    QVERIFY(!session.has_value());
    QVERIFY(SessionLookup::remove(QStringLiteral("mary")));
    QCOMPARE(loginRows(QStringLiteral("Mary")), 1);
    // Reset so the test leaves nobody logged in.
    utility->currentUser = QStringLiteral("noone");
}

void TestLogin::userOnAnotherTill()
{
    // Till B writes through its own connection, as another till would.
    QSqlDatabase tillB = m_fixture.openSecondConnection(QStringLiteral("tillB"));
    QSqlQuery insert(tillB);
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES ('Mary','till-b')")));

    QVERIFY(!loginWith(QStringLiteral("1234")));
    QCOMPARE(utility->currentUser, QStringLiteral("noone"));
    // Exactly one error box, naming the other till's host as stored; the action log keeps the same
    // text in upper case.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).caption, QStringLiteral("Brovanel Error"));
    QCOMPARE(MessageBox::history().at(0).text, QStringLiteral("Mary currently running on to till-b"));
    QCOMPARE(lastActionInfo(), QStringLiteral("MARY CURRENTLY RUNNING ON TO TILL-B"));
    QCOMPARE(loginRows(QStringLiteral("Mary")), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Host FROM Login")).toString(),
             QStringLiteral("till-b"));

    // Admin is not held by the rule.
    QVERIFY(loginWith(QStringLiteral("wyb")));

    // When till B logs Mary out, she may log in here; if till B then takes
    // the session over, this till's upkeep sees the session lost.
    QVERIFY(insert.exec(QStringLiteral("DELETE FROM Login")));
    QVERIFY(loginWith(QStringLiteral("1234")));
    QCOMPARE(utility->checkSession(), Utility::Session::Valid);
    // A row that names another host counts as lost, just as a missing row does.
    QVERIFY(insert.exec(QStringLiteral("UPDATE Login SET Host='till-b'")));
    QCOMPARE(utility->checkSession(), Utility::Session::Lost);
}

void TestLogin::staleSessionRecovered()
{
    // Both rows are left on this till's own host, as a till that stopped without logging out would
    // leave them.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES (?,?)"),
                               {QStringLiteral("Mary"), utility->hostName}));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES (?,?)"),
                               {QStringLiteral("D'Arcy"), utility->hostName}));

    // The next box is answered by button index; declining keeps the stale row and refuses the
    // login.
    MessageBox::setNextAnswer(1); // "&No"
    QVERIFY(!loginWith(QStringLiteral("1234")));
    QCOMPARE(MessageBox::history().last().buttons,
             QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    QVERIFY(MessageBox::history().last().text.contains(
        QStringLiteral("Mary is currently shown as running on this terminal")));
    QCOMPARE(loginRows(QStringLiteral("Mary")), 1);

    MessageBox::clearHistory();
    MessageBox::setNextAnswer(0); // "&Yes"
    QVERIFY(loginWith(QStringLiteral("1234")));
    QCOMPARE(utility->currentUser, QStringLiteral("Mary"));
    // There are two boxes: the question, answered Yes, and then the notice that the old session
    // was cleared.
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(MessageBox::history().at(1).text, QStringLiteral("Old session for Mary cleared"));
    QCOMPARE(loginRows(QStringLiteral("Mary")), 1);
    QCOMPARE(loginRows(QStringLiteral("D'Arcy")), 1); // only the user's own row was cleared
}

void TestLogin::twoTillsAtOnce()
{
    // Till B claims Mary's session while this till is between its check and
    // its insert: this till must wait for B, see B's row, and refuse.
    const QSqlDatabase here = QSqlDatabase::database();
    // The details are copied because the thread must open its own connection; Qt ties each
    // connection to the thread that made it.
    const QString driver = here.driverName();
    const QString host = here.hostName();
    const int port = here.port();
    const QString database = here.databaseName();
    const QString user = here.userName();
    const QString password = here.password();

    // Released once till B holds the lock and has inserted, or has failed, so that the login below
    // starts while B still holds the lock.
    QSemaphore locked;
    QString failure;
    std::thread tillB([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, QStringLiteral("tillB"));
            db.setHostName(host);
            db.setPort(port);
            db.setDatabaseName(database);
            db.setUserName(user);
            db.setPassword(password);
            if (!db.open()) {
                failure = db.lastError().text();
                locked.release();
                return;
            }
            const SqlDialect dialect = SqlDialect::fromDatabase(db);
            QSqlQuery q(db);
            if (!dialect.lockForWrite(q, QStringLiteral("Login")) ||
                !q.exec(QStringLiteral("INSERT INTO Login (Name,Host) VALUES ('Mary','till-b')")))
                failure = q.lastError().text();
            locked.release();
            // The lock is held for 700 ms, long enough for this till's login to reach the table
            // and wait on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            QSqlQuery unlock(db);
            dialect.unlock(unlock, true);
            db.close();
        }
        // Removed after the block has destroyed the handle, and on the same thread that added the
        // connection.
        QSqlDatabase::removeDatabase(QStringLiteral("tillB"));
    });
    locked.acquire();
    // The login is skipped if till B failed, so the test never waits on a lock that was never
    // taken.
    const bool loggedIn = failure.isEmpty() && loginWith(QStringLiteral("1234"));
    // The thread is joined before any check, because a failing check returns from the test, and
    // destroying a joinable std::thread ends the program.
    tillB.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QVERIFY(!loggedIn);
    QCOMPARE(utility->currentUser, QStringLiteral("noone"));
    QCOMPARE(loginRows(QStringLiteral("Mary")), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Host FROM Login")).toString(),
             QStringLiteral("till-b"));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).text, QStringLiteral("Mary currently running on to till-b"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
