#pragma once

#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/TillWindow.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"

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
    void tearDown();

    const TestDatabaseInfo& info() const { return m_info; }
    // A second connection to the same database, as another till has it.
    QSqlDatabase openSecondConnection(const QString& connectionName) const;
    // Runs statements on a second connection ("other"), as another till would.
    bool runElsewhere(const QStringList& statements);

    static bool addUser(const QString& name, const QString& code);
    // Answers the next login keypad with `code`, typed on its line edit.
    static void answerKeypad(const QString& code, bool pressOk = true);

protected:
    TestStep setUpDatabase(const QString& engineName);
    TestStep setUpServices();

private:
    QTemporaryDir m_dir;
    TestDatabaseInfo m_info;
    bool m_created = false;
};

// Answers the login keypad, message boxes and text input dialogs as they
// come up.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer();

    QStringList codes;  // typed on the keypad, one per keypad shown
    QStringList inputs; // typed into input dialogs; a null text cancels
    int keypadsShown = 0;
    bool ranOutOfCodes = false;
    QStringList messages; // texts of the message boxes closed

private:
    void poll();
    QTimer m_timer;
};

// The GUI application as the till sets it up: a translator to load, the
// style name to return to at log-out, and no quitting with the last window.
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
        settings = new Settings;
        settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
        step = setUpServices();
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

    // Logs in through the real keypad; the codes are typed one per keypad.
    void logInWith(const QStringList& codes)
    {
        ModalAnswerer answerer;
        answerer.codes = codes;
        window->logout();
        QVERIFY2(!answerer.ranOutOfCodes, "the keypad was shown more often than expected");
    }

    Window* window = nullptr;
    int sessionEnds = 0;
};
