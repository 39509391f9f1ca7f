#include "core/db/ConnectionKeeper.h"

#include "core/db/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace {

struct KeeperState
{
    QHash<QString, int> openTransactions; // by connection name
    QSet<QString> lost;                   // connections whose server is not reached
    ConnectionKeeper::Reopened reopened;
    bool reopening = false; // the till's own statements after a reopen
};

KeeperState& state()
{
    static KeeperState stored;
    return stored;
}

} // namespace

void ConnectionKeeper::transactionBegun(const QSqlDatabase& db)
{
    ++state().openTransactions[db.connectionName()];
}

void ConnectionKeeper::transactionEnded(const QSqlDatabase& db)
{
    auto open = state().openTransactions.find(db.connectionName());
    if (open == state().openTransactions.end())
        return;
    if (--open.value() <= 0)
        state().openTransactions.erase(open);
}

bool ConnectionKeeper::inTransaction(const QSqlDatabase& db)
{
    return state().openTransactions.value(db.connectionName()) > 0;
}

bool ConnectionKeeper::reopenAfter(QSqlDatabase db, const QSqlError& error)
{
    if (!SqlDialect::fromDatabase(db).lostConnection(error))
        return false;
    state().lost.insert(db.connectionName());
    if (inTransaction(db) || state().reopening)
        return false;
    return reopen(db);
}

bool ConnectionKeeper::ensureOpen(QSqlDatabase db)
{
    if (db.isOpen() || !state().lost.contains(db.connectionName()))
        return true;
    return reopen(db);
}

bool ConnectionKeeper::reopen(QSqlDatabase db)
{
    if (state().reopening)
        return db.isOpen();
    const QString name = db.connectionName();
    db.close();
    if (!db.open()) {
        state().lost.insert(name);
        return false;
    }
    state().lost.remove(name);
    if (!SqlDialect::prepareConnection(db))
        qWarning("Letters beyond A to Z will not compare in capitals on this SQLite connection");
    if (state().reopened) {
        state().reopening = true;
        state().reopened(db);
        state().reopening = false;
    }
    return true;
}

void ConnectionKeeper::answered(const QSqlDatabase& db)
{
    if (!state().lost.isEmpty())
        state().lost.remove(db.connectionName());
}

bool ConnectionKeeper::isLost(const QString& connectionName)
{
    return state().lost.contains(connectionName);
}

void ConnectionKeeper::setReopened(Reopened reopened)
{
    state().reopened = std::move(reopened);
}
