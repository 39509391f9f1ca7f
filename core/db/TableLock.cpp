/*
 * Takes a table write lock through the dialect on construction, retrying once on a reopened
 * connection, and tells the connection keeper that a transaction has begun. release() or the
 * destructor ends it and only then tells the failures held meanwhile.
 */
#include "core/db/TableLock.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

#include <QSqlError>

TableLock::TableLock(const QString& table, QSqlDatabase db) : m_db(db), m_query(db)
{
    ConnectionKeeper::ensureOpen(m_db);
    const SqlDialect dialect = SqlDialect::fromDatabase(m_db);
    m_locked = dialect.lockForWrite(m_query, table);
    // A connection lost before the lock was taken holds nothing yet: a new
    // one takes it.
    if (!m_locked && !ConnectionKeeper::inTransaction(m_db) && dialect.lostConnection(m_query.lastError()) &&
        ConnectionKeeper::reopen(m_db)) {
        // The failed query belongs to the lost connection, so a new one is made on the reopened
        // one.
        m_query = QSqlQuery(m_db);
        m_locked = dialect.lockForWrite(m_query, table);
    }
    if (m_locked)
        ConnectionKeeper::transactionBegun(m_db);
}

TableLock::~TableLock()
{
    if (m_locked)
        release(false);
}

bool TableLock::release(bool commit)
{
    if (!m_locked)
        return false;
    // Cleared first, so a second release(), or the destructor after one, returns false without
    // unlocking again.
    m_locked = false;
    ConnectionKeeper::transactionEnded(m_db);
    if (commit)
        ConnectionKeeper::writeSent(m_db);
    m_query = QSqlQuery(m_db);
    const bool released = SqlDialect::fromDatabase(m_db).unlock(m_query, commit);
    // Only after the unlock, so no error box waits while the lock is still held.
    SqlStatement::tellHeld(m_db);
    return released;
}
