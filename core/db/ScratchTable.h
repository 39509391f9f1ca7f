#pragma once

#include "core/db/ScratchClaim.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>

class LockWaitLimit;
class TillPresence;

// The scratch table `temp` that documents copy an invoice's lines into (and
// the account audit trail its own rows). It has one name per database, so
// one till holds it at a time: the holder's claim (ScratchClaim) and then
// the table itself. A till that finds either taken waits a second per
// attempt until the holder gives them up; when the holder has stopped (a
// till killed or switched off while it held them) the waiting till drops
// the table and the claim and takes them, with a line in the action log.
// After a long wait for a live holder it asks whether to force the table;
// Force takes nothing from a holder that may still work (see force()).
//
// acquire() takes the table only when this till's own claim and CREATE
// succeeded, so a till that loses the race between the test and the
// creation keeps waiting instead of using the other till's table, whatever
// the engine answered with ("already exists", a duplicate key, a busy
// file).
class ScratchTable
{
public:
    // Waits for the table and creates it with `columns` (the text between
    // the parentheses of CREATE TABLE). False after a reported failure.
    // Every wait for another till has a time limit on every engine (an
    // attempt's time, AttemptMs, on the engine's own waits too), so a till
    // asks whether to force the table after AskAfter attempts also when
    // the holder stands still inside the database.
    static bool acquire(const QString& columns, QSqlDatabase db = QSqlDatabase::database());

    // The table held for a few statements only (an invoice's lines copied
    // in and selected). Where the engine creates and drops a table inside a
    // transaction (SQLite, PostgreSQL), the table is created, used and
    // dropped in one transaction: at most one commit instead of three (none
    // when only the table was written: giveUp() undoes it all), and another
    // till waits on the engine until it ends (on SQLite's write lock, on the
    // table's name on PostgreSQL) instead of seeing a table. MySQL commits
    // every CREATE and DROP TABLE by itself, so there the table is held as
    // acquire() holds it: its creation is the lock other tills see.
    class Brief
    {
    public:
        explicit Brief(const QString& columns, QSqlDatabase db = QSqlDatabase::database());
        // Gives the table up; what was done under it is undone unless
        // release() came first.
        ~Brief();
        Brief(const Brief&) = delete;
        Brief& operator=(const Brief&) = delete;

        // False after a reported failure to take the table.
        bool isHeld() const { return m_held; }
        // Whether the hold is a transaction that writes made under it join.
        bool inTransaction() const { return m_inTransaction; }
        // Drops the table and ends the hold, keeping what else was written
        // under it; false when it could not be committed (reported) or the
        // table was taken over meanwhile (told).
        bool release();
        // Ends the hold at once, undoing what was done under it where the
        // engine can (as the destructor does): the cheap end of a hold under
        // which nothing but the table was written. False when the table was
        // not this till's to the end (taken over meanwhile, told): what was
        // read from it is not this till's either.
        bool giveUp();

    private:
        QSqlDatabase m_db;
        bool m_held = false;
        bool m_inTransaction = false;
    };
    // Drops the table again (the holder's last step). A till whose table
    // was taken over while it stood still drops nothing (the table is the
    // other till's now), says so in plain words and gets false: what it
    // wrote or read with the table is void.
    static bool release(QSqlDatabase db = QSqlDatabase::database());
    // This till's claim left behind when giving the table up failed (the
    // server gone, the file read-only), given up now while this till holds
    // no table: the other tills need not wait for it. False while the
    // database still fails.
    static bool releaseLeftover(QSqlDatabase db = QSqlDatabase::database());
    // Whether this till's claim still holds the table (writes into the
    // table check it in their own statement: ScratchClaim).
    static bool isOwn(QSqlDatabase db = QSqlDatabase::database());
    // Tells the waiter that the table was taken over while this till stood
    // still, and that nothing was written with it.
    static void tellTakenOver();
    // Whether the table exists now.
    static bool exists(QSqlDatabase db = QSqlDatabase::database());

