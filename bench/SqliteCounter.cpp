/*
 * Installs SQLite's trace and commit hooks on a Qt connection's native handle and feeds them into
 * counters that reset() clears and the caller reads afterwards. The statement hook counts each
 * top-level statement as it starts, and the profile hook adds up the rows each statement scanned
 * in full tables when it ends. The commit hook counts commits. When a trace file is open, every
 * event is also written to it, framed by reset() and markEnd() markers.
 */
#include "SqliteCounter.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>

SqliteCounter::~SqliteCounter()
{
    // The hooks hold this object's address, so they must be removed before it goes away or SQLite
    // would call into freed memory.
    detach();
    if (m_trace)
        std::fclose(static_cast<FILE*>(m_trace));
}

void SqliteCounter::reset()
{
    m_statements = m_commits = 0;
    m_fullScanSteps = 0;
    m_widestScan.clear();
    m_widestScanSteps = 0;
    if (m_trace)
        std::fputs("-- run\n", static_cast<FILE*>(m_trace));
}

void SqliteCounter::markEnd()
{
    if (m_trace) {
        std::fputs("-- end\n", static_cast<FILE*>(m_trace));
        std::fflush(static_cast<FILE*>(m_trace)); // a till in another process may write next
    }
}

bool SqliteCounter::attach(const QSqlDatabase& db)
{
    detach();
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return false;
    const QVariant handle = db.driver()->handle();
    // The driver's handle is a QVariant; only an SQLite driver reports this type name, and its
    // data holds the sqlite3 pointer itself.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    auto* connection = *static_cast<sqlite3* const*>(handle.data());
    if (!connection)
        return false;
    m_handle = connection;
    const QByteArray traceFile = qgetenv("BROVANEL_BENCH_TRACE");
    // Opened once, in append mode, and kept across later attach() calls, so several runs and
    // processes add to one file.
    if (!traceFile.isEmpty() && !m_trace)
        m_trace = std::fopen(traceFile.constData(), "a");
    // STMT fires as a statement starts, with its text; PROFILE fires as it ends, with its run
    // time.
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &SqliteCounter::onTrace, this);
    sqlite3_commit_hook(connection, &SqliteCounter::onCommit, this);
    return true;
}

void SqliteCounter::detach()
{
    if (!m_handle)
        return;
    auto* connection = static_cast<sqlite3*>(m_handle);
    // A zero mask with null callbacks takes both hooks off before the handle is forgotten.
    sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    sqlite3_commit_hook(connection, nullptr, nullptr);
    m_handle = nullptr;
}

int SqliteCounter::onTrace(unsigned type, void* self, void* statement, void* text)
{
    auto* counter = static_cast<SqliteCounter*>(self);
    if (type == SQLITE_TRACE_PROFILE) {
        counter->statementEnded(statement, *static_cast<const sqlite3_int64*>(text));
        return 0;
    }
    // Statements run by triggers come as comments ("-- ..."); count the real ones.
    const char* sql = static_cast<const char*>(text);
    if (sql && qstrncmp(sql, "--", 2) == 0)
        return 0;
    ++counter->m_statements;
    if (counter->m_trace) {
        // Writes the statement with its bound values filled in, or the raw text if expansion
        // fails; sqlite3_free accepts a null pointer.
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        std::fprintf(static_cast<FILE*>(counter->m_trace), "%s\n", expanded ? expanded : sql);
        sqlite3_free(expanded);
    }
    return 0;
}

void SqliteCounter::statementEnded(void* statement, qint64 nanoseconds)
{
    // Read and set back to zero, so that each end counts its own run.
    auto* ended = static_cast<sqlite3_stmt*>(statement);
    // The last argument resets the statement's counter, so a prepared statement that is reused
    // reports only the rows of this run.
    const int steps = sqlite3_stmt_status(ended, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    m_fullScanSteps += steps;
    // Strictly greater, so of two statements with equal counts the earlier one stays.
    if (steps > m_widestScanSteps) {
        m_widestScanSteps = steps;
        m_widestScan = QString::fromUtf8(sqlite3_sql(ended));
    }
    // SQLite's clock for this is in whole milliseconds.
    if (m_trace)
        std::fprintf(static_cast<FILE*>(m_trace), "--   ended in %lld ms, %d rows in full scans: %.60s\n",
                     static_cast<long long>(nanoseconds / 1000000), steps, sqlite3_sql(ended));
}

int SqliteCounter::onCommit(void* self)
{
    auto* counter = static_cast<SqliteCounter*>(self);
    ++counter->m_commits;
    if (counter->m_trace)
        std::fputs("-- commit\n", static_cast<FILE*>(counter->m_trace));
    // A nonzero return would turn the commit into a rollback.
    return 0; // go on with the commit
}
