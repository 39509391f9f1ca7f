#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <optional>

// What this till knows it has not settled, in one place: each writing
// action whose outcome it could not learn (its commit's answer lost with
// the connection) or could not finish (the database failing right after
// it), with what settling it takes. A cleared screen, a new connection or
// a new token (the till found stopped by another and started afresh)
// changes none of it: an action's writes are learnt by its own key
// (CommitMark), never by the till's token.
//
// The loop (ClaimRecovery::finishOwn, at each action and at the upkeep)
// calls finishAll(): it learns each entry's outcome, quietly, and hands the
// entry to its kind's finisher, which the part of the till that made the
// entry installs and which settles it when it can. An entry whose writes
// did not stand and that no finisher wants is forgotten. An entry of a kind
// without a finisher waits for its action's next press, which settles it
// first. A finisher may run inside another action's event loop (a question
// open): it touches only what is its own.
class UnsureActions
{
public:
    struct Entry
    {
        QString kind;
        QString key; // the action's own key, made when it started
        // Whether a mark (CommitMark) tells its outcome; without one the
        // kind's own code learns it (a bill's claim, say).
        bool marked = true;
        // Whether its writes stood: unknown until learnt.
        std::optional<bool> stood;
        // When it was found unsure, on the till's own clock that nobody
        // sets and that runs on while the computer sleeps (ms).
        qint64 unsureSince = clockMs();
        // Unsure for so long that its mark, had it stood, may have been
        // removed (CommitMark::sureSeconds()) and no mark is found: its
        // outcome cannot be learnt any more. The kind's own code says so
        // and lets the waiter decide; stood stays unknown.
        bool untold = false;
        int item = 0;             // what its writes went to (the invoice, the receipt), once known
        QString till;             // the token the till ran under when they stood, once learnt
        QList<QStringList> lines; // the lines it wrote, each its columns
        std::any detail;          // what else settling it takes, the kind's own
        // Settled by a loop of its own that knows the claims it stands for
        // (a docket's or a bill's paper, ClaimRecovery): finishAll() leaves
        // it be.
        bool ownLoop = false;
        // The waiter was told that the till learns its outcome and then
        // says it: the kind's finisher does, once.
        bool tell = false;
    };

    // Keeps `entry`, replacing one of the same key.
    static void keep(const Entry& entry);
    // The first entry of `kind`, in the order kept.
    static std::optional<Entry> find(const QString& kind);
    // The entry of `kind` for `item`.
    static std::optional<Entry> find(const QString& kind, int item);
    // The entry of `key`.
    static std::optional<Entry> findKey(const QString& key);
    static QList<Entry> entries();
    // Forgets the entry of `key`: its action is settled.
    static void forget(const QString& key);

    // Learns whether the writes of `entry` stood (its mark), and keeps
    // what it learnt: false after a failure, kept in *failure when one is
    // given, else reported. An entry known already is left as it is. A
    // mark not found says the writes did not stand only while the entry
    // is younger than CommitMark::sureSeconds(); older, it is untold.
    static bool learn(Entry* entry, QSqlQuery* failure = nullptr);

    // Settles an entry when it can: true when it did (forgotten then).
    using Finisher = std::function<bool(const Entry&)>;
    // Installs the finisher of `kind` (an empty one removes it).
    static void setFinisher(const QString& kind, Finisher finisher);
    // Learns and settles what it can of every entry; stops at the first
    // look the database fails: false then, the failure kept in *failure
    // (said by the caller, or not at all by the upkeep).
    static bool finishAll(QSqlQuery* failure);

    // The till's clock for unsureSince, in milliseconds (CLOCK_BOOTTIME).
    static qint64 clockMs();

    // Tests: forgets every entry.
    static void clearForTests();
};
