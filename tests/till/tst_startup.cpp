/*
 * Runs the whole Startup sequence against real SQLite, MySQL and PostgreSQL databases. It then
 * checks what the sequence leaves behind: the return code, the cleared globals, the message boxes
 * shown and the rows written to the Actions table. createDatabase() builds a database through the
 * fixture on the kSetup connection and writes the native settings the till reads at start. Timers
 * started before run() stand in for the user: they answer the login keypad and close the window.
 * After run() the test reads Actions through kSetup, and cleanup() drops any database that was
 * made.
 */
#include "StandInWindow.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/db/SqlDialect.h"
#include "core/widgets/NumEntry.h"
#include "till/Startup.h"
#include "till/Utility.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostInfo>
#include <QPointer>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleFactory>
#include <QTimer>
#include <QtTest>

// The whole start-up and shut-down of the till against real databases:
// settings, splash, database from the settings, site settings, the main
// window, the first login, the "Start up" and "Shut Down" rows.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runsAndShutsDown_data();
    void runsAndShutsDown();
    void failures_data();
    void failures();
    void sessionTakenOverEndsTheTill();
    void firstStartWithEmptyStore();

private:
    TestStep createDatabase(const QString& engineName);
    QList<QStringList> actionRows();
    void setSetting(const QString& key, const QVariant& value);

    // Holds the SQLite file and the 'gone.db' path used by the missing-file case, for the whole
    // test case.
    QTemporaryDir m_dir;
    // Filled by createDatabase() and passed to TestDatabase::drop() in cleanup().
    TestDatabaseInfo m_info;
    // True only when createDatabase() succeeded, so cleanup() drops a database only if one was
    // made. init() resets it.
    bool m_created = false;
};

namespace {

// The test's own connection name, kept apart from the till's default connection. It lets the test
// read and change the database while the till runs and after the till has closed its connection.
const QString kSetup = QStringLiteral("setup");

// Closes the main window once a user is logged in and no dialog is open.
void closeWindowAfterLogin()
{
    // The timer has no parent and deletes itself with deleteLater() once it has closed the window.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        // Waits while the globals do not exist yet, while currentUser still reads 'noone', or
        // while a modal dialog such as the keypad is open.
        if (!utility || !salesWindow || utility->currentUser == QLatin1String("noone") ||
            QApplication::activeModalWidget())
            return;
        timer->stop();
        timer->deleteLater();
        salesWindow->close();
    });
    timer->start();
}

} // namespace

void TestStartup::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestStartup::init()
{
    // Every test starts from an empty settings store, which firstStartWithEmptyStore depends on.
    TestEnvironment::clearSettings();
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    // Reset so that a test which never creates a database does not drop the previous test's
    // database.
    m_created = false;
}

void TestStartup::cleanup()
{
    // Boxes are auto-answered and never seen on screen, so on failure their captions and texts are
    // printed to explain it.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    MessageBox::resetTestHooks();
    // The empty handler replaces the one sessionTakenOverEndsTheTill installs, whose captured
    // reference to a local would otherwise dangle.
    TillWindow::setSessionLostHandler({});
    QSqlDatabase::removeDatabase(kSetup);
    if (m_created)
        TestDatabase::drop(m_info);
}

void TestStartup::setSetting(const QString& key, const QVariant& value)
{
    // Writes straight into the native store the till reads, with keys that have no leading slash.
    // sync() makes the value visible to the Settings object that Startup creates.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                  QStringLiteral("Brovanel"));
    raw.setValue(key, value);
    raw.sync();
}

TestStep TestStartup::createDatabase(const QString& engineName)
{
    const TestStep step = TillFixture::createDatabase(engineName, m_dir.path(), kSetup, &m_info);
    m_created = step.ok;
    if (!m_created)
        return step;
    // Action logging is turned on so the START UP, LOGIN and SHUT DOWN rows get written. The
    // install folder set here is checked unchanged after the run.
    setSetting(QStringLiteral("Global/LogActions"), true);
    setSetting(QStringLiteral("Global/InstallDir"), qEnvironmentVariable("BROVANEL_SOURCE_DIR"));
    return step;
}

