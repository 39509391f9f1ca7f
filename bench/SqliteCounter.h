#pragma once

#include <QSqlDatabase>
#include <QString>

// Counts the statements and the commits an SQLite connection runs, through
// the library's own trace and commit hooks: where an action's time goes
// beside its bare statements (a commit per statement costs a disk flush).
// Does nothing on the other engines. With BROVANEL_BENCH_TRACE naming a
// file, every statement counted is written there too, with a line for each
// commit and one for each statement as it ends (its time and the rows it
// stepped through in full scans of a table), for a look at what an action
// runs.
class SqliteCounter
{
public:
    SqliteCounter() = default;
    ~SqliteCounter();
    SqliteCounter(const SqliteCounter&) = delete;
    SqliteCounter& operator=(const SqliteCounter&) = delete;

    // Hooks into `db` (an open connection); false when it is not SQLite.
    bool attach(const QSqlDatabase& db);
    void detach();
    void reset();
    // Ends the action in the trace: what follows is the next run's setup.
    void markEnd();
    int statements() const { return m_statements; }
    int commits() const { return m_commits; }
    // Rows stepped through in full scans of a table: a look that reads a
    // whole table where a key would serve shows here.
    qint64 fullScanSteps() const { return m_fullScanSteps; }
    // The statement of the most such rows since reset(), and their number.
    QString widestScan() const { return m_widestScan; }
    int widestScanSteps() const { return m_widestScanSteps; }

private:
    static int onTrace(unsigned type, void* self, void* statement, void* text);
    static int onCommit(void* self);
    void statementEnded(void* statement, qint64 nanoseconds);

    void* m_handle = nullptr;
    void* m_trace = nullptr; // FILE*
    int m_statements = 0;
    int m_commits = 0;
    qint64 m_fullScanSteps = 0;
    QString m_widestScan;
    int m_widestScanSteps = 0;
};
