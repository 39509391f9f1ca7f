/*
 * Puts a short lock wait on a connection for this object's lifetime and records it by connection
 * name, so that busyWaitMs() reports the innermost limit in force. Nested limits on one connection
 * stack: each constructor keeps the limit it replaces and the destructor puts it back, so they
 * must end in reverse order. On PostgreSQL the engine setting follows transactions instead,
 * through limitTransaction() and liftFromTransaction().
 */
#include "core/db/LockWaitLimit.h"

#include <QHash>

namespace {

// The limit in force on each connection, by its name.
QHash<QString, int>& limits()
{
    static QHash<QString, int> inForce;
    return inForce;
}

} // namespace

LockWaitLimit::LockWaitLimit(QSqlDatabase db, int milliseconds)
    : m_db(db), m_dialect(SqlDialect::fromDatabase(db)), m_kept(m_dialect.lockWaits(db)),
      m_milliseconds(milliseconds)
{
    // With no waits kept (m_kept empty), the engine is left untouched, but the limit is still
    // recorded for busyWaitMs().
    if (m_kept && !perTransaction())
        m_dialect.limitLockWaits(m_db, m_milliseconds);
    const QString name = m_db.connectionName();
    if (limits().contains(name))
        m_outerLimit = limits().value(name);
    limits().insert(name, m_milliseconds);
}

LockWaitLimit::~LockWaitLimit()
{
    if (m_kept && !perTransaction())
        m_dialect.restoreLockWaits(m_db, *m_kept);
    if (m_outerLimit)
        limits().insert(m_db.connectionName(), *m_outerLimit);
    else
        limits().remove(m_db.connectionName());
}

int LockWaitLimit::busyWaitMs(const QSqlDatabase& db)
{
    return limits().value(db.connectionName(), SqlDialect::BusyTimeoutMs);
}

void LockWaitLimit::limitTransaction()
{
    if (m_kept && perTransaction())
        m_dialect.limitLockWaits(m_db, m_milliseconds);
}

void LockWaitLimit::liftFromTransaction()
{
    if (m_kept && perTransaction())
        m_dialect.restoreLockWaits(m_db, *m_kept);
}
