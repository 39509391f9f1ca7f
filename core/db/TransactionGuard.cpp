#include "core/db/TransactionGuard.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"

#include <QSqlError>
#include <QSqlQuery>

TransactionGuard::TransactionGuard(QSqlDatabase db) : m_db(db)
{
    ConnectionKeeper::ensureOpen(m_db);
    m_active = m_db.transaction();
    // Nothing is lost yet when the connection fails at the start: a new
    // one takes the transaction.
    if (!m_active && !ConnectionKeeper::inTransaction(m_db) &&
        SqlDialect::fromDatabase(m_db).lostConnection(m_db.lastError()) && ConnectionKeeper::reopen(m_db))
        m_active = m_db.transaction();
    if (m_active)
        ConnectionKeeper::transactionBegun(m_db);
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    end();
    StatementHook::beforeExec();
    QSqlQuery answer(m_db);
    if (m_db.commit() && !StatementHook::answerLost(answer, true))
        return true;
    // A commit whose answer was lost may have been made: nothing of it
    // runs again, and the next statement runs on a new connection.
    const QSqlError error = answer.lastError().isValid() ? answer.lastError() : m_db.lastError();
    m_db.rollback();
    ConnectionKeeper::reopenAfter(m_db, error, false);
    return false;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    end();
    m_db.rollback();
}

void TransactionGuard::end()
{
    m_active = false;
    ConnectionKeeper::transactionEnded(m_db);
}
