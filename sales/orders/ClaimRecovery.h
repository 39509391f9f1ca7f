#pragma once

#include "core/db/TillClaims.h"
#include "core/db/UnsureActions.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/OrderSaver.h"
#include "sales/orders/PostedBill.h"
#include "sales/orders/PrintedBill.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlQuery>
#include <QString>

#include <optional>

class LockedTransaction;

// What a till that stopped in the middle of an action left claimed, handed
// back so that it is neither stuck nor lost (TillPresence tells a stopped
// till from a running one; TillClaims says who holds what):
//   - a bill it was printing (status 'C', no ledger row yet) goes back to
//     its table as an open order ('P'), so it is billed, printed and posted
//     once, wherever it is billed next; one that had gone to the printer
//     (its PrintedBill record) is posted as printed instead, never printed
//     again;
//   - docket lines it had handed toward the printer may be on paper or
//     not (it stopped between the record and the print's end): they are
//     printed again at once, on a docket of their own marked as a possible
//     repeat, and their claims end only once that is on paper;
//   - docket lines it had marked (Printed=1) for a docket that never went
//     out are unmarked, so the next docket of that order offers them; when
//     the order is billed already (on MariaDB a killed till may count as
//     running until the server ends its session, while the next till bills
//     the table) no docket of it comes any more: the till handing them back
//     takes the claim over, lines still marked, and sends them at once on a
//     docket of their own, ending the claim only once they are on paper,
//     so a till that stops before it prints them leaves them claimed for
//     the next one;
//   - an order it had taken apart for editing is saved back from its copy
//     (EditCopy), with its stock, as the open order of its account;
//   - a cash sale it had saved and not billed (claimed from its save on),
//     or had on its screen, is no table's open order and would stay open
//     where no till looks: it is removed, its stock returned, while none
//     of its lines has gone to a kitchen or bar (or is claimed for a
//     docket that may have printed). Once one has, the food is made: the
//     sale stays, or is saved back from its copy, as an open order of the
//     cash account that no till claims, and the till taking over says so,
//     naming the sale and its lines; a cashier bills it with Change
//     Invoice. Its docket lines are looked at after it (recover()), so a
//     claimed docket line still counts as sent here.
// Each hand-back is one transaction that first removes (or takes over) the
// claim's row while it still names the stopped till (of two tills handing
// back the same claim, one does it) and writes a line in the action log. A running
// till's claims are never touched. It takes its tables as a till's save or
// posting does (LockedTransaction), so it never holds one of them while it
// waits for another that such a lock holds; one the engine broke off all
// the same (a deadlock) runs again once (ConflictRetry).
//
// Runs outside a transaction. The window's upkeep calls recover() now and
// then; a till meeting an order (its table chosen, its bill or its next
// docket) recovers that order's claims first.
//
// The same loop first settles what this till knows it has not settled
// (UnsureActions: a save or a payment whose answer was lost, the copy of an
// order its screen let go of while the database failed), then finishes
// this till's own claims that an action of it left
// behind because their end failed (the server gone, the disk full or
// read-only), once the database answers, at the till's next action
// (finishOwn()) and its upkeep; never those of an action still running
// (TillClaims::Action), whose preview or question may be open under the
// upkeep. The till gave up what it claimed, so it is handed back as a
// stopped till's is: a bill on paper is posted as printed, one that was
// not is open again (a cash sale keeps its own claim: it is on this till's
// screen, and its next save takes it apart), docket lines that never went
// out are offered again (sent at once when the order is billed), also
// those handed toward the printer whose print this till knows did not come
// through (UnsureDockets); those it knows went out only end their claims.
// A scratch table claim this till failed to give up is given up. Last, an
// order whose lines this till saved and whose dockets it could not send
// (UnsureDockets) has its unsent lines printed at once, without a preview,
// unless a till holds the order on its screen (a bill or cash sale claimed).
class ClaimRecovery
{
public:
    // recover() once a beat (TillPresence::BeatSeconds), the first time at
    // once, and after a round whose look at this till's own work failed
    // again in TillPresence::RetrySeconds: for the window's upkeep, whatever
    // the screen shows (it runs under the waiter prompt and the table
    // picker; only an action's own work holds its claims back).
    static void recoverNowAndThen();
    // Every stopped till's claims, or those on `invoice` only, and this
    // till's own left over from its earlier actions. False when the look at
    // this till's own failed (not said).
    static bool recover(int invoice = 0);
    // This till's own claims left over from its earlier actions: one
    // statement when there are none. It is an action's first look at the
    // database: false when the database failed it, or failed a step of it
    // that said so; the action then stops, so that nothing of the press is
    // done after the box. The failure of a look is kept in *failure when
    // one is given (the upkeep stays quiet), else said.
    static bool finishOwn(QSqlQuery* failure = nullptr);
    // What a stopped till held that makes an order open again: an order it
    // was editing and a bill it was printing (on `invoice` only, when given).
    static void recoverOrders(int invoice = 0);
    static void recoverBills(int invoice = 0);
    // `sendsBilled` false: the caller builds the order's docket, which
    // takes the lines, whether the order is billed or not.
    static void recoverDocketLines(int invoice = 0, bool sendsBilled = true);
    static void recoverEdits(int invoice = 0);

