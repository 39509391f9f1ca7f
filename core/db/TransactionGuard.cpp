#include "core/db/TransactionGuard.h"

#include "core/db/StatementHook.h"

TransactionGuard::TransactionGuard(QSqlDatabase db) : m_db(db)
{
    m_active = m_db.transaction();
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    StatementHook::beforeExec();
    if (m_db.commit())
        return true;
    m_db.rollback();
    return false;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.rollback();
}
