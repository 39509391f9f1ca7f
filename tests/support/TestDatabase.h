#pragma once

#include "InstallRequest.h"
#include "TestEnvironment.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A fresh database per test, built by the installer's own creation code,
// so every subsystem's tests run against the real schema and first rows.
struct TestDatabaseInfo
{
    TestEngine engine;
    QString databaseName; // SQLite: the file path
    QString user;         // the program's own user (not the superuser)
    QString password;
};

class TestDatabase
{
public:
    // Creates the database with all tables and the initial rows on the
    // engine (SQLite: a file in `folder`), as brovanel-dbsetup does, and
    // opens it under `connectionName` as the program's own user. With a
    // `backupFile` the rows come from that backup instead, replayed by the
    // installer as its restore does.
    static bool create(const TestEngine& engine, const QString& folder, const QString& connectionName,
                       TestDatabaseInfo* info, QString* error, const QString& backupFile = QString());

    // Opens a database made by create() under `connectionName` as the
    // program's own user, as another till on the same database does.
    static bool open(const TestDatabaseInfo& info, const QString& connectionName, QString* error);

    // create(), with the reason written as a warning when it fails.
    static bool createOrWarn(const TestEngine& engine, const QString& folder, const QString& connectionName,
                             TestDatabaseInfo* info);
    // Closes `connectionName`, drops the database (also after a failed
    // creation) and forgets it.
    static void release(const QString& connectionName, TestDatabaseInfo* info);
    // Runs a statement (bound when values are given) on a connection, the
    // default one unless named; a failure is written as a warning.
    static bool exec(const QString& sql, const QVariantList& values = {},
                     const QString& connectionName = QString());
    // The first value of the first row; invalid when there is no row or the
    // statement fails (with a warning).
    static QVariant scalar(const QString& sql, const QVariantList& values = {},
                           const QString& connectionName = QString());
    // Runs statements on the test's database as the server's administrator
    // (for what the program's own user may not do, such as changing the
    // schema), stopping at the first that fails; on SQLite on the file
    // itself, through `connectionName`.
    static bool execAsAdministrator(const TestDatabaseInfo& info, const QStringList& statements,
                                    const QString& connectionName = QString());
    // Runs `work` on a connection of its own to the server's database as
    // the engine's superuser (MariaDB and PostgreSQL): false when it cannot
    // connect, else what `work` returns.
    static bool withAdministrator(const TestDatabaseInfo& info,
                                  const std::function<bool(QSqlDatabase& db)>& work);

    // An installation request for this database, run as the engine's
    // superuser; the shared servers' SQL mode is left alone.
    static InstallRequest installRequest(const TestDatabaseInfo& info);
    // The same as the wizard's Continue with "Restore data from backup"
    // ticked (Create as given, the settings left alone).
    static InstallRequest restoreRequest(const TestDatabaseInfo& info, const QString& backup, bool create = false);

    // Writes the connection keys into the (isolated) settings store, so the
    // program's start-up opens this database.
    static void writeConnectionSettings(const TestDatabaseInfo& info);

    // Drops a server database again (nothing for SQLite).
    static void drop(const TestDatabaseInfo& info);
};