QList<QStringList> TestStartup::actionRows()
{
    QList<QStringList> rows;
    QSqlDatabase db = QSqlDatabase::database(kSetup);
    QSqlQuery q(db);
    // If the query fails, for example because the table is absent, a warning is printed and an
    // empty list comes back.
    if (!q.exec(QStringLiteral("SELECT Action, Who, Info, Status FROM Actions ORDER BY id")))
        qWarning("%s", qPrintable(q.lastError().text()));
    while (q.next())
        rows.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

void TestStartup::runsAndShutsDown_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("server"); // empty: the test server's address
    // One row per engine, each at the test server's own address.
    for (const char* engine : {"sqlite", "mysql", "pgsql"})
        QTest::addRow("%s", engine) << QString::fromLatin1(engine) << QString();
    // The test servers listen on a port of 127.0.0.1 only: "localhost" with
    // that port set must reach it, not MariaDB's local socket.
    QTest::newRow("mysql at localhost") << "mysql"
                                        << "localhost";
    QTest::newRow("pgsql at localhost") << "pgsql"
                                        << "localhost";
}

void TestStartup::runsAndShutsDown()
{
    QFETCH(QString, engineName);
    QFETCH(QString, server);
    TEST_REQUIRE(createDatabase(engineName));
    if (!server.isEmpty())
        setSetting(QStringLiteral("Global/DBServer"), server);

    // sinceShown starts when the window factory runs. keypadAfterMs stays -1 until the login
    // keypad is first seen.
    QElapsedTimer sinceShown;
    qint64 keypadAfterMs = -1;
    bool splashGoneAtLogin = false;
    auto* watch = new QTimer(this);
    watch->setInterval(10);
    // Every 10 ms this looks for the login keypad as the active modal widget. The keypadAfterMs
    // guard makes it act only on the first sighting.
    connect(watch, &QTimer::timeout, this, [&] {
        auto* pad = qobject_cast<NumEntry*>(QApplication::activeModalWidget());
        if (!pad || keypadAfterMs >= 0)
            return;
        keypadAfterMs = sinceShown.elapsed();
        splashGoneAtLogin = true;
        // Login must not appear while any top-level widget still has the splash's object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            splashGoneAtLogin = splashGoneAtLogin && w->objectName() != QLatin1String("Brovanel");
        // Types the code into the keypad so the login completes, after which
        // closeWindowAfterLogin() ends the run.
        TillFixture::answerKeypad(QStringLiteral("wyb"));
    });
    watch->start();
    closeWindowAfterLogin();

    bool madeWithUtility = false;
    bool styleKnown = false;
    // The factory runs once the site settings are loaded. It records whether utility already holds
    // the site's first address line and whether styleName names an installed style.
    Startup startup([&] {
        madeWithUtility = utility && utility->aline1 == QLatin1String("Tasty Brovanel");
        styleKnown = QStyleFactory::keys().contains(styleName, Qt::CaseInsensitive);
        sinceShown.start();
        return new StandInWindow;
    });
    const int result = startup.run();
    // The watcher's lambda captures locals by reference, so it is deleted before they go out of
    // scope.
    delete watch;

    QCOMPARE(result, 0);
    QVERIFY(madeWithUtility);
    QVERIFY2(styleKnown, qPrintable(styleName)); // log-out can put it back
    // The keypad may appear no sooner than Startup::SplashMinimumMs after the window factory ran.
    QVERIFY(keypadAfterMs >= Startup::SplashMinimumMs);
    QVERIFY(splashGoneAtLogin);
    // Shut-down must clear every global and remove the default connection.
    QVERIFY(!utility && !settings && !salesWindow && !translator);
    QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(QSqlDatabase::defaultConnection)));
    QVERIFY(MessageBox::history().isEmpty());

    const QString host = QHostInfo::localHostName();
    const QList<QStringList> rows = actionRows();
    // There must be exactly three rows: START UP, LOGIN, SHUT DOWN. The START UP row's Who starts
    // with 'HOST ', the upper-cased host name and ' : ', and its Info is empty. Both it and the
    // SHUT DOWN row have Status '3'.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).at(0), QStringLiteral("START UP"));
    QVERIFY2(rows.at(0).at(1).startsWith(QStringLiteral("HOST ") + host.toUpper() + QStringLiteral(" : ")),
             qPrintable(rows.at(0).at(1)));
    QCOMPARE(rows.at(0).at(2), QString());
    QCOMPARE(rows.at(0).at(3), QStringLiteral("3"));
    QCOMPARE(rows.at(1).at(0), QStringLiteral("LOGIN"));
    QCOMPARE(rows.at(2).at(0), QStringLiteral("SHUT DOWN"));
    QCOMPARE(rows.at(2).at(3), QStringLiteral("3"));

    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                  QStringLiteral("Brovanel"));
    // The run must not change the install folder that createDatabase() wrote.
    QCOMPARE(raw.value(QStringLiteral("Global/InstallDir")).toString(),
             qEnvironmentVariable("BROVANEL_SOURCE_DIR"));
}

