#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a till has claimed beyond one transaction, so that another till can
// take it over once the claiming till has stopped (TillPresence). The
// claim itself stays where the rest of the till looks for it (a bill's
// status 'C', a docket line's Printed mark); the table `tillclaims` (made
// by TillPresence::ensure()) says who holds it and since when, one row per
// claimed thing: Kind ("bill", "docket"), Item (the invoice), Line (the
// docket line, 0 for a whole bill), Till (the holder's token), Host and
// Since ("yyyy-MM-dd hh:mm:ss"). A bill sent to the printer adds rows of
// its own kinds beside its claim, whose Line holds what it printed (the
// sales side's record of a printed bill).
//
// A row is written in the same transaction as the claim it describes and
// removed in the same transaction as the claim ends, so the two never part.
// A till takes a row over only from a till that has stopped, and only when
// the row still names that till (two tills taking over at once: one wins).
//
// An action of this till (an order, a bill, a reprint) holds its claims
// while it runs (Action); once it is over, a row of this till is left over
// from an end that failed (the server gone, the disk full or read-only)
// and is finished like a stopped till's (unfinished()). The upkeep may run
// inside an action's own event loop (its preview or a question open): the
// action's claims are not left over then.
//
// Every function keeps a failure in *failure when one is given, else
// reports it.
class TillClaims
{
public:
    static constexpr const char* table = "tillclaims";
    static constexpr const char* bill = "bill";
    static constexpr const char* docket = "docket";
    // A docket line handed toward the printer: its claim row turned into
    // this kind right before the paper goes out, in the go-ahead's
    // transaction. It does not say the paper went out: only the till that
    // printed knows, and ends the claim; a stopped till's line of this kind
    // is printed again, marked as a possible repeat.
    static constexpr const char* sendingDocket = "docket sending";
    // An older release's name for the same state, which it took for "on
    // paper" and ended unprinted: read, and taken over, as the one above.
    static constexpr const char* printedDocket = "docket printed";
    // A stopped till's cash sale kept as an open order no till claims
    // (Line 0): the row names the till that kept it until that till has
    // named the sale in a box, so that a till stopping between the two
    // leaves it for the next till to name.
    static constexpr const char* keptSale = "kept sale";

    // While one lives, an action of this till runs: its claims are its own.
    // It lives for the action's work (its preview, its questions), and ends
    // before any wait for the waiter that is no part of that work (the next
    // customer's prompt and table picker, a box that tells what the work
    // came to): the upkeep under such a wait finishes what the action left.
    class Action
    {
    public:
        Action() { ++depth(); }
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

        // Runs `step` once no action of this till runs any more, at once
        // when none runs: the box that tells what an action's work came to
        // waits for the outermost action to end.
        static void afterwards(std::function<void()> step);

    private:
        friend class TillClaims;
        static int& depth()
        {
            static int running = 0;
            return running;
        }
    };
    static bool actionRunning() { return Action::depth() > 0; }

    struct Claim
    {
        QString kind;
        int item = 0;
        int line = 0;
        QString till;
        QString host;
        QString since;
    };

