#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// A running till's mark in its database, so that another till can tell a
// till that stopped (killed, crashed, switched off at the wall) from one
// that runs, and take over what the stopped one had claimed (TillClaims).
//
// Every process has a token of its own, new at each start. The table
// `tillpresence` (made on demand, like the claims table `tillclaims`) has one
// row per running till: Token, Host, Pid, ProcStart (when that process
// started, as its machine counts), Beat (seconds since 1970 at its last beat,
// and past the last one: every beat changes it), Machine (thisMachine()) and
// Session (the server session that holds its lock); the last two are columns
// added to a table an older till made (Session only where the till's user may
// alter it). The till also holds a session lock named after its token where
// the engine has them. Whether a till has stopped is weighed by
// StoppedJudgement, in its order: its row gone; its beat stood still
// staleAfter() seconds; its session lock held (it runs); it ran in this
// process space (same machine id, boot id and process namespace: two
// computers imaged from one disk share their host name, a container shares
// the computer's ids but not its process numbers) and its process is gone;
// its lock free and its beat still for FreeLockAfter seconds. A beat stands
// still for as long as the judging till has seen it unchanged on its own
// steady clock, on every engine: the clock that wrote it (the server's, or on
// SQLite each computer's own) is only ever compared with itself, so one put
// right either way neither stops a running till nor keeps a stopped one. A
// till looks at every till's beat when it registers and at each of its own
// beats, and counts no longer than its connection has been open: a restarted
// server or a cut network frees the lock, and holds up the beat, of every
// till that runs on, and each connects again and beats within RetrySeconds. A
// till that cannot be told for sure (a failing statement) counts as running:
// nothing is taken from it. The till that finds another stopped removes its
// row, so a till that was only slow learns, from its own row gone, that it
// was taken over (ensure(), beat()).
//
// The beat runs on its own timer every BeatSeconds while an event loop
// runs, in previews and questions too; one short statement a minute. A
// beat that fails (the server gone) is tried again every RetrySeconds, and
// the first one that gets through takes the session lock again: a till
// that was cut off beats, and holds its lock, a moment after it is
// connected again, well within FreeLockAfter of the server's coming back:
// by its upkeep or its next action, or by the beat itself, which opens a
// connection that was lost (outside a transaction) for a till that sends
// nothing else; after an attempt that took half the connect time or more
// (a network gone silent), only once a beat.
// A till never removes its own row while it runs. When its lock is held
// by another session, that is an old session of its own, which the server
// keeps after a network cut (until SessionLimits ends it): the till runs
// on as registered, ends that session where the row names it (a user may
// end its own sessions), and takes the lock once the server let it go.
// ensure(), called before every claim, moves the beat only when this till
// last moved it FreshSeconds ago or more; sooner, it only reads that its
// row is still there: a write outside a transaction is a commit of its own,
// and an order with two dockets would otherwise make a handful.
class TillPresence
{
public:
    static constexpr const char* table = "tillpresence";
    static constexpr int BeatSeconds = 60;
    static constexpr int DefaultStaleAfter = 300;
    // Two beats: a running till's beat is at most one beat old, and one
    // that fell into an outage of the server is made up RetrySeconds after
    // it is back (the age counts from then).
    static constexpr int FreeLockAfter = 2 * BeatSeconds;
    static constexpr int RetrySeconds = 5;
    static constexpr int FreshSeconds = 15;
    // How long the till waits for an old session of its own, just ended,
    // to let its lock go; else its next beat takes it.
    static constexpr int LockFreedMs = 2000;
    // How long the till's own beat, or a look at its row, waits on SQLite
    // for the file another till writes: held up longer, it tells nothing
    // and is tried again later, never keeping the till standing.
    static constexpr int QuickWaitMs = 1000;