    // A bill at 'C' that has no claim row and no ledger row: left by a till
    // that stopped while it printed, before claims were recorded. Opened
    // again; false when it is not such a bill (or after a failure).
    static bool reopenUnclaimedBill(int invoice);

    // The copy of a bill Change Invoice took back, held by this till under
    // `till` (its token now when empty), saved back as it was and closed
    // with its ledger row, all in one transaction that ends the copy:
    // NothingToSave when there was none; Failed after a failure (a look
    // that failed is kept in *failure, a save's is reported).
    static OrderSaver::Result closeChangedBill(const PostedBill& posted, const QString& till = {},
                                               QSqlQuery* failure = nullptr);

    // The finisher of a copy this till let go of from its screen while the
    // database failed (UnsureCopies): a table's order put back on it, a
    // changed bill closed again, a cash sale dropped, or kept as an open
    // order and named when a line of it was sent; only while the copy is
    // still there. True once settled; false, quietly, while the database
    // fails.
    static bool finishDroppedCopy(const UnsureActions::Entry& entry);

    // This till's own cash sale `invoice`, saved and not billed, kept as an
    // open order no till claims, and named in a box as a stopped till's
    // kept sale is: for a sale whose screen is cleared while its bill could
    // not print. False when it is no longer open (its bill still claimed)
    // or after a reported failure.
    static bool keepOwnCashSale(int invoice);

    // Whether the till holding `claim` has stopped (never this till).
    static bool isStoppedHolder(const TillClaims::Claim& claim);