    // Records this till's claim on `lines` of `item` (line 0: the whole
    // item), replacing any row they had. Run inside the claim's transaction
    // after TillPresence::current().ensure().
    static bool add(const QString& kind, int item, const QList<int>& lines, QSqlQuery* failure = nullptr,
                    QSqlDatabase db = QSqlDatabase::database());
    // Removes this till's rows of `kind` on `item` (`lines` only when
    // given): the number removed, nullopt after a failure. 0 tells that the
    // claim is no longer this till's.
    static std::optional<int> remove(const QString& kind, int item, const QList<int>& lines = {},
                                     QSqlQuery* failure = nullptr,
                                     QSqlDatabase db = QSqlDatabase::database());
    // The same for rows of any of `kinds`.
    static std::optional<int> remove(const QStringList& kinds, int item, const QList<int>& lines = {},
                                     QSqlQuery* failure = nullptr,
                                     QSqlDatabase db = QSqlDatabase::database());
    // Turns this till's rows of `fromKind` on `lines` of `item` into rows
    // of `toKind`, their Since the time of the turn: the number turned,
    // nullopt after a failure.
    static std::optional<int> turn(const QString& fromKind, const QString& toKind, int item,
                                   const QList<int>& lines, QSqlQuery* failure = nullptr,
                                   QSqlDatabase db = QSqlDatabase::database());
    // Which of `lines` of `item` this till's rows of `kind` still hold,
    // nullopt after a failure. A till that was judged stopped (too slow)
    // and came back asks before it prints on the strength of its claim.
    static std::optional<QList<int>> held(const QString& kind, int item, const QList<int>& lines,
                                          QSqlQuery* failure = nullptr,
                                          QSqlDatabase db = QSqlDatabase::database());
    // The same, with the rows locked for the rest of the transaction (a
    // write first, so the lock is never raised from a read while another
    // till waits for it).
    static std::optional<QList<int>> lockHeld(const QString& kind, int item, const QList<int>& lines,
                                              QSqlQuery* failure = nullptr,
                                              QSqlDatabase db = QSqlDatabase::database());
    // The rows of `kind` on `item` (every item when `item` is 0).
    static std::optional<QList<Claim>> find(const QString& kind, int item, QSqlQuery* failure = nullptr,
                                            QSqlDatabase db = QSqlDatabase::database());
    // The rows of `kind` (on `item`, or every item when 0) whose till has
    // stopped. Run outside a transaction.
    static std::optional<QList<Claim>> ofStoppedTills(const QString& kind, int item = 0,
                                                      QSqlDatabase db = QSqlDatabase::database());
    // What is left unfinished: the rows of `kinds` whose till has stopped,
    // and this till's own while no action of this till runs.
    static std::optional<QList<Claim>> unfinished(const QStringList& kinds, int item = 0,
                                                  QSqlDatabase db = QSqlDatabase::database());
    // This till's rows of every kind (none before the table is made);
    // nullopt after a failure, kept in *failure, never reported here: the
    // caller says it or stays quiet.
    static std::optional<QList<Claim>> ofThisTill(QSqlQuery* failure,
                                                  QSqlDatabase db = QSqlDatabase::database());
    // Moves the rows of `kind` on `item` that name `fromTill` to this till:
    // the number moved (0: another till was first), nullopt after a failure.
    static std::optional<int> takeOver(const QString& kind, int item, const QString& fromTill,
                                       QSqlQuery* failure = nullptr,
                                       QSqlDatabase db = QSqlDatabase::database());
    // Moves the rows of `kinds` on `item` that name `fromTill` to this till
    // as rows of `toKind`, keeping their Host and Since (who had them first,
    // and when): the number moved (0: another till was first), nullopt
    // after a failure.
    static std::optional<int> takeOverAs(const QStringList& kinds, const QString& toKind, int item,
                                         const QString& fromTill, QSqlQuery* failure = nullptr,
                                         QSqlDatabase db = QSqlDatabase::database());
    // Removes the rows of `kind` on `item` that name `fromTill`, for a till
    // that gives a stopped till's claim back: the number removed.
    static std::optional<int> drop(const QString& kind, int item, const QString& fromTill,
                                   QSqlQuery* failure = nullptr, QSqlDatabase db = QSqlDatabase::database());
    // Removes the rows of `kind` on `item` whichever till they name, in the
    // transaction that deletes the item (a row left would name a later item
    // of the same number) or keeps it as no till's: the number removed.
    static std::optional<int> removeEvery(const QString& kind, int item, QSqlQuery* failure = nullptr,
                                          QSqlDatabase db = QSqlDatabase::database());

private:
    // The rows of `kinds` whose till has stopped, and with `ownToo` this
    // till's own.
    static std::optional<QList<Claim>> leftBy(const QStringList& kinds, int item, bool ownToo,
                                              QSqlDatabase db);
    static std::optional<QList<Claim>> findKinds(const QStringList& kinds, int item, QSqlQuery* failure,
                                                 QSqlDatabase db);
    // held() and, `locked`, lockHeld().
    static std::optional<QList<int>> ownLines(const QString& kind, int item, const QList<int>& lines,
                                              bool locked, QSqlQuery* failure, QSqlDatabase db);
};
