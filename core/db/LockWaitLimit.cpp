#include "core/db/LockWaitLimit.h"

LockWaitLimit::LockWaitLimit(QSqlDatabase db, int milliseconds)
    : m_db(db), m_dialect(SqlDialect::fromDatabase(db)), m_kept(m_dialect.lockWaits(db)),
      m_milliseconds(milliseconds)
{
    if (m_kept && !perTransaction())
        m_dialect.limitLockWaits(m_db, m_milliseconds);
}

LockWaitLimit::~LockWaitLimit()
{
    if (m_kept && !perTransaction())
        m_dialect.restoreLockWaits(m_db, *m_kept);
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
