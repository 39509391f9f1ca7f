#include "SqliteCounter.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

SqliteCounter::~SqliteCounter()
{
    detach();
}

bool SqliteCounter::attach(const QSqlDatabase& db)
{
    detach();
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return false;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    auto* connection = *static_cast<sqlite3* const*>(handle.data());
    if (!connection)
        return false;
    m_handle = connection;
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &SqliteCounter::onTrace, this);
    sqlite3_commit_hook(connection, &SqliteCounter::onCommit, this);
    return true;
}

void SqliteCounter::detach()
{
    if (!m_handle)
        return;
    auto* connection = static_cast<sqlite3*>(m_handle);
    sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    sqlite3_commit_hook(connection, nullptr, nullptr);
    m_handle = nullptr;
}

int SqliteCounter::onTrace(unsigned, void* self, void*, void* text)
{
    // Statements run by triggers come as comments ("-- ..."); count the real ones.
    const char* sql = static_cast<const char*>(text);
    if (!sql || qstrncmp(sql, "--", 2) != 0)
        ++static_cast<SqliteCounter*>(self)->m_statements;
    return 0;
}

int SqliteCounter::onCommit(void* self)
{
    ++static_cast<SqliteCounter*>(self)->m_commits;
    return 0; // go on with the commit
}