    // The one-second wait between attempts; tests replace it.
    static void setSleeper(std::function<void()> sleeper);
    // The time an attempt waits on the engine for another till's lock
    // (AttemptMs; 0 restores it): tests shorten it with the sleeper.
    static void setAttemptWait(int milliseconds);
    // Told true once this till has taken the table and false just before it
    // gives it up: the load test records each till's holds through it.
    static void setHoldObserver(std::function<void(bool held)> observer);

    // Attempts before the first question, and after a Force that did not
    // free the table.
    static constexpr int AskAfter = 15;
    static constexpr int AttemptMs = 1000;
    static constexpr int AfterForce = 10;
    // Attempts whose creation fails while no table stands in the way,
    // before the failure is taken as a fault and reported.
    static constexpr int FailedCreations = 3;
    // The same for creations the engine refused because another till took
    // the name at that moment (SqlDialect::lostCreationRace): a till that
    // keeps losing the race waits its turn, but a name that stays taken by
    // something else is a fault too.
    static constexpr int LostRaces = 10;

private:
    // Waits for the table and creates it. Where the engine keeps a
    // creation in a transaction, each attempt claims and creates in a
    // transaction of its own, which stays open on success with
    // `keepTransaction` (a brief hold) and is committed without.
    static bool take(const QString& columns, QSqlDatabase db, bool keepTransaction);
    // After an attempt failed on a lost connection: true when a new one is
    // open for the next attempt (once per take; a server that keeps going
    // away is said).
    static bool reconnectOnce(const QSqlQuery& failed, QSqlDatabase db, bool* reconnected);
    static bool connectionGone(const QSqlQuery& failed, const QSqlDatabase& db);
    // The end of a successful attempt: false when its commit failed.
    static bool holdTaken(QSqlQuery& query, const QSqlDatabase& db, bool inTransaction, bool keepTransaction,
                          LockWaitLimit& limit);
    // Opens the transaction an attempt creates the table in, with the
    // attempt's limit on waits where the engine keeps it per transaction.
    static bool beginWrite(QSqlQuery& query, const QSqlDatabase& db, LockWaitLimit* limit = nullptr);
    // Commits (or rolls back) what beginWrite() began: whether the statement
    // went through.
    static bool endWrite(const QSqlDatabase& db, bool commit);
    // Force: takes the table over from a holder that counts as stopped, or
    // drops a table no claim holds; a holder that may still work keeps it,
    // and the waiter is told so.
    static void force(QSqlDatabase db, LockWaitLimit* limit);
    // Drops a table left without a claim, under a claim of this till's
    // own taken for it: true when no table nor claim stands in the way now.
    // *connectionLost tells a failure that met a lost connection.
    static bool dropUnclaimed(QSqlDatabase db, const TillPresence& till, LockWaitLimit* limit,
                              bool* connectionLost);
    // Tells the waiter that Force took nothing from the holder.
    static void tellStillHeld();
    // Removes this till's claim and then drops the table: true when both
    // were done, false when the claim was no longer this till's (nothing
    // dropped), nullopt after a failure.
    static std::optional<bool> dropOwn(QSqlDatabase db);
    // The same where each statement commits by itself (MySQL).
    static std::optional<bool> dropOwnOneByOne(QSqlDatabase db, const QString& own);
    // Whether this engine keeps a table's creation inside a transaction.
    static bool createsInTransaction(const QSqlDatabase& db);
    // Drops the table and the claim of `holder` when that till has stopped
    // (with a line in the action log) or is this connection's own: true
    // when the claim is gone and a new attempt may follow at once.
    static bool takeOverFrom(const ScratchClaim::Holder& holder, QSqlDatabase db, const TillPresence& till);
    // The wait between two attempts.
    static void pause();
    static void tellHeld(bool held);
};