    // This process's presence on connection `connectionName`.
    explicit TillPresence(const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));
    ~TillPresence();
    TillPresence(const TillPresence&) = delete;
    TillPresence& operator=(const TillPresence&) = delete;

    // The till's own presence on the default connection.
    static TillPresence& current();
    // The presence of connection `db`: current() for the default one; a
    // second connection in one process (a test's other till) has its own.
    static TillPresence& of(const QSqlDatabase& db);

    // Writes this till's row (tables made on demand) and takes its session
    // lock, once per database the connection opens; later calls move the
    // beat and take the lock again when it went with a connection opened
    // anew, and write both again in a database made again. Run it outside
    // a transaction, before a claim is written: a claim names a till that
    // has a row. False after a failure, which is kept in *failure when one
    // is given, else reported.
    //
    // A row gone while the till ran means another till found it stopped
    // (too slow, cut off) and may have taken over what it held: the till
    // starts afresh under a new token, so none of its old claims counts as
    // its own any more, and wasTakenOver() says so.
    bool ensure(QSqlQuery* failure = nullptr);
    // Removes the row and frees the lock: the till ends.
    void stop();
    // Moves the beat (the timer calls it); after a take-over, starts afresh
    // as ensure() does.
    bool beat();

    // Whether this till found itself taken over since forgetTakeOver().
    bool wasTakenOver() const { return m_takenOver; }
    void forgetTakeOver() { m_takenOver = false; }

    QString token() const { return m_token; }
    QString host() const { return m_host; }
    // Whether this till, under its present token, has had its row in db's
    // database: a claim names a till with a row, so until then it holds
    // nothing there.
    bool hasRegisteredIn(const QSqlDatabase& db) const;
    // This computer as the tills tell process spaces apart: its machine
    // id, the id of its current boot and this process's process namespace;
    // empty when one is unknown.
    static QString thisMachine();

    // Whether the till of `token` has stopped, as this connection sees it.
    static bool isStopped(const QString& token, QSqlDatabase db = QSqlDatabase::database());
    // Looks at every till's beat in db's database, so that its standing
    // still is counted from now at the latest (at registration and each
    // beat; tests: a till that watches).
    static void watchBeats(const QSqlDatabase& db);

    // Tests: the seconds without a beat after which a till counts as
    // stopped (0 restores the default).
    static void setStaleAfter(int seconds);
    static int staleAfter();
    // Tests: moves on the clock by which this process judges other tills'
    // beats.
    static void advanceClockForTests(int seconds);
    // Tests: this till as one on another computer, with that computer's
    // machine, or its clock `seconds` off.
    void setMachineForTests(const QString& machine) { m_machine = machine; }
    void setClockOffsetForTests(qint64 seconds) { m_clockOffset = seconds; }

    // Told of each claim taken over from a stopped till, for the action
    // log (the till installs it): what was taken, and from which till.
    using TakeOverLog = std::function<void(const QString& what, const QString& fromHost)>;
    static void setTakeOverLog(TakeOverLog log);
    static void logTakeOver(const QString& what, const QString& fromHost);
    // The host a till's row names; empty when the row is gone.
    static QString hostOf(const QString& token, QSqlDatabase db = QSqlDatabase::database());

    // The tables' statements, made on demand by ensure(). Held up by
    // another till's lock, they ask (HeldUp) when `asks`.
    static bool createTables(QSqlDatabase db, QSqlQuery* failure, bool asks = true);

private:
    enum class Standing
    {
        Registered, // row and lock in place, or a statement failed (a busy file tells nothing)
        Lapsed,     // the table went with the database
        TakenOver   // the row went: another till found this one stopped
    };

    QSqlDatabase database() const;
    QString databaseKey(const QSqlDatabase& db) const;
    bool registerIn(const QSqlDatabase& db, QSqlQuery* failure, bool asks = true);
    // registerIn() from the beat: quietly, with short waits.
    bool registerAgain(const QSqlDatabase& db);
    bool insertRow(const QSqlDatabase& db, QSqlQuery* failure, bool asks);
    static bool hasSessionColumn(const QSqlDatabase& db);
    static void addSessionColumn(const QSqlDatabase& db);
    // Holds the session lock on this connection, ending an old session of
    // this till that keeps it; false only when a statement failed.
    bool holdLock(const QSqlDatabase& db, QSqlQuery* failure);
    // Whether the old session `holder` was told to end.
    bool endOldSession(const QSqlDatabase& db, qint64 holder);
    bool takeLockSoon(const QSqlDatabase& db);
    // The row names the session that took the lock.
    void recordSession(const QSqlDatabase& db);
    // Opens the connection anew for the beat (outside a transaction).
    bool reconnect(QSqlDatabase db);
    // Sets the row's beat to now: whether the row was there to move,
    // nullopt when the statement failed. `quickly`: as the till's
    // bookkeeping (QuickWaitMs), else as its registration (asking).
    std::optional<bool> moveBeat(const QSqlDatabase& db, bool quickly = true) const;
    // The beat as written: the server's clock, else this till's own;
    // `moving` an existing beat, past its last value.
    QString beatValue(const QSqlDatabase& db, QVariantList* values, bool moving) const;
    // Whether the row is there, nullopt when the statement failed.
    std::optional<bool> findRow(const QSqlDatabase& db) const;
    // Moves the beat, or only looks for the row while the last move is fresh.
    std::optional<bool> confirmRow(const QSqlDatabase& db);
    Standing standing(const QSqlDatabase& db);
    // ensure() on one connection; a failure kept in *failed.
    bool ensureOn(const QSqlDatabase& db, QSqlQuery* failed);
    // After a take-over: the old token's lock freed, a new token.
    void startAfresh(const QSqlDatabase& db);
    void startBeat();
    // The next beat: after a beat that failed, in RetrySeconds.
    void scheduleBeat(bool failed);
    static bool removeStopped(const QString& token, qint64 beat, const QSqlDatabase& db);

    QString m_connection;
    QString m_token;
    QString m_host;
    QString m_machine;
    qint64 m_clockOffset = 0;
    QString m_registeredIn; // the database the row is written in
    QSet<QString> m_tokenRegisteredIn; // every database this token had its row in
    bool m_takenOver = false;
    std::unique_ptr<QTimer> m_timer;
    bool m_beatFailed = false;  // the last beat did not get through
    bool m_lockPending = false; // an old session of this till still holds the lock
    bool m_sessionColumn = false;
    QDeadlineTimer m_reconnectHeld; // no connection attempt by the beat before then
    // When this till last moved its beat (invalid: not since it registered).
    QElapsedTimer m_lastMoved;
    // Whether the last look at the row met a connection the server ended.
    mutable bool m_connectionLost = false;
    // Whether the last move of the beat, or look at the row, was held up by
    // another till's lock.
    mutable bool m_heldUp = false;
};
