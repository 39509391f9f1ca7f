#pragma once

#include "TestDatabase.h"

#include <QString>

class QWidget;

// A backup of a database through the till's own Backup, and its replay by
// the installer into a fresh database; beside them the engine's own dump and
// restore of the same database (sqlite3 .dump and .read, mariadb-dump and
// mariadb, pg_dump and psql), which the backup is measured against.
class BackupBench
{
public:
    BackupBench(const TestDatabaseInfo& database, const QString& folder);

    // Each returns milliseconds, or a negative number after a failure (see
    // error()). The till must be open on the database for backup().
    double backup(QWidget* window);
    double replay();
    double engineDump();
    double engineRestore();

    QString error() const { return m_error; }

private:
    // Runs a program with the server's administrator password in its
    // environment; stdin from `input` when given.
    bool runTool(const QString& program, const QStringList& arguments, const QString& input = {},
                 const QString& output = {});
    QString scratchName(const QString& what) const;

    TestDatabaseInfo m_database;
    QString m_folder;
    QString m_backupFile;
    QString m_dumpFile;
    QString m_error;
};
