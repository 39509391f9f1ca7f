#include "core/db/TransactionGuard.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/HeldUp.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"

#include <QSqlError>
#include <QSqlQuery>

TransactionGuard::TransactionGuard(QSqlDatabase db) : m_db(db), m_query(db)
{
    ConnectionKeeper::ensureOpen(m_db);
    m_active = begin();
    // Nothing is lost yet when the connection fails at the start: a new
    // one takes the transaction.
    if (!m_active && !ConnectionKeeper::inTransaction(m_db) &&
        SqlDialect::fromDatabase(m_db).lostConnection(m_query.lastError()) && ConnectionKeeper::reopen(m_db))
        m_active = begin();
    while (!m_active && HeldUp::waitAgain(m_db, m_query.lastError(), HeldUp::Point::Start))
        m_active = begin();
    if (m_active)
        ConnectionKeeper::transactionBegun(m_db);
    else
        reportUnreached();
}

bool TransactionGuard::begin()
{
    // SQLite: the write lock at the start, so a wait for another till's is
    // met here, where it can be waited out again, and not at a write
    // halfway through.
    const HeldUp::ShortWait shortWait(m_db);
    m_query = QSqlQuery(m_db);
    return m_query.exec(SqlDialect::fromDatabase(m_db).isSqlite() ? QStringLiteral("BEGIN IMMEDIATE")
                                                                  : QStringLiteral("BEGIN"));
}

void TransactionGuard::reportUnreached() const
{
    // A server out of reach, or a lock another till would not let go, is
    // said (plainly) whatever the caller does next. Other refusals (a
    // transaction already open around this one) are the caller's.
    const SqlDialect dialect = SqlDialect::fromDatabase(m_db);
    if (dialect.lostConnection(m_query.lastError()) || dialect.waitRanOut(m_query.lastError()))
        SqlStatement::report(m_query);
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
    StatementHook::beforeExec(QStringLiteral("COMMIT"));
    ConnectionKeeper::writeSent(m_db);
    QSqlQuery answer(m_db);
    if (m_db.commit() && !StatementHook::answerLost(answer, true)) {
        SqlStatement::tellHeld(m_db);
        return true;
    }
    // SQLite keeps the transaction open when a reader holds up the commit.
    while (HeldUp::waitAgain(m_db, m_db.lastError(), HeldUp::Point::Commit)) {
        if (m_db.commit()) {
            SqlStatement::tellHeld(m_db);
            return true;
        }
    }
    // A commit whose answer was lost may have been made: nothing of it
    // runs again, and the next statement runs on a new connection.
    const QSqlError error = answer.lastError().isValid() ? answer.lastError() : m_db.lastError();
    m_db.rollback();
    ConnectionKeeper::reopenAfter(m_db, error, false);
    // Said, as every failed statement is (a full disk refuses the commit
    // of writes it took).
    SqlStatement::report(error, QStringLiteral("COMMIT"));
    SqlStatement::tellHeld(m_db);
    return false;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    end();
    m_db.rollback();
    SqlStatement::tellHeld(m_db);
}

void TransactionGuard::end()
{
    m_active = false;
    ConnectionKeeper::transactionEnded(m_db);
}
