#include "core/db/ConnectionKeeper.h"

#include "core/db/PresenceClock.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimer>

namespace {

struct KeeperState
{
    QHash<QString, int> openTransactions; // by connection name
    QSet<QString> lost;                   // connections whose server is not reached
    QSet<QString> timedOut;               // lost ones whose last statement the answer limit cut
    QHash<QString, QDeadlineTimer> held;  // connections not to be opened again before then
    // The native handle of the session each connection was last prepared
    // for; null while it is closed. Only connections once prepared are here.
    QHash<QString, const void*> prepared;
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

// Until the till's event loop runs again, which it does once the action is
// over (or asks something); without one, for the connect time.
void holdForThisAction(const QString& name)
{
    QCoreApplication* app = QCoreApplication::instance();
    state().held.insert(name, app ? QDeadlineTimer(QDeadlineTimer::Forever)
                                  : QDeadlineTimer(SessionLimits::connectSeconds() * 1000));
    if (app)
        QTimer::singleShot(0, app, [name] { state().held.remove(name); });
}

const void* nativeHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && handle.constData() ? *static_cast<void* const*>(handle.constData()) : nullptr;
}

// Closes `db` as the keeper does: a session opened later, at whatever
// address, is a new one.
void closeConnection(QSqlDatabase db)
{
    const auto prepared = state().prepared.find(db.connectionName());
    if (prepared != state().prepared.end())
        *prepared = nullptr;
    db.close();
}

// Whether `db`, which is open, runs a session the keeper prepared (or one
// it never manages).
bool sessionPrepared(const QSqlDatabase& db)
{
    const auto prepared = state().prepared.constFind(db.connectionName());
    return prepared == state().prepared.cend() || *prepared == nativeHandle(db);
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
        closeConnection(db);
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
        closeConnection(db);
        return false;
    }
    return reopen(db);
}

bool ConnectionKeeper::answerRanOut(QSqlDatabase db, const QSqlError& error, qint64 waitedMs)
{
    // The client library's wait and this till's clock may part by a
    // moment; a statement that failed sooner met a server that said it was
    // going (a restart, a reset).
    constexpr qint64 clockSlackMs = 200;
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (dialect.isSqlite() || waitedMs < SessionLimits::answerSeconds() * 1000 - clockSlackMs ||
        !(dialect.lostConnection(error) || !db.isOpen()))
        return false;
    const QString name = db.connectionName();
    state().lost.insert(name);
    state().timedOut.insert(name);
    // A transaction open on it is ended by its owner, which closes it then.
    if (!inTransaction(db) && !state().reopening)
        closeConnection(db);
    holdForThisAction(name);
    return true;
}

bool ConnectionKeeper::answerTimedOut(const QString& connectionName)
{
    return state().timedOut.contains(connectionName);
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
    if (db.isOpen()) {
        // Opened by Qt for a statement that named it: taken in here, once
        // no transaction is open on it (a transaction began before that
        // cannot have been on it).
        if (!state().reopening && !inTransaction(db) && !sessionPrepared(db))
            takeIn(db);
        return true;
    }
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
    closeConnection(db);
    // After an attempt that waited out the connect time and failed (a
    // network gone silent), the rest of the action fails plainly at once
    // instead of waiting as long again at each statement.
    if (!state().held.value(name).hasExpired()) {
        state().lost.insert(name);
        return false;
    }
    QElapsedTimer took;
    took.start();
    if (!db.open()) {
        state().lost.insert(name);
        if (took.elapsed() >= SessionLimits::connectSeconds() * 1000 / 2)
            holdForThisAction(name);
        return false;
    }
    takeIn(db);
    return true;
}

void ConnectionKeeper::takeIn(QSqlDatabase db)
{
    state().lost.remove(db.connectionName());
    state().timedOut.remove(db.connectionName());
    if (!SqlDialect::prepareConnection(db))
        qWarning("Letters beyond A to Z will not compare in capitals on this SQLite connection");
    if (state().reopened) {
        state().reopening = true;
        state().reopened(db);
        state().reopening = false;
    }
}

bool ConnectionKeeper::isUnprepared(const QSqlDatabase& db)
{
    return db.isOpen() && !sessionPrepared(db);
}

void ConnectionKeeper::prepared(const QSqlDatabase& db)
{
    state().prepared.insert(db.connectionName(), nativeHandle(db));
    // A session opened now, at the start or anew: no other till's beat is
    // judged by the time before it (a server restarted meanwhile let no
    // till beat).
    PresenceClock::cameBack(db.connectionName());
}

void ConnectionKeeper::sessionEnded(const void* handle)
{
    for (auto prepared = state().prepared.begin(); prepared != state().prepared.end(); ++prepared) {
        if (*prepared == handle)
            *prepared = nullptr;
    }
}

void ConnectionKeeper::answered(const QSqlDatabase& db)
{
    if (!state().lost.isEmpty())
        state().lost.remove(db.connectionName());
    if (!state().timedOut.isEmpty())
        state().timedOut.remove(db.connectionName());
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
