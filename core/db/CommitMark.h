#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// A set of writes that one transaction makes (an order saved, a payment
// taken) can be committed while the answer is lost with the connection:
// the till cannot tell then whether the writes stand, and tries the action
// again whole. A mark written in that transaction stands exactly when the
// writes do. Each writing action makes a key of its own when it starts (a
// UUID, unique across tills and runs); the till keeps it with what it has
// not settled (UnsureActions), and its next try, or its loop, asks for the
// mark by that key alone (stood()): writes that stood are not made again.
// Neither a new connection nor a new token (the till found stopped by
// another and started afresh) changes what the look finds.
//
// One row of the table `tillactions` (made with the claims' tables by
// TillPresence::ensure()): ActionKey, Kind (what the action was), Item
// (what it wrote: the invoice, the receipt), Till (the token it ran under:
// the till that wrote it reads it back to find what it left under that
// token, a cash sale's edit copy; nothing is judged by it) and Made (when,
// by the database's clock in UTC: the server's on MariaDB and PostgreSQL,
// on SQLite the clock of the computer that writes). A mark goes once its
// till knows the outcome: the next mark this till writes removes it, by
// its key, in its own transaction. A mark whose till never learns it (the
// till stopped) is removed once it is KeepDays old on that same clock, by
// any till (removeOld()): never by a till's own clock, and never because
// its till counts as stopped, since a till judged stopped may be alive and
// still ask for it. A till that asks after so long cannot take a mark it
// does not find for writes that did not stand (UnsureActions).
class CommitMark
{
public:
    static constexpr const char* table = "tillactions";
    static constexpr int KeepDays = 7;
    // How long a mark is kept, in seconds: KeepDays (tests shorten it).
    static int keepSeconds();
    // How long after its action a mark not found surely means writes that
    // did not stand: the keep less a seventh (a day), for the action's own
    // length before it was found unsure, the drift between the database's
    // clock and the till's and a server clock set forward meanwhile.
    static int sureSeconds();
    static void setKeepForTests(int seconds); // 0: KeepDays again

    // A key for one action.
    static QString newKey();
    // Writes the mark of action `key` (of `kind`) for `item` in the
    // caller's transaction (after TillPresence::current().ensure(): the
    // table exists; MySQL's table lock names it), and removes the marks
    // whose outcome this till has learnt meanwhile. A failure is kept in
    // *failure when one is given, else reported.
    static bool write(const QString& key, const QString& kind, int item, QSqlQuery* failure = nullptr,
                      QSqlDatabase db = QSqlDatabase::database());
    // What the mark of `key` says: the item its writes went to (0 when they
    // did not stand), the token the till ran under then and the kind of
    // its action.
    struct Found
    {
        int item = 0;
        QString till;
        QString kind;
    };
    // The mark of `key`; nullopt after a failure, kept in *failure when
    // one is given, else reported. Sends nothing but the look itself (a
    // read, run again on a new connection when the old one is lost).
    static std::optional<Found> look(const QString& key, QSqlQuery* failure = nullptr,
                                     QSqlDatabase db = QSqlDatabase::database());
    // The action of `key` is settled: whether its writes stood. A mark
    // that stood is removed with the next one's writing.
    static void settled(const QString& key, bool stoodThere);
    // The action of `key` was unsure for longer than sureSeconds() and its
    // mark is not found: no look can tell any more. The marks its writing
    // removed, older still, are removeOld()'s either way.
    static void untold(const QString& key);
    // Removes the mark of `key`, left from an earlier writing of that key
    // (a key made from what the action works on, not a new one), in the
    // caller's transaction when one is open. A failure is kept in *failure
    // when one is given, else reported.
    static bool remove(const QString& key, QSqlQuery* failure = nullptr,
                       QSqlDatabase db = QSqlDatabase::database());
    // The mark of `key` was written for another till to read (the till
    // whose edit copy this one ended, when it comes back): what its writing
    // removed is gone, and the mark itself stays for its reader, who
    // settles it, or until it is older than the keep.
    static void leftForOthers(const QString& key);
    // Removes the marks older than the keep on the database's clock,
    // quietly: for the upkeep.
    static void removeOld(QSqlDatabase db = QSqlDatabase::database());

    // Tests: forgets which marks are to be removed (a database dropped).
    static void forgetForTests();
};
