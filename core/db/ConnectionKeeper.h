#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Opens a server connection again after the server restarted or ended the
// session: the drivers never do so by themselves (MariaDB's answer to every
// statement stays "server has gone away").
//
// A read that failed on a lost connection is run once more on a new one
// only when no transaction or table lock was open on it, and the answer
// limit did not cut it (answerRanOut): inside a transaction the
// whole transaction was lost with the connection, and its caller reports the
// failure. A write is never run again: the server may have committed it and
// only its answer was lost. Its action fails and is tried again whole; the
// connection is closed then (and when a transaction on a lost one ends), so
// the next statement opens a new one. A connection that cannot be opened
// again stays closed; the next statement tries again, except after an
// attempt that waited out the connect time (SessionLimits: a network gone
// silent): that one is not made again in the same action. The till hears
// of each new connection, to take its presence and session lock again, and
// PresenceClock notes when each session it prepares was opened (the till
// judges no other till's beat by the time it could not see it).
//
// Qt also opens a closed connection by itself, for any statement that names
// it (QSqlDatabase::database() opens it), and such a session has none of
// the till's settings: its waits for locks and for the server, its limits
// on the server, its presence's lock. The keeper knows the session each
// connection was last prepared for (SqlDialect::prepareConnection), and the
// next statement through it takes a session it did not prepare in as one
// it opened anew.
class ConnectionKeeper
{
public:
    // Kept by TransactionGuard, LockedTransaction and TableLock.
    static void transactionBegun(const QSqlDatabase& db);
    static void transactionEnded(const QSqlDatabase& db);
    static bool inTransaction(const QSqlDatabase& db);

    // After a statement on `db` failed with `error`: whether it is worth
    // running again, because it only reads (`reads`), the connection was
    // lost outside a transaction and a new one is open now. Remembers a
    // connection that is lost.
    static bool reopenAfter(QSqlDatabase db, const QSqlError& error, bool reads);
    // Whether a statement only reads, so that it may run again.
    static bool onlyReads(const QString& statement);
    // After a statement on `db` failed with `error` once it had waited
    // `waitedMs` for its answer: whether the answer limit
    // (SessionLimits::answerSeconds) cut it. A slow server and a lost one
    // look alike to the limit, so such a statement is never sent again,
    // read or write: a long report would run twice on the server and fail
    // after twice the limit. The connection is closed (at the end of a
    // transaction open on it), the rest of the action fails at once, as
    // after a connection attempt that waited out its limit, and the box
    // says the server did not answer in time.
    static bool answerRanOut(QSqlDatabase db, const QSqlError& error, qint64 waitedMs);
    // Whether the last statement on the connection named `connectionName`
    // was cut by the answer limit (for the message).
    static bool
    answerTimedOut(const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));
    // Before a statement: opens `db` again when an earlier attempt left it
    // closed, outside a transaction; false when it still cannot be opened.
    static bool ensureOpen(QSqlDatabase db);
    // Opens the connection anew (after a transaction failed on a lost one,
    // before the next begins); false when the server cannot be reached.
    static bool reopen(QSqlDatabase db);

    // A statement on `db` was answered: its server is reached.
    static void answered(const QSqlDatabase& db);
    // A write outside a transaction, or a commit, is being sent on `db`:
    // from here to the end of the action it may have been done, whatever
    // becomes of its answer.
    static void writeSent(const QSqlDatabase& db);
    // Whether the action now running sent a write or a commit on the
    // connection named `connectionName`: a box that tells of a lost
    // connection then never says the action was not done. The action is
    // over once the event loop it started from runs again (a dialog it
    // opens meanwhile does not end it).
    static bool
    wroteThisAction(const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));
    // Whether the last statement on the connection named `connectionName`
    // failed because the server could not be reached (for the message).
    static bool isLost(const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));

    // Kept by SqlDialect::prepareConnection: the session `db` has now is
    // prepared, and from now on the keeper sees that each new one is.
    static void prepared(const QSqlDatabase& db);
    // Whether `db` is open on a session the keeper did not prepare (Qt
    // opened it by itself): a session just opened anew.
    static bool isUnprepared(const QSqlDatabase& db);
    // The driver frees the session of native handle `handle` (libpq says
    // so): one opened later at the same address is a new session.
    static void sessionEnded(const void* handle);

    // Told of every connection opened anew (the till installs it).
    using Reopened = std::function<void(QSqlDatabase db)>;
    static void setReopened(Reopened reopened);

private:
    // A session just opened: prepared, and the till told of it.
    static void takeIn(QSqlDatabase db);
};
