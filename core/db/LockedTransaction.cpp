#include "core/db/LockedTransaction.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/HeldUp.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"

#include <QSqlError>

LockedTransaction::LockedTransaction(const QStringList& tables, QSqlDatabase db) : m_db(db), m_query(db)
{
    if (tables.isEmpty())
        return;
    ConnectionKeeper::ensureOpen(m_db);
    m_active = begin(tables);
    // A connection lost before the lock was taken holds nothing yet: a new
    // one takes it.
    if (!m_active && !ConnectionKeeper::inTransaction(m_db) &&
        SqlDialect::fromDatabase(m_db).lostConnection(m_query.lastError()) && ConnectionKeeper::reopen(m_db))
        m_active = begin(tables);
    // Held up by another till's lock: nothing is held yet, so the lock is
    // waited for again for as long as the cashier chooses.
    while (!m_active && HeldUp::waitAgain(m_db, m_query.lastError(), HeldUp::Point::Start))
        m_active = begin(tables);
    if (m_active)
        ConnectionKeeper::transactionBegun(m_db);
}

bool LockedTransaction::begin(const QStringList& tables)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(m_db);
    m_mysql = dialect.isMySql();
    switch (dialect.kind()) {
    case SqlDialect::MySql: {
        QStringList locks;
        for (const QString& table : tables)
            locks << table + QStringLiteral(" WRITE");
        if (!run(QStringLiteral("SET autocommit=0")))
            return false;
        if (!run(QStringLiteral("LOCK TABLES ") + locks.join(QStringLiteral(", ")))) {
            QSqlQuery restore(m_db);
            restore.exec(QStringLiteral("SET autocommit=1"));
            return false;
        }
        return true;
    }
    case SqlDialect::Sqlite:
        return run(QStringLiteral("BEGIN IMMEDIATE"));
    case SqlDialect::PostgreSql:
        break;
    }
    if (!run(QStringLiteral("BEGIN")))
        return false;
    if (run(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tables.first())))
        return true;
    QSqlQuery rollback(m_db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    return false;
}

LockedTransaction::~LockedTransaction()
{
    rollback();
}

bool LockedTransaction::run(const QString& statement)
{
    const HeldUp::ShortWait shortWait(m_db);
    m_query = QSqlQuery(m_db);
    return m_query.exec(statement);
}

bool LockedTransaction::finish(const QString& statement)
{
    if (!m_active)
        return false;
    m_active = false;
    ConnectionKeeper::transactionEnded(m_db);
    const bool commits = statement == QLatin1String("COMMIT");
    const bool done = run(statement) && !(commits && StatementHook::answerLost(m_query, true));
    if (m_mysql) {
        QSqlQuery unlock(m_db);
        unlock.exec(QStringLiteral("UNLOCK TABLES"));
        unlock.exec(QStringLiteral("SET autocommit=1"));
    }
    // A COMMIT that SQLite refused keeps the transaction (and the failures
    // met in it) until its caller gives up waiting.
    if (done || !commits)
        SqlStatement::tellHeld(m_db);
    return done;
}

bool LockedTransaction::commit()
{
    if (m_active) {
        StatementHook::beforeExec(QStringLiteral("COMMIT"));
        ConnectionKeeper::writeSent(m_db);
    }
    if (finish(QStringLiteral("COMMIT")))
        return true;
    // SQLite keeps the transaction open when a reader holds up the commit.
    while (HeldUp::waitAgain(m_db, m_query.lastError(), HeldUp::Point::Commit)) {
        if (run(QStringLiteral("COMMIT"))) {
            SqlStatement::tellHeld(m_db);
            return true;
        }
    }
    // A commit whose answer was lost may have been made: nothing of it
    // runs again, and the next statement runs on a new connection.
    const QSqlError error = m_query.lastError();
    QSqlQuery rollback(m_db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    ConnectionKeeper::reopenAfter(m_db, error, false);
    SqlStatement::tellHeld(m_db);
    return false;
}

void LockedTransaction::rollback()
{
    finish(QStringLiteral("ROLLBACK"));
}
