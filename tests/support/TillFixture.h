#pragma once

#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "till/TillWindow.h"

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// A till for one test, in layers:
//   engine rows   addEngineRows() gives a _data() row per engine;
//   database      an isolated, emptied settings store and a fresh database
//                 on the engine (the installer's own schema and first rows)
//                 as the default connection, its connection settings written;
//   services      the settings object and the Utility object with the site
//                 loaded (the globals `settings` and `utility`);
//   window        TillWindowFixture<W> adds the main window.
// Set-up steps give a TestStep for TEST_REQUIRE, which skips a test on an
// engine whose server is not there (unless the servers are required).
class TillFixture
{
public:
    TillFixture() = default;
    ~TillFixture();
    TillFixture(const TillFixture&) = delete;
    TillFixture& operator=(const TillFixture&) = delete;

    // Once per test program, before any settings object exists (set-up
    // does it too).
    static void isolateSettingsOnce();
    static void addEngineRows();

    // The database layer alone, for tests that start the till themselves:
    // a database on `engineName` under `connectionName` in `folder`, and
    // its connection settings.
    static TestStep createDatabase(const QString& engineName, const QString& folder,
                                   const QString& connectionName, TestDatabaseInfo* info);

    // The database and services layers.
    TestStep setUp(const QString& engineName);
    // The services layer on a database another fixture made (and drops):
    // one more till on it, with settings of its own in `settingsFolder`.
    TestStep attach(const TestDatabaseInfo& info, const QString& settingsFolder);
    void tearDown();

    const TestDatabaseInfo& info() const { return m_info; }
    // A second connection to the same database, as another till has it.
    QSqlDatabase openSecondConnection(const QString& connectionName) const;
    // Runs statements on a second connection ("other"), as another till would.
    bool runElsewhere(const QStringList& statements);
    // The scratch table taken and given up on that connection, as another
    // till takes it the long way (with the lock that tells a running holder
    // where the engine has one).
    bool holdScratchElsewhere(const QString& columns);
    void releaseScratchElsewhere();

    // Opens `db` anew on `port` of its server's host (a TcpForwarder's, or
    // the server's own again), with the till's connect options, and readies
    // it as the till readies a connection.
    static bool reconnectOn(QSqlDatabase db, int port);

    static bool addUser(const QString& name, const QString& code);
    // Waits until the till of `token` counts as stopped on `db`: a server
    // ends a killed till's session a moment after the process is gone. Its
    // beat is watched standing still past the limit for a free lock first
    // (ageBeatPastFreeLock), as a killed till's beat stands still: the test
    // does not wait the minutes for it.
    static bool waitUntilStopped(const QString& token, const QSqlDatabase& db = QSqlDatabase::database());
    // On MariaDB and PostgreSQL: this process sees the beat of the till of
    // `token` as it stands and lets its clock run on past
    // TillPresence::FreeLockAfter and short of staleAfter(), so that till's
    // session lock decides whether it runs. Nothing on SQLite.
    static bool ageBeatPastFreeLock(const QString& token, const QSqlDatabase& db = QSqlDatabase::database());
    // Makes the beat of the till of `token` stand still past the limit as
    // a till of this process on `db` sees it: seen as it stands, then this
    // process's clock moved on past staleAfter(). A beat counts only by
    // whether it moved: every other till looks stale too until it beats
    // again.
    static bool ageBeat(const QString& token, const QSqlDatabase& db = QSqlDatabase::database());
    // `count` rows of one day in the action log, in one transaction, their
    // Info the row's index ("0", "1", ...).
    static bool addActionRows(int count);
    // Answers the next login keypad with `code`, typed on its line edit.
    static void answerKeypad(const QString& code, bool pressOk = true);

protected:
    static bool watchBeatStandStill(const QSqlDatabase& db, int seconds);
    TestStep setUpDatabase(const QString& engineName);
    TestStep attachDatabase(const TestDatabaseInfo& info, const QString& settingsFolder);
    TestStep setUpServices();

private:
    QTemporaryDir m_dir;
    TestDatabaseInfo m_info;
    bool m_created = false;
};

