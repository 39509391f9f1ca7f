#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Holds a write lock on one table between tills (LOCK TABLES on MySQL, a
// write transaction on SQLite, LOCK TABLE in a transaction on PostgreSQL)
// until release() or the end of the scope. Leaving the scope without
// release() drops what was written under the lock where the engine can
// (everywhere but MySQL, whose table locks are not transactions).
class TableLock
{
public:
    explicit TableLock(const QString& table, QSqlDatabase db = QSqlDatabase::database());
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // False when the lock could not be taken; error() tells why.
    bool isLocked() const { return m_locked; }
    // Ends the lock, keeping (commit) or dropping what was written under it.
    bool release(bool commit = true);
    // The statement that failed last (for Utility::sqlError).
    const QSqlQuery& error() const { return m_query; }

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_locked = false;
};