void TestStartup::failures_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("breakWith"); // what goes wrong
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    // result is what Startup::run() returns: -1 when start-up fails before the site table is read,
    // and 1 when the database opens but SysInfo is missing. message is a part of the single box's
    // text.
    QTest::newRow("no such driver") << "QTDS7"
                                    << "" << -1 << "Could not load the  database driver QTDS7";
    QTest::newRow("unknown driver") << "QFOO"
                                    << "" << -1 << "Could not load the  database driver QFOO";
    QTest::newRow("missing sqlite file") << "QSQLITE"
                                         << "file" << -1 << "does not exist";
    QTest::newRow("no site table") << "QSQLITE3"
                                   << "table" << 1 << "SysInfo";
    // A connection refused: the till's own words, then why in plain words.
    QTest::newRow("wrong password") << "QPSQL7"
                                    << "password" << -1 << "\n\nThe server refused the login of the user \"u";
    QTest::newRow("mysql wrong password")
        << "QMYSQL3"
        << "password" << -1 << "\n\nThe server refused the login of the user \"u";
    QTest::newRow("nothing at the port")
        << "QMYSQL3"
        << "port" << -1 << "\n\nNo database server answers at localhost, port 1: it is not running there";
    QTest::newRow("pgsql nothing at the port")
        << "QPSQL7"
        << "port" << -1 << "\n\nNo database server answers at localhost, port 1: it is not running there";
    QTest::newRow("no such database")
        << "QPSQL7"
        << "database" << -1 << "\n\nThe database \"nosuchbrovanel\" does not exist on that server.";
}

