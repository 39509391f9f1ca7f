#pragma once

#include <QList>
#include <QString>

// The database engines a test can run on. SQLite is always there; MariaDB
// and PostgreSQL come from the servers the test script starts, named by
//   BROVANEL_TEST_MYSQL_HOST / _PORT / _USER / _PASSWORD
//   BROVANEL_TEST_PGSQL_HOST / _PORT / _USER / _PASSWORD
// When BROVANEL_TEST_REQUIRE_SERVERS=1 (the test script sets it) a missing
// server is a failure, not a skip.
struct TestEngine
{
    QString name;       // "sqlite", "mysql", "pgsql"
    QString specDriver; // the name kept in the settings: "QSQLITE", "QMYSQL3", "QPSQL7"
    QString qtDriver;   // "QSQLITE", "QMYSQL", "QPSQL"
    QString host;
    int port = 0;
    QString adminUser; // a superuser that may create databases and users
    QString adminPassword;
    bool configured = false;
};

class TestEnvironment
{
public:
    static TestEngine sqlite();
    static TestEngine mysql();
    static TestEngine pgsql();
    static QList<TestEngine> engines(); // every engine, configured or not
    // The engine called `name`; an unconfigured one for an unknown name.
    static TestEngine engine(const QString& name);
    // A data column `column` with one row per engine, named after it.
    static void addEngineRows(const char* column = "engineName");
    // The same for the database servers alone (every engine but SQLite).
    static void addServerRows(const char* column = "engineName");
    static bool serversRequired();

    // Points XDG_CONFIG_HOME (and the data and documents folders) at a
    // fresh folder, so each test starts with an empty settings store.
    static void isolateSettings(const QString& folder);
    // Empties the till's settings store in place.
    static void clearSettings();

    // A database name no other test run uses at the same time.
    static QString uniqueDatabaseName(const QString& prefix);
};

// The outcome of a set-up step: done, skipped (an engine whose server is
// not there while the environment does not require the servers) or failed.
struct TestStep
{
    bool ok = true;
    bool skip = false;
    QString reason;

    static TestStep done() { return {}; }
    static TestStep failed(const QString& reason) { return {false, false, reason}; }
    // Done when the engine is configured; else skipped, or failed when the
    // environment requires the servers.
    static TestStep engineAvailable(const TestEngine& engine);
};

// The one skip-or-fail check of the tests: runs a step that gives a
// TestStep and skips or fails the test function when it did not succeed.
#define TEST_REQUIRE(step)                                                                                   \
    do {                                                                                                     \
        const TestStep step_ = (step);                                                                       \
        if (!step_.ok) {                                                                                     \
            if (step_.skip)                                                                                  \
                QSKIP(qPrintable(step_.reason));                                                             \
            QFAIL(qPrintable(step_.reason));                                                                 \
        }                                                                                                    \
    } while (false)
