#include "core/db/ScratchTable.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/HeldUp.h"
#include "core/db/LockWaitLimit.h"
#include "core/db/ScratchClaim.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QThread>

namespace {

std::function<void()>& sleeper()
{
    static std::function<void()> stored;
    return stored;
}

int& attemptWaitMs()
{
    static int milliseconds = ScratchTable::AttemptMs;
    return milliseconds;
}

// Whether this till holds the table now (between its take and its release).
bool& heldHere()
{
    static bool held = false;
    return held;
}

std::function<void(bool)>& holdObserver()
{
    static std::function<void(bool)> stored;
    return stored;
}

bool haveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Restores the wait cursor on every way out (a reported SQL error has
// already taken it off; restoring then is harmless).
class WaitCursor
{
public:
    WaitCursor()
    {
        if (haveGui())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (haveGui() && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

bool askToForce()
{
    const QString text = tr(
        "Brovanel has been waiting quite a long time for\na temporary system resource.\n\nShould I force its "
        "use or wait longer ?\n\nYou should only use Force if you know\nthere was an application crash and "
        "no\nother stations are busy !");
    const int answer = MessageBox::ask(mainWidget(), QMessageBox::Information, tr("Brovanel"), text,
                                       {tr("Force"), tr("Wait")}, 0, 1);
    return answer != 1;
}

} // namespace

bool ScratchTable::exists(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM temp"));
}

bool ScratchTable::release(QSqlDatabase db)
{
    tellHeld(false);
    // A statement refused for a moment (a busy SQLite file) would leave
    // every till waiting for a table nobody holds: try again while it is.
    for (int attempt = 1;; ++attempt) {
        const std::optional<bool> own = dropOwn(db);
        if (own) {
            if (!*own)
                tellTakenOver();
            return *own;
        }
        if (ConnectionKeeper::isLost(db.connectionName())) {
            SqlStatement::report(QSqlQuery(db)); // said plainly
            return false;
        }
        if (attempt == FailedCreations)
            return false; // the claim stays this till's: its next take or a later one takes it over
        pause();
    }
}

std::optional<bool> ScratchTable::dropOwn(QSqlDatabase db)
{
    // Only while the claim names this till: a till taken over while it
    // stood still, and woken since, leaves the table of the till that took
    // it over alone. On SQLite and PostgreSQL the claim and the table go in
    // one transaction.
    const QString own = TillPresence::of(db).token();
    if (!createsInTransaction(db))
        return dropOwnOneByOne(db, own);
    QSqlQuery query(db);
    if (!beginWrite(query, db))
        return std::nullopt;
    const std::optional<int> removed = ScratchClaim::removeOwn(db, own);
    bool done = removed.has_value();
    if (done && *removed == 1) {
        // The claim is this till's: so is the table, if Force left it.
        StatementHook::beforeExec(QStringLiteral("DROP TABLE IF EXISTS temp"));
        done = query.exec(QStringLiteral("DROP TABLE IF EXISTS temp"));
    }
    done = endWrite(db, done) && done;
    if (!done)
        return std::nullopt;
    return *removed == 1;
}

std::optional<bool> ScratchTable::dropOwnOneByOne(QSqlDatabase db, const QString& own)
{
    // MySQL commits each statement by itself: the table goes first, while
    // the claim names this till, and the claim after it. A drop or removal
    // whose answer was lost leaves at most this till's own claim, which its
    // next take takes back, never a table without a claim that every till
    // would wait for.
    const std::optional<bool> held = ScratchClaim::isHeldBy(db, own);
    if (!held)
        return std::nullopt;
    if (!*held)
        return false;
    QSqlQuery query(db);
    StatementHook::beforeExec(QStringLiteral("DROP TABLE IF EXISTS temp"));
    if (!query.exec(QStringLiteral("DROP TABLE IF EXISTS temp")) || StatementHook::answerLost(query, true)) {
        ConnectionKeeper::reopenAfter(db, query.lastError(), false);
        return std::nullopt;
    }
    if (!ScratchClaim::removeOwn(db, own))
        return std::nullopt;
    return true;
}

bool ScratchTable::isOwn(QSqlDatabase db)
{
    return ScratchClaim::isHeldBy(db, TillPresence::of(db).token()).value_or(false);
}

void ScratchTable::tellTakenOver()
{
    MessageBox::warning(mainWidget(), tr("Brovanel"),
                        tr("This till stood still so long that another till took the temporary system "
                           "resource over.\nNothing was written with it. Please try again."));
}

void ScratchTable::setAttemptWait(int milliseconds)
{
    attemptWaitMs() = milliseconds > 0 ? milliseconds : AttemptMs;
}

void ScratchTable::setSleeper(std::function<void()> newSleeper)
{
    sleeper() = std::move(newSleeper);
}

bool ScratchTable::acquire(const QString& columns, QSqlDatabase db)
{
    const bool held = take(columns, db, false);
    if (held)
        tellHeld(true);
    return held;
}

bool ScratchTable::createsInTransaction(const QSqlDatabase& db)
{
    return !SqlDialect::fromDatabase(db).isMySql();
}

bool ScratchTable::beginWrite(QSqlQuery& query, const QSqlDatabase& db, LockWaitLimit* limit)
{
    // SQLite: the write lock first, so the wait for another till's is the
    // engine's busy wait, never a refusal halfway through.
    if (!query.exec(SqlDialect::fromDatabase(db).isSqlite() ? QStringLiteral("BEGIN IMMEDIATE")
                                                            : QStringLiteral("BEGIN")))
        return false;
    // A connection lost in here took the transaction with it: nothing of
    // it may be run again on a new one.
    ConnectionKeeper::transactionBegun(db);
    if (limit)
        limit->limitTransaction();
    return true;
}

bool ScratchTable::endWrite(const QSqlDatabase& db, bool commit)
{
    QSqlQuery end(db);
    ConnectionKeeper::transactionEnded(db);
    if (commit)
        ConnectionKeeper::writeSent(db);
    const bool ended = end.exec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) &&
                       !(commit && StatementHook::answerLost(end, true));
    if (!ended && commit) {
        QSqlQuery rollback(db); // a commit refused leaves nothing open
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
    if (!ended && commit) // maybe made, its answer lost: said plainly, nothing run again
        ConnectionKeeper::reopenAfter(db, end.lastError(), false);
    SqlStatement::tellHeld(db);
    return ended;
}

bool ScratchTable::take(const QString& columns, QSqlDatabase db, bool keepTransaction)
{
    WaitCursor cursor;
    TillPresence& till = TillPresence::of(db);
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const bool inTransaction = createsInTransaction(db);
    // Each wait on the engine for another till (a busy SQLite file, a claim
    // or a table name that an open transaction holds) runs out after one
    // attempt's time: a holder frozen inside the database is waited for
    // here, attempt by attempt, and asked about, never inside the engine
    // for good or until it fails with an error.
    LockWaitLimit limit(db, attemptWaitMs());
    // Its waits are its attempts, asked about below (Force or Wait).
    const HeldUp::AskedByCaller ownQuestion;
    const QString create = QStringLiteral("CREATE TABLE temp (") + columns + QLatin1Char(')');
    bool registered = false;
    int attempts = 0;
    int failedCreations = 0;
    int lostRaces = 0;
    bool reconnected = false;
    for (;;) {
        QElapsedTimer attempt;
        attempt.start();
        QSqlQuery query(db);
        if (!registered) {
            registered = till.ensure(&query);
            if (!registered && !dialect.waitRanOut(query.lastError())) {
                if (reconnectOnce(query, db, &reconnected))
                    continue;
                SqlStatement::report(query);
                return false;
            }
        }
        // The claim first, the table under it, both in one transaction
        // where the engine keeps a creation in one.
        bool claimed = false;
        if (registered && (!inTransaction || beginWrite(query, db, &limit))) {
            claimed = ScratchClaim::take(till, query);
            if (claimed) {
                StatementHook::beforeExec(create);
                if (query.exec(create) && !StatementHook::answerLost(query, true) &&
                    holdTaken(query, db, inTransaction, keepTransaction, limit))
                    return true;
            }
            if (inTransaction) {
                endWrite(db, false);
            } else if (claimed && !dialect.lostConnection(query.lastError())) {
                ScratchClaim::remove(db, till.token());
            }
        }
        // A server gone: said plainly, unless a new connection takes the
        // next attempt (what the lost one held went with it; a claim it
        // wrote is this till's own, taken over below).
        if (connectionGone(query, db)) {
            if (!reconnectOnce(query, db, &reconnected)) {
                SqlStatement::report(query);
                return false;
            }
            registered = false;
            continue;
        }
        // A database that refuses to store anything (a full disk) is no
        // race to wait out: said at once.
        if (dialect.storageRefused(query.lastError())) {
            SqlStatement::report(query);
            return false;
        }
        // The engine's wait ran out: another till holds the claim or the
        // table in a transaction it has not ended (maybe frozen in it).
        const bool waitedOut = dialect.waitRanOut(query.lastError());
        bool held = waitedOut; // another till's claim or table stood in the way
        if (!claimed && registered) {
            const std::optional<ScratchClaim::Holder> holder = ScratchClaim::holder(db);
            if (holder && takeOverFrom(*holder, db, till))
                continue;
            held = held || holder.has_value();
        }
        // Lost the race: another till created the table between the look
        // and the creation (and may have dropped it again already), or the
        // engine was busy. Both mean waiting like for any holder; only a
        // creation that keeps failing with no table in the way is a fault.
        // A race can be lost with nothing left to see: another till's
        // claim taken and given up between this till's attempt and its
        // look, or on PostgreSQL a brief hold met in the catalogue ("type
        // "temp" already exists") that has ended since.
        held = held || exists(db);
        if (held) {
            failedCreations = 0;
            lostRaces = 0;
        } else if ((!claimed || dialect.lostCreationRace(query.lastError()))
                       ? ++lostRaces == LostRaces
                       : ++failedCreations == FailedCreations) {
            SqlStatement::report(query);
            return false;
        }
        // A wait that ran out on the engine took the attempt's time already.
        if (!waitedOut || attempt.elapsed() < attemptWaitMs())
            pause();
        if (attempts == AskAfter) {
            attempts = 0;
            if (askToForce()) {
                force(db, &limit);
                attempts = AfterForce;
            }
        }
        ++attempts;
    }
}

bool ScratchTable::connectionGone(const QSqlQuery& failed, const QSqlDatabase& db)
{
    return SqlDialect::fromDatabase(db).lostConnection(failed.lastError()) || !db.isOpen();
}

bool ScratchTable::reconnectOnce(const QSqlQuery& failed, QSqlDatabase db, bool* reconnected)
{
    if (*reconnected || !connectionGone(failed, db))
        return false;
    // A driver that closed the connection (PostgreSQL's) leaves no error
    // to go by; reopening one that cannot be reached marks it lost, which
    // the report then says plainly. The take may be sent again: the claim's
    // key refuses a second claim, and one the lost connection made is this
    // till's own, which the take removes.
    const bool reopened = db.isOpen() ? ConnectionKeeper::reopenAfter(db, failed.lastError(), true)
                                      : ConnectionKeeper::reopen(db);
    *reconnected = reopened;
    return reopened;
}

bool ScratchTable::holdTaken(QSqlQuery& query, const QSqlDatabase& db, bool inTransaction,
                             bool keepTransaction, LockWaitLimit& limit)
{
    if (!inTransaction)
        return true;
    if (!keepTransaction) { // the caller rolls back a commit that failed
        ConnectionKeeper::transactionEnded(db);
        ConnectionKeeper::writeSent(db);
        if (!query.exec(QStringLiteral("COMMIT")) || StatementHook::answerLost(query, true))
            return false;
        SqlStatement::tellHeld(db);
        return true;
    }
    // What runs under the brief hold waits as long as it did before; a
    // holder that stands still in it as long as a stopped till's beat does
    // has its session ended by the server (SessionLimits), which undoes the
    // hold and lets the others go on.
    limit.liftFromTransaction();
    return true;
}

void ScratchTable::force(QSqlDatabase db, LockWaitLimit* limit)
{
    // The cashier cannot see whether the holder still works: Force takes
    // the table only from a holder that counts as stopped (as any attempt
    // would), and drops a table that no claim holds (left by a till of an
    // older version, or made by hand). A live holder, or one not yet told
    // from a live one, keeps it: shared, its lines would be another's.
    const TillPresence& till = TillPresence::of(db);
    const std::optional<ScratchClaim::Holder> holder = ScratchClaim::holder(db);
    bool connectionLost = false; // said by the next attempt, which connects again
    const bool freed =
        holder ? takeOverFrom(*holder, db, till) : dropUnclaimed(db, till, limit, &connectionLost);
    if (!freed && !connectionLost)
        tellStillHeld();
}

bool ScratchTable::dropUnclaimed(QSqlDatabase db, const TillPresence& till, LockWaitLimit* limit,
                                 bool* connectionLost)
{
    // Under this till's own claim, so that the table dropped is none that
    // another till took meanwhile: its claim would stand in the way. A
    // holder alive inside the database (its claim or table in a
    // transaction it has not ended) holds this till up until the attempt's
    // wait runs out.
    const bool inTransaction = createsInTransaction(db);
    QSqlQuery query(db);
    if (inTransaction && !beginWrite(query, db, limit)) {
        *connectionLost = connectionGone(query, db);
        return false;
    }
    bool done = ScratchClaim::take(till, query);
    const bool claimed = done;
    if (claimed) {
        StatementHook::beforeExec(QStringLiteral("DROP TABLE IF EXISTS temp"));
        done = query.exec(QStringLiteral("DROP TABLE IF EXISTS temp"));
        // Where each statement commits by itself, a claim left by a
        // failure is this till's own, which its next attempt takes back.
        done = ScratchClaim::remove(db, till.token()) && done;
    }
    *connectionLost = !done && connectionGone(query, db);
    if (inTransaction)
        done = endWrite(db, done) && done;
    return done;
}

void ScratchTable::tellStillHeld()
{
    MessageBox::information(mainWidget(), tr("Brovanel"),
                            tr("Another till holds the temporary system resource and may still be working "
                               "with it: nothing was taken from it.\nBrovanel waits until that till gives it "
                               "up, or has stopped long enough to take it over."));
}

bool ScratchTable::takeOverFrom(const ScratchClaim::Holder& holder, QSqlDatabase db, const TillPresence& till)
{
    // This connection's own claim is one it failed to remove: it holds no
    // table now, as it takes one.
    const bool own = holder.till == till.token();
    if (!own) {
        if (!TillPresence::isStopped(holder.till, db))
            return false;
        // The claim was read a moment ago: its till may have given it up
        // since (and ended), and another till hold the table now. Only a
        // claim that still names the stopped till is taken, and it is this
        // till's before the table goes: a till that stops from here on
        // leaves a claim the next till takes over again.
        if (!ScratchClaim::moveTo(till, holder.till, db))
            return false;
    }
    QSqlQuery drop(db);
    StatementHook::beforeExec(QStringLiteral("DROP TABLE IF EXISTS temp"));
    if (!drop.exec(QStringLiteral("DROP TABLE IF EXISTS temp")) || !ScratchClaim::remove(db, till.token()))
        return false;
    if (!own)
        TillPresence::logTakeOver(tr("The temporary system resource"), holder.host);
    return true;
}

ScratchTable::Brief::Brief(const QString& columns, QSqlDatabase db)
    : m_db(db), m_inTransaction(createsInTransaction(db))
{
    m_held = take(columns, m_db, true);
    if (m_held)
        tellHeld(true);
}

ScratchTable::Brief::~Brief()
{
    giveUp();
}

bool ScratchTable::Brief::giveUp()
{
    if (!m_held)
        return false;
    m_held = false;
    if (!m_inTransaction)
        return ScratchTable::release(m_db);
    // In the hold's transaction no other till could take the claim over.
    tellHeld(false);
    endWrite(m_db, false);
    return true;
}

bool ScratchTable::Brief::release()
{
    if (!m_held)
        return false;
    if (!m_inTransaction) {
        m_held = false;
        return ScratchTable::release(m_db);
    }
    m_held = false;
    tellHeld(false);
    QSqlQuery query(m_db);
    StatementHook::beforeExec(QStringLiteral("DROP TABLE temp"));
    const bool dropped = query.exec(QStringLiteral("DROP TABLE temp"));
    // Rows of its own claim removed; -1 when unknown (the drop or the delete failed).
    const int removed =
        dropped ? ScratchClaim::removeOwn(m_db, TillPresence::of(m_db).token()).value_or(-1) : -1;
    if (removed == 1) {
        ConnectionKeeper::transactionEnded(m_db);
        ConnectionKeeper::writeSent(m_db);
        if (query.exec(QStringLiteral("COMMIT")) && !StatementHook::answerLost(query, true)) {
            SqlStatement::tellHeld(m_db);
            return true;
        }
    }
    // Undone first (which drops the table too), so the box that tells of it
    // never waits with another till's lock held. A commit whose answer was
    // lost is said plainly.
    ConnectionKeeper::reopenAfter(m_db, query.lastError(), false);
    endWrite(m_db, false);
    if (removed == 0)
        tellTakenOver();
    else
        SqlStatement::report(query);
    return false;
}

void ScratchTable::setHoldObserver(std::function<void(bool)> observer)
{
    holdObserver() = std::move(observer);
}

bool ScratchTable::releaseLeftover(QSqlDatabase db)
{
    if (heldHere())
        return true; // the claim is the hold's own
    return dropOwn(db).has_value();
}

void ScratchTable::tellHeld(bool held)
{
    heldHere() = held;
    if (holdObserver())
        holdObserver()(held);
}

void ScratchTable::pause()
{
    if (sleeper())
        sleeper()();
    else
        QThread::msleep(AttemptMs);
}
