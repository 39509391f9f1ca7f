#pragma once

#include "TestDatabase.h"
#include "Timing.h"

#include <QString>
#include <QStringList>

#include <optional>

// The first login of a till process, which does once what later logins do
// not (the look for sales that a restore left to be named among them).
// Each run starts this program again as a till of its own on the database,
// opened up to the login keypad; the till times its first login, counts its
// statements on SQLite, and writes to first-login.txt in the folder:
//   DONE <ms> <statements> <commits> <rows in full scans>
//   WIDEST <rows> <statement>   the statement of the most of those rows
//   FAILED <reason>
//   MESSAGE <text>        a box the till showed
class FirstLogin
{
public:
    FirstLogin(const TestDatabaseInfo& database, const QString& folder);

    // `runs` timed runs after one that is not counted, as Timing::measure
    // does; the counts are of the last run. Empty after a failure (error()).
    Timing measure(int runs);
    // The rows the last run's statements stepped through in full scans of
    // a table (SQLite); -1 where not counted.
    qint64 fullScanSteps() const { return m_fullScanSteps; }
    // The statement of the most of them: "(<rows>) <statement>".
    QString widestScan() const { return m_widestScan; }
    // Each timed run's milliseconds, in order.
    QStringList runs() const { return m_runs; }
    QStringList messages() const { return m_messages; }
    QString error() const { return m_error; }

    // The start of the till's process: logs in once and gives its exit
    // code; nothing when this process is not that till.
    static std::optional<int> runIfStarted();

private:
    // One process, its result taken in; false after a failure.
    bool runOnce(Timing* timing, bool counted);
    static int runTill(const TestDatabaseInfo& database, const QString& folder);

    TestDatabaseInfo m_database;
    QString m_folder;
    qint64 m_fullScanSteps = -1;
    QString m_widestScan;
    QStringList m_runs;
    QStringList m_messages;
    QString m_error;
};