void TestStartup::failures()
{
    QFETCH(QString, driver);
    QFETCH(QString, breakWith);
    QFETCH(int, result);
    QFETCH(QString, message);

    // The row's driver picks which database is built: QPSQL7 builds PostgreSQL, QMYSQL3 builds
    // MySQL, and every other driver, known or not, builds SQLite. The driver setting then
    // overwrites the one createDatabase() wrote.
    const QString engineName = driver == QLatin1String("QPSQL7")    ? QStringLiteral("pgsql")
                               : driver == QLatin1String("QMYSQL3") ? QStringLiteral("mysql")
                                                                    : QStringLiteral("sqlite");
    TEST_REQUIRE(createDatabase(engineName));
    setSetting(QStringLiteral("Global/DBDriver"), driver);
    // Points the SQLite file at a path that does not exist; the last check confirms the till did
    // not create it.
    if (breakWith == QLatin1String("file"))
        setSetting(QStringLiteral("Global/DBName"), m_dir.filePath(QStringLiteral("gone.db")));
    if (breakWith == QLatin1String("password"))
        setSetting(QStringLiteral("Global/DBPassword"), QStringLiteral("not-the-password"));
    if (breakWith == QLatin1String("port")) {
        setSetting(QStringLiteral("Global/DBServer"), QStringLiteral("localhost"));
        setSetting(QStringLiteral("Global/DBPport"), 1); // nobody listens
    }
    if (breakWith == QLatin1String("database"))
        setSetting(QStringLiteral("Global/DBName"), QStringLiteral("nosuchbrovanel"));
    if (breakWith == QLatin1String("table")) {
        // SysInfo is dropped through the test's connection, so the database opens but the site
        // settings cannot be read.
        QSqlQuery drop(QSqlDatabase::database(kSetup));
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE SysInfo")));
    }

    bool windowMade = false;
    Startup startup([&] {
        windowMade = true;
        return new StandInWindow;
    });
    QCOMPARE(startup.run(), result);
    // No failure may reach the window factory. Each one must leave the globals cleared and show
    // exactly one box.
    QVERIFY(!windowMade);
    QVERIFY(!utility && !settings && !salesWindow && !translator);
    QCOMPARE(MessageBox::history().size(), 1);
    const QString shown = MessageBox::history().at(0).text;
    QVERIFY2(shown.contains(message), qPrintable(shown));
    if (message.startsWith(QLatin1String("\n\n"))) { // the till's own words come first, then only plain ones
        QVERIFY2(shown.startsWith(QStringLiteral("Brovanel could not connect to its database.") + message),
                 qPrintable(shown));
        // None of the driver's own wording may appear in the box.
        for (const char* driverWords :
             {"QMYSQL", "QPSQL", "Unable to connect", "Can't connect", "Access denied",
              "authentication failed", "Connection refused", "(115)"})
            QVERIFY2(!shown.contains(QLatin1String(driverWords)), qPrintable(shown));
    }
    // The wrong password must never be echoed back.
    QVERIFY(!shown.contains(QLatin1String("not-the-password")));
    if (result == -1)
        QCOMPARE(MessageBox::history().at(0).caption, QStringLiteral("Brovanel"));
    // A failed start writes no Actions rows at all.
    QVERIFY(actionRows().isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("gone.db"))));
}

void TestStartup::sessionTakenOverEndsTheTill()
{
    TEST_REQUIRE(createDatabase(QStringLiteral("sqlite")));
    QSqlQuery add(QSqlDatabase::database(kSetup));
    // A personnel row whose code 1234 is the one answerKeypad types below.
    QVERIFY(add.exec(QStringLiteral("INSERT INTO Personel (Name, SP, Code) VALUES ('Mary','MR','1234')")));

    // Once Mary is in, another till takes her session over.
    bool lost = false;
    // The handler stands in for the till's reaction to a lost session: it records the loss and
    // closes the window so that run() returns.
    TillWindow::setSessionLostHandler([&lost] {
        lost = true;
        salesWindow->close();
    });
    auto* takeOver = new QTimer(this);
    takeOver->setInterval(20);
    // Once the user is logged in, every Login row is moved to another host, and the till must
    // notice this as a take-over.
    connect(takeOver, &QTimer::timeout, this, [takeOver] {
        if (!utility || utility->currentUser != QLatin1String("Mary"))
            return;
        takeOver->stop();
        QSqlQuery q(QSqlDatabase::database(kSetup));
        q.exec(QStringLiteral("UPDATE Login SET Host='till-b'"));
    });
    takeOver->start();
    TillFixture::answerKeypad(QStringLiteral("1234"));

    Startup startup([] { return new StandInWindow; });
    QCOMPARE(startup.run(), 0);
    delete takeOver;
    QVERIFY(lost);
    const QList<QStringList> rows = actionRows();
    QCOMPARE(rows.size(), 2); // start-up and login; no shut-down row
    QCOMPARE(rows.last().at(0), QStringLiteral("LOGIN"));
}

void TestStartup::firstStartWithEmptyStore()
{
    // No settings at all: MySQL on this machine with the built-in user, which
    // is not there; the install folder is written all the same.
    Startup startup([] { return new StandInWindow; });
    // With the store empty the built-in MySQL user cannot connect, so run() returns -1 after one
    // critical box. The install folder is still written, from defaultInstallDir(), but no driver
    // setting is.
    QCOMPARE(startup.run(), -1);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).icon, QMessageBox::Critical);
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                  QStringLiteral("Brovanel"));
    QCOMPARE(raw.value(QStringLiteral("Global/InstallDir")).toString(), defaultInstallDir());
    QVERIFY(!raw.contains(QStringLiteral("Global/DBDriver")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