// Answers the login and waiter keypads, the table picker, message boxes
// and text input dialogs as they come up.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer();

    // The button of the table picker that shows the free tables.
    static const QString NewTable;

    QStringList codes;  // typed on the keypad, one per keypad shown
    QStringList inputs; // typed into input dialogs; a null text cancels
    // Done in the table picker, one per look at it: a table's name chooses
    // that table, NewTable presses New Table, a null text cancels.
    QStringList picks;
    // With no picks left a picker is left to others (a WaiterAnswerer), or,
    // with this set, cancelled and counted as one too many, so a test that
    // expected none ends at the keypad's administrator instead of waiting.
    bool cancelsExtraPickers = false;
    int keypadsShown = 0;
    int pickersShown = 0; // looks at a table picker, one per pick
    bool ranOutOfCodes = false;
    bool ranOutOfPicks = false;
    QStringList messages; // texts of the message boxes closed

private:
    void poll();
    void answerPicker(QDialog* picker);
    QTimer m_timer;
};

// Closes a message box with its default button (else its escape button),
// as Enter would.
void answerWithDefault(QMessageBox* box);

// Does `pick` in the table picker (a table's name, ModalAnswerer::NewTable,
// or a null text to cancel); false, and cancelled, when no such table is
// in view.
bool pickInTablePicker(QDialog* picker, const QString& pick);

// Serves every next customer that a test brings about (an order for a table
// saved, a payment): types `code` on each waiter keypad and takes `table`
// from the free tables in each table picker. Leaves the other dialogs, amount
// keypads included, to the test.
class WaiterAnswerer : public QObject
{
public:
    explicit WaiterAnswerer(const QString& code, const QString& table = QStringLiteral("TABLE 2"));

    int keypadsShown = 0;
    int pickersShown = 0;

private:
    void poll();
    QString m_code;
    QString m_table;
    QStringList m_picks;
    QTimer m_timer;
};

// The GUI application as the till sets it up: every window fitted onto the
// screen as it is shown, a translator to load, the style name to return to
// at log-out, and no quitting with the last window.
void setUpTestApplication();

// The window layer: the till's main window `Window` (made as the program
// makes it) on the services, with the install folder set to the staged
// share folder and the lost-session path counted instead of ending the run.
template <class Window> class TillWindowFixture : public TillFixture
{
public:
    ~TillWindowFixture() { tearDown(); }

    // `beforeWindow` runs once the services exist, before the window is made.
    TestStep setUp(const QString& engineName, const std::function<void()>& beforeWindow = {})
    {
        TestStep step = setUpDatabase(engineName);
        if (!step.ok)
            return step;
        return setUpWindow(beforeWindow);
    }

    TestStep setUpWindow(const std::function<void()>& beforeWindow)
    {
        settings = new Settings;
        settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
        const TestStep step = setUpServices();
        if (!step.ok)
            return step;
        TillWindow::setSessionLostHandler([this] { ++sessionEnds; });
        if (beforeWindow)
            beforeWindow();
        window = new Window(nullptr, "sales");
        return step;
    }

    void tearDown()
    {
        delete window;
        window = nullptr;
        TillWindow::setSessionLostHandler({});
        TillFixture::tearDown();
    }

    // Logs in through the real keypad; the codes are typed one per keypad
    // (the login, then the waiter for the next customer), the picks made in
    // the table picker.
    void logInWith(const QStringList& codes, const QStringList& picks = {})
    {
        ModalAnswerer answerer;
        answerer.codes = codes;
        answerer.picks = picks;
        answerer.cancelsExtraPickers = true;
        window->logout();
        QVERIFY2(!answerer.ranOutOfCodes, "the keypad was shown more often than expected");
        QVERIFY2(!answerer.ranOutOfPicks, "the table picker was shown more often than expected");
    }

    // Logs in a user who serves the next customer as waiter too and, in
    // touch mode, takes `table` from the free tables.
    void logInAsWaiter(const QString& code, const QString& table = QStringLiteral("TABLE 1"))
    {
        logInWith({code, code}, {ModalAnswerer::NewTable, table});
    }

    // The window layer on a database another fixture made.
    TestStep attach(const TestDatabaseInfo& info, const QString& settingsFolder,
                    const std::function<void()>& beforeWindow = {})
    {
        TestStep step = attachDatabase(info, settingsFolder);
        if (!step.ok)
            return step;
        return setUpWindow(beforeWindow);
    }

    Window* window = nullptr;
    int sessionEnds = 0;
};