    // Whether a ledger row (bill, quote or refund, voided or not, cashed up
    // or not) posts `invoice`; nullopt after a failure, kept in *failure
    // when one is given, else reported.
    static std::optional<bool> isPosted(int invoice, QSqlQuery* failure = nullptr);

private:
    // The bills and the docket lines of `claims` (of stopped tills, or left
    // over by this till), finished as their kind says.
    static void finishBills(const QList<TillClaims::Claim>& claims);
    static void finishDocketLines(const QList<TillClaims::Claim>& claims, bool sendsBilled);
    // The orders whose lines this till saved and whose dockets it could
    // not send (UnsureDockets): their unsent lines printed at once,
    // claimed as any docket's.
    static void sendUnsentDockets();
    // A bill of this till's left claimed: posted as printed when it went
    // on paper, else open again.
    static bool finishOwnBill(int invoice);
    // Docket lines handed toward the printer that may have gone out (a
    // stopped till's, by (invoice, till)): taken over and printed again at
    // once, marked as a possible repeat; their claims end once on paper.
    static void printPossibleRepeats(const QMap<QPair<int, QString>, QList<TillClaims::Claim>>& claims);
    // A stopped till's lines handed toward the printer moved to this till
    // as they stand; false when another till was first (or after a
    // reported failure).
    static bool takeOverSentLines(int invoice, const QString& fromTill, const QString& host);
    // This till's own lines that went out: their claims end, the lines stay
    // marked.
    static bool endOwnSentLines(int invoice, const QList<int>& lines);
    // `cashLine`: the highest line of the till's claim rows on the bill (a
    // cash sale's own row, OrderSaver::CashSaleClaimLine, or 0).
    static bool giveBackBill(int invoice, const QString& fromTill, int cashLine, const QString& host);
    // A stopped till's bill on paper, posted as it printed it, with a line
    // in the action log.
    static bool postPrintedBill(const PrintedBill::Record& printed, const QString& fromTill,
                                const QString& host);
    // A stopped till's cash sale never billed: its lines, returns and
    // invoice deleted, and with `tookStock` their stock given back. Inside
    // the hand-back's transaction; false after a reported failure.
    static bool removeCashSale(int invoice, bool tookStock);
    // A stopped till's cash sale never billed whose lines went to a kitchen
    // or bar: kept as an open order claimed by no till, committed with the
    // hand-back's `lock`; its caller says so, naming its lines.
    static bool keepCashSale(LockedTransaction& lock, int invoice);
    // A stopped till's cash sale on its screen: dropped with its copy when
    // nothing of it was sent, else saved back as such an open order. What
    // became of it is marked under the copy's own key (EditCopy::fateKey),
    // in the same transaction, for its till to find should it come back.
    static bool dropCashSaleCopy(const EditCopy::Copy& copy);
    static bool keepCashSaleCopy(const EditCopy::Copy& copy, const QString& names);
    // A cash sale this till let go of from its screen, its copy left:
    // dropped, or kept as an open order and named when a line was sent.
    static bool letGoOfOwnSale(const EditCopy::Copy& copy);
    // The action log line and the box that name this till's own cash sale
    // kept as an open order.
    static void tellOwnSaleKept(int invoice, const QString& names);
    // The action log line and a box that names the sale and its lines
    // (`sent`: one of them went to a kitchen or bar).
    static void tellCashSaleKept(int invoice, const QString& names, const QString& host, bool sent = true);
    static bool putBackEdit(const EditCopy::Copy& copy);
    // `order`, a copy of `invoice` (orderOf), saved back under its number,
    // with its stock (`what` names it in the log's warning); *saved gets
    // the number it went to.
    static OrderSaver::Result saveBack(const OrderSaver::Order& order, int invoice, const char* what,
                                       int* saved);
    // `copy`, of a bill Change Invoice took back, saved back and closed as
    // `posted` says.
    static OrderSaver::Result closeAgainFrom(const EditCopy::Copy& copy, const PostedBill& posted);
    // A kept cash sale's row (TillClaims::keptSale) ends once a box of this
    // till has named the sale.
    static void keptSaleNamed(int invoice);
    // Kept cash sales whose till stopped before its box named them: named
    // here (while still open), their rows ended; this till's own rows,
    // whose end failed, ended.
    static void nameKeptSales();
    static bool nameKeptSale(const TillClaims::Claim& claim);
    // Cash sales that were open on a till when the backup restored here
    // was taken (RestoredSales): each named once, by one till, while still
    // open. Looked for once a run of the till, after a look that worked.
    static void nameRestoredSales();
    // The order a copy holds, to be saved back with its stock under its
    // own number, only while the copy is still there.
    static OrderSaver::Order orderOf(const EditCopy::Copy& copy);
    static bool giveBackLines(int invoice, const QString& fromTill, const QList<int>& lines,
                              const QString& host);
    // A billed order's lines: the stopped till's claim rows moved to this
    // till, the lines kept marked; false when another till was first (or
    // after a reported failure).
    static bool takeOverLines(int invoice, const QString& fromTill, const QString& host);
    // Whether `invoice` is still there and no longer an open order.
    static bool isBilled(int invoice);
};
