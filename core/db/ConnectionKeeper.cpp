#include "core/db/ConnectionKeeper.h"

#include "core/db/SqlDialect.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QThread>
#include <QTimer>

namespace {

struct KeeperState
{
    QHash<QString, int> openTransactions; // by connection name
    QSet<QString> lost;                   // connections whose server is not reached
    ConnectionKeeper::Reopened reopened;
    bool reopening = false; // the till's own statements after a reopen
    QSet<QString> written;  // connections the running action sent a write on
    int writtenAtLevel = 0; // the event loop level that action runs from
    bool actionEndAhead = false;
};

KeeperState& state()
{
    static KeeperState stored;
    return stored;
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The event loop runs: the action that sent the writes is over, unless this
// is a dialog it opened (a deeper loop), which is looked at again shortly.
void forgetWritesOnceActionIsOver()
{
    KeeperState& keeper = state();
    keeper.actionEndAhead = false;
    if (keeper.written.isEmpty())
        return;
    if (loopLevel() > keeper.writtenAtLevel) {
        keeper.actionEndAhead = true;
        QTimer::singleShot(100, QCoreApplication::instance(), forgetWritesOnceActionIsOver);
        return;
    }
    keeper.written.clear();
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
    if (--open.value() > 0)
        return;
    state().openTransactions.erase(open);
    // The transaction went with a lost connection: the next statement,
    // write or read, runs on a new one.
    if (state().lost.contains(db.connectionName()) && !state().reopening)
        QSqlDatabase(db).close();
}

bool ConnectionKeeper::inTransaction(const QSqlDatabase& db)
{
    return state().openTransactions.value(db.connectionName()) > 0;
}

bool ConnectionKeeper::reopenAfter(QSqlDatabase db, const QSqlError& error, bool reads)
{
    if (!SqlDialect::fromDatabase(db).lostConnection(error))
        return false;
    state().lost.insert(db.connectionName());
    if (inTransaction(db) || state().reopening)
        return false;
    if (!reads) {
        // Maybe committed, its answer lost: never sent again. The next
        // statement opens a new connection.
        db.close();
        return false;
    }
    return reopen(db);
}

bool ConnectionKeeper::onlyReads(const QString& statement)
{
    return statement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

bool ConnectionKeeper::ensureOpen(QSqlDatabase db)
{
    // A connection closed after a failure (a lost answer closes it; the
    // PostgreSQL driver closes one whose session ended) is opened anew,
    // whether or not a statement has marked it lost since.
    if (db.isOpen())
        return true;
    // Inside a transaction that went with the connection nothing may run
    // on a new one: its statements would each commit on their own.
    if (inTransaction(db))
        return false;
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

void ConnectionKeeper::writeSent(const QSqlDatabase& db)
{
    // The till's actions run on the GUI thread; its event loop ends them.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    KeeperState& keeper = state();
    if (keeper.written.isEmpty() || loopLevel() < keeper.writtenAtLevel)
        keeper.writtenAtLevel = loopLevel();
    keeper.written.insert(db.connectionName());
    if (!keeper.actionEndAhead) {
        keeper.actionEndAhead = true;
        QTimer::singleShot(0, application, forgetWritesOnceActionIsOver);
    }
}

bool ConnectionKeeper::wroteThisAction(const QString& connectionName)
{
    return state().written.contains(connectionName);
}

bool ConnectionKeeper::isLost(const QString& connectionName)
{
    return state().lost.contains(connectionName);
}

void ConnectionKeeper::setReopened(Reopened reopened)
{
    state().reopened = std::move(reopened);
}
