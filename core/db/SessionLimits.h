#pragma once

#include "core/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

// Bounds on a till's server session, for a network that can go silent
// without a word (a switch off, a cable pulled, a machine suspended):
//   - the server ends a session that stands still, and with it the
//     session's transaction and locks, so what a vanished till held goes
//     within a bounded time instead of hours (MariaDB's wait_timeout is 8
//     hours; PostgreSQL keeps a session until TCP gives up, about 2);
//   - a till waits a bounded time to connect and for the answer to a
//     statement, then takes the connection as lost: ConnectionKeeper's
//     rules hold (a write is never sent again) and the plain box follows.
// Each limit is well above what the tills themselves wait for, so a server
// that is gone or cut off is what reaches them, but silence alone cannot
// tell it from one that works on a statement for longer (a long report
// on a slow server): that statement is cut all the same. A statement the
// answer limit cut is never sent again, read or write
// (ConnectionKeeper::answerRanOut), and the box says that the server did
// not answer in time.
class SessionLimits
{
public:
    // The longest wait for the answer to one statement. Above the longest
    // wait the server allows a statement (another till's lock,
    // SqlDialect::BusyTimeoutMs, a table name's and then a row's in one
    // statement) and a long report on a year's data on a slow server.
    static constexpr int AnswerSeconds = 120;
    // The longest wait to connect: a server that is up answers in well
    // under a second on a restaurant's network, and in a few on a busy one.
    static constexpr int ConnectSeconds = 10;
    // A session that stands still this long, in a transaction or not, is
    // a till the others count as stopped (its beat, every
    // TillPresence::BeatSeconds while it runs, stood still for
    // TillPresence::DefaultStaleAfter): the server ends it.
    static constexpr int IdleSeconds = 300;
    // On PostgreSQL, a peer whose kernel no longer answers (switched off,
    // the cable out) is found by TCP keepalives, the till's and the
    // server's, in about a minute (30 + 3 × 10 seconds): inside
    // TillPresence::FreeLockAfter, so the session lock of a till switched
    // off at the wall goes before its beat is judged. Live peers answer
    // the probes, however long a statement runs. (MariaDB's client has its
    // read timeout, and its server keepalives only for the whole server.)
    static constexpr int KeepAliveIdleSeconds = 30;
    static constexpr int KeepAliveIntervalSeconds = 10;
    static constexpr int KeepAliveCount = 3;

    static int answerSeconds();
    static int connectSeconds();
    static int idleSeconds();            // at rest
    static int idleTransactionSeconds(); // in a transaction
    // Tests: shorter limits for the connections readied from now on and
    // the answers waited for (0 restores a default).
    static void setForTests(int answerSeconds, int connectSeconds, int idleSeconds,
                            int idleTransactionSeconds = 0);

    // The driver's connect options that bound connecting and, on MariaDB,
    // each wait for an answer (its client library has such waits; each
    // runs out once, never tried again). Set before the connection opens.
    static QString connectOptions(const SqlDialect& dialect);
    // Limits a server connection just opened: the server's side, and on
    // PostgreSQL, whose client library waits for an answer for good, the
    // till's own watch on its socket (AnswerWatch). Nothing on SQLite.
    static void apply(const QSqlDatabase& db);
};
