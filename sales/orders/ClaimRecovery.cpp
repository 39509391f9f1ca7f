#include "sales/orders/ClaimRecovery.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/CommitMark.h"
#include "core/db/ConflictRetry.h"
#include "core/db/Ledger.h"
#include "core/db/LockedTransaction.h"
#include "core/db/RestoredSales.h"
#include "core/db/ScratchClaim.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "core/db/UnsureActions.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/OrderLine.h"
#include "sales/orders/OrderSaver.h"
#include "sales/orders/UnsureBills.h"
#include "sales/orders/UnsureCopies.h"
#include "sales/orders/UnsureDockets.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

const QString kBill = QString::fromLatin1(TillClaims::bill);
const QString kDocket = QString::fromLatin1(TillClaims::docket);
const QString kSendingDocket = QString::fromLatin1(TillClaims::sendingDocket);
const QString kPrintedDocket = QString::fromLatin1(TillClaims::printedDocket);
const QString kKeptSale = QString::fromLatin1(TillClaims::keptSale);

// Docket lines handed toward the printer: this release's kind and an older
// release's name for it.
bool handedToPrinter(const TillClaims::Claim& claim)
{
    return claim.kind == kSendingDocket || claim.kind == kPrintedDocket;
}

// The earliest first sending among `claims`, for a possible repeat's mark.
KitchenDocket::FirstSent firstSent(const QList<TillClaims::Claim>& claims)
{
    const auto first = std::min_element(
        claims.cbegin(), claims.cend(),
        [](const TillClaims::Claim& a, const TillClaims::Claim& b) { return a.since < b.since; });
    return first == claims.cend() ? KitchenDocket::FirstSent()
                                  : KitchenDocket::FirstSent{first->since, first->host};
}

// The ledger codes of a document that printing has posted: a bill, quote
// or refund, and a bill voided since (voiding keeps it closed; reopening
// and printing it would charge the voided sale again).
QString postingCodes()
{
    return QStringLiteral("Description IN (?,?,?,?)");
}

QVariantList postingCodeValues()
{
    return {QString::fromLatin1(Ledger::invoice), QString::fromLatin1(Ledger::quote),
            QString::fromLatin1(Ledger::refund), QString::fromLatin1(Ledger::voidedInvoice)};
}

// The tables a hand-back of a bill reads or writes, taken as a till's
// save or posting takes them (LockedTransaction): a transaction that held
// the claims' table while it waited for `Invoice` would close a circle
// with such a lock, which takes `Invoice` first and waits for the claims.
// `Invoice` first: on PostgreSQL the lock of order saving. MariaDB's lock
// names a table once more under each alias a statement reads it by.
const QString kListedLines = QStringLiteral("listedLines");

QStringList billTables()
{
    return {QStringLiteral("Invoice"),
            QStringLiteral("InvoiceItem"),
            QStringLiteral("Returns"),
            QStringLiteral("Inventory"),
            QString::fromLatin1(TillClaims::table),
            QStringLiteral("InvoiceItem AS ") + kListedLines};
}

// The tables a hand-back of docket lines writes.
QStringList lineTables()
{
    return {QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive"),
            QString::fromLatin1(TillClaims::table)};
}

// Whether the hand-back's lock was taken; a failure is reported.
bool taken(const LockedTransaction& lock)
{
    if (lock.isActive())
        return true;
    SqlStatement::report(lock.error());
    return false;
}

// Commits what a hand-back wrote; a failure is reported once it is undone.
bool finish(LockedTransaction& lock, bool done, const QSqlQuery& failure)
{
    if (done && lock.commit())
        return true;
    lock.rollback();
    SqlStatement::report(done ? lock.error() : failure);
    return false;
}

// A line of a stopped till's cash sale, as the till that takes it over
// names it.
struct SaleLine
{
    double quantity = 0.0;
    QString description;
    QString category;
    bool sent = false; // on a kitchen or bar docket (or claimed for one that may have printed)
};

bool anySent(const QList<SaleLine>& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const SaleLine& line) { return line.sent; });
}

QList<SaleLine> linesOfCopy(const EditCopy::Copy& copy)
{
    QList<SaleLine> lines;
    for (const QStringList& stored : copy.lines)
        lines << SaleLine{SqlNumber::toDouble(stored.value(OrderLine::Quantity)),
                          stored.value(OrderLine::Description), stored.value(OrderLine::Category),
                          stored.value(OrderLine::Printed).trimmed() == QLatin1String("1")};
    return lines;
}

// The lines of a cash sale as saved, read inside its hand-back.
std::optional<QList<SaleLine>> linesOfSale(int invoice, QSqlQuery* failure)
{
    SqlStatement rows(QStringLiteral("SELECT Quantity,Description,Category,Printed FROM InvoiceItem WHERE "
                                     "InvoiceNumber=? ORDER BY MyNumber"),
                      {invoice});
    rows.keepFailureIn(failure);
    if (!rows.exec())
        return std::nullopt;
    QList<SaleLine> lines;
    while (rows.next())
        lines << SaleLine{SqlNumber::toDouble(rows.value(0)), rows.value(1).toString(),
                          rows.value(2).toString(), SqlNumber::toInt(rows.value(3)) == 1};
    return lines;
}

// "1 COLA 330ML", one line each; private notes are no part of what was sold.
QString namesOf(const QList<SaleLine>& lines)
{
    QStringList names;
    for (const SaleLine& line : lines) {
        if (line.category == QLatin1String("Notes"))
            continue;
        names << (line.quantity != 0.0
                      ? QStringLiteral("%1 %2").arg(
                            utility->formatNumber(line.quantity,
                                                  line.quantity == std::round(line.quantity) ? 0 : 3),
                            line.description)
                      : line.description);
    }
    return names.join(QLatin1Char('\n'));
}

} // namespace

void ClaimRecovery::recoverNowAndThen()
{
    // What this till owes is done within the minute once the database
    // answers: a round whose own look failed is tried again as soon as a
    // beat that failed is. A round runs under the waiter prompt and the
    // table picker too; a box it shows holds no second round under it.
    static QElapsedTimer sinceLast;
    static bool lookFailed = false;
    static bool running = false;
    const int seconds = lookFailed ? TillPresence::RetrySeconds : TillPresence::BeatSeconds;
    if (running || (sinceLast.isValid() && sinceLast.elapsed() < seconds * 1000))
        return;
    sinceLast.start();
    running = true;
    lookFailed = !recover();
    running = false;
}

bool ClaimRecovery::recover(int invoice)
{
    // This till's own marks are looked for first; then those no till will
    // ask for any more (their tills stopped before they learnt them): a
    // look at most once an hour. The upkeep's looks fail without a word.
    QSqlQuery quiet;
    const bool ownLooked = finishOwn(&quiet);
    static QElapsedTimer sinceMarksRemoved;
    if (!sinceMarksRemoved.isValid() || sinceMarksRemoved.elapsed() > 3600 * 1000) {
        sinceMarksRemoved.start();
        CommitMark::removeOld();
    }
    recoverOrders(invoice);
    recoverDocketLines(invoice);
    nameKeptSales();
    nameRestoredSales();
    return ownLooked;
}

bool ClaimRecovery::finishOwn(QSqlQuery* failure)
{
    if (TillClaims::actionRunning())
        return true; // its claims are the running action's
    const quint64 saidBefore = SqlStatement::reportedFailures();
    QSqlQuery failed;
    std::optional<QList<TillClaims::Claim>> own;
    if (UnsureActions::finishAll(&failed))
        own = TillClaims::ofThisTill(&failed);
    if (!own) {
        // The database still fails: said once, unless a step said it.
        if (failure)
            *failure = std::move(failed);
        else if (SqlStatement::reportedFailures() == saidBefore)
            SqlStatement::report(failed);
        return false;
    }
    QList<TillClaims::Claim> bills;
    QList<TillClaims::Claim> lines;
    bool scratch = false;
    for (const TillClaims::Claim& claim : *own) {
        if (claim.kind == kBill)
            bills << claim;
        else if (claim.kind == kDocket || handedToPrinter(claim))
            lines << claim;
        else if (claim.kind == QLatin1String(ScratchClaim::kind))
            scratch = true;
        // A printed bill's record goes with its bill.
    }
    if (scratch)
        ScratchTable::releaseLeftover();
    // What this till knows of its dockets matters only while it holds them.
    QList<QPair<int, int>> held;
    for (const TillClaims::Claim& claim : std::as_const(lines))
        held << qMakePair(claim.item, claim.line);
    UnsureDockets::keepOnly(held);
    QList<int> billsHeld;
    for (const TillClaims::Claim& claim : std::as_const(bills))
        billsHeld << claim.item;
    UnsureBills::keepOnly(billsHeld);
    finishBills(bills);
    finishDocketLines(lines, true);
    sendUnsentDockets();
    return SqlStatement::reportedFailures() == saidBefore;
}

void ClaimRecovery::sendUnsentDockets()
{
    const QList<int> orders = UnsureDockets::unsentOrders();
    if (orders.isEmpty())
        return;
    // Printed without a preview, and never over the waiter's open one.
    if (InvoicePosting::documentPrinterBusy())
        return;
    const TillClaims::Action action;
    for (int order : orders) {
        // An order being billed, or a cash sale on a till's screen, is that
        // till's: its bill or its next save sends its lines.
        const auto onAScreen = TillClaims::find(kBill, order);
        if (!onAScreen)
            return; // tried again at the next look
        if (!onAScreen->isEmpty())
            continue;
        if (!InvoicePosting::sendDockets(order, true))
            return;
    }
}

void ClaimRecovery::recoverOrders(int invoice)
{
    recoverEdits(invoice);
    recoverBills(invoice);
}

void ClaimRecovery::recoverBills(int invoice)
{
    const auto claims = TillClaims::unfinished({kBill}, invoice);
    if (claims)
        finishBills(*claims);
}

void ClaimRecovery::finishBills(const QList<TillClaims::Claim>& claims)
{
    if (claims.isEmpty())
        return;
    // What the hand-back claims and prints is its own.
    const TillClaims::Action action;
    const QString own = TillPresence::current().token();
    // One hand-back a bill; a cash sale's own row says what it is.
    QMap<QPair<int, QString>, int> bills;
    QMap<QPair<int, QString>, bool> printing; // a row of line 0: the bill was being printed
    QMap<QString, QString> hosts;
    for (const TillClaims::Claim& claim : claims) {
        int& cashLine = bills[{claim.item, claim.till}];
        cashLine = std::max(cashLine, claim.line);
        printing[{claim.item, claim.till}] |= claim.line == 0;
        hosts.insert(claim.till, claim.host);
    }
    for (auto bill = bills.cbegin(); bill != bills.cend(); ++bill) {
        const int invoice = bill.key().first;
        const QString& till = bill.key().second;
        if (till != own)
            giveBackBill(invoice, till, bill.value(), hosts.value(till));
        else if (printing.value(bill.key())) // a cash sale alone is on this till's screen
            finishOwnBill(invoice);
    }
}

bool ClaimRecovery::finishOwnBill(int invoice)
{
    const QString own = TillPresence::current().token();
    QSqlQuery failure;
    const auto printed = PrintedBill::find(invoice, own, &failure);
    if (!printed)
        return false; // tried again at the next look
    // A record says the bill may be on paper, unless this till knows it
    // never went out (its go-ahead committed, the answer lost, and giving
    // it back failed).
    const bool notOut = UnsureBills::notOut(invoice);
    if (printed->invoice != 0 && !notOut)
        return InvoicePosting::postPrinted(*printed, own);
    // Not on paper: open again, as a print that fails gives it back, its
    // record dropped. A cash sale keeps its own claim, for the save that
    // takes it apart.
    const bool recorded = printed->invoice != 0;
    return ConflictRetry::run([&] {
        LockedTransaction lock({QStringLiteral("Invoice"), QString::fromLatin1(TillClaims::table)});
        if (!taken(lock))
            return false;
        const auto ended = TillClaims::remove(kBill, invoice, {0}, &failure);
        if (!ended)
            return finish(lock, false, failure);
        if (*ended == 0) {
            lock.rollback();
            UnsureBills::forget(invoice);
            return false;
        }
        bool done = !recorded || PrintedBill::drop(invoice, own, &failure).has_value();
        if (done) {
            SqlStatement reopen(
                QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=? AND Status='C'"), {invoice});
            reopen.keepFailureIn(&failure);
            done = reopen.exec();
        }
        if (!finish(lock, done, failure))
            return false;
        UnsureBills::forget(invoice);
        return true;
    });
}

void ClaimRecovery::recoverDocketLines(int invoice, bool sendsBilled)
{
    const auto claims = TillClaims::unfinished({kDocket, kSendingDocket, kPrintedDocket}, invoice);
    if (claims)
        finishDocketLines(*claims, sendsBilled);
}

void ClaimRecovery::finishDocketLines(const QList<TillClaims::Claim>& claims, bool sendsBilled)
{
    if (claims.isEmpty())
        return;
    const TillClaims::Action action;
    const QString own = TillPresence::current().token();
    // One hand-back for the lines of one docket.
    QMap<QPair<int, QString>, QList<int>> dockets;
    QMap<QPair<int, QString>, QList<TillClaims::Claim>> mayBeOut; // printed again, marked
    QMap<int, QList<int>> onPaper;                                // this till's, its print came through
    QMap<int, QList<int>> notOut;                                 // this till's, never reached the printer
    QMap<QString, QString> hosts;
    QMap<int, bool> billed;
    const auto isBilledOrder = [&billed](int order) {
        if (!billed.contains(order))
            billed.insert(order, isBilled(order));
        return billed.value(order);
    };
    // The document printer shows another document (this may be the upkeep,
    // run under the waiter's open preview): a billed order's lines and a
    // possible repeat stay claimed until it can print them.
    const bool printerBusy = InvoicePosting::documentPrinterBusy();
    for (const TillClaims::Claim& claim : claims) {
        if (!handedToPrinter(claim)) {
            hosts.insert(claim.till, claim.host);
            if (!(sendsBilled && printerBusy && isBilledOrder(claim.item)))
                dockets[{claim.item, claim.till}] << claim.line;
            continue;
        }
        // Handed toward the printer: this till knows whether its own went
        // out; a stopped till's (or one this till took over) may have.
        const UnsureDockets::Paper paper =
            claim.till == own ? UnsureDockets::paper(claim.item, claim.line) : UnsureDockets::Paper::Unknown;
        if (paper == UnsureDockets::Paper::Out)
            onPaper[claim.item] << claim.line;
        else if (paper == UnsureDockets::Paper::NotOut)
            notOut[claim.item] << claim.line;
        else if (!printerBusy)
            mayBeOut[{claim.item, claim.till}] << claim;
    }
    // On paper: only their claims end.
    for (auto order = onPaper.cbegin(); order != onPaper.cend(); ++order)
        endOwnSentLines(order.key(), order.value());
    printPossibleRepeats(mayBeOut);
    QList<int> handedBack;
    QMap<int, QList<int>> takenOver;
    for (auto docket = dockets.cbegin(); docket != dockets.cend(); ++docket) {
        const int order = docket.key().first;
        const QString& till = docket.key().second;
        if (sendsBilled && isBilledOrder(order)) {
            // This till's own lines are claimed here already.
            if (till == own || takeOverLines(order, till, hosts.value(till)))
                takenOver[order] << docket.value();
        } else if (giveBackLines(order, till, docket.value(), hosts.value(till)) &&
                   !handedBack.contains(order)) {
            handedBack << order;
        }
    }
    // Never on paper, though their record says they went toward it: given
    // back as if their print had failed, for the next docket of the order.
    for (auto order = notOut.cbegin(); order != notOut.cend(); ++order) {
        if (!KitchenDocket::giveBack(order.key(), order.value()))
            continue; // tried again at the next look
        UnsureDockets::forget(order.key(), order.value());
        if (!handedBack.contains(order.key()))
            handedBack << order.key();
    }
    // A billed order's next docket never comes: its lines go now, printed
    // and marked as any docket's, without a preview (this may be the
    // upkeep, with no waiter to answer one). Those taken over stay claimed
    // here until they are on paper, so a till that stops before it prints
    // them leaves them to the next one.
    for (auto order = takenOver.cbegin(); order != takenOver.cend(); ++order)
        InvoicePosting::sendDockets(order.key(), true, order.value());
    if (!sendsBilled)
        return;
    // Billed while their claims were given back.
    for (int order : std::as_const(handedBack)) {
        if (isBilled(order))
            InvoicePosting::sendDockets(order, true);
    }
}

void ClaimRecovery::printPossibleRepeats(const QMap<QPair<int, QString>, QList<TillClaims::Claim>>& claims)
{
    const QString own = TillPresence::current().token();
    QMap<int, QList<TillClaims::Claim>> repeats;
    for (auto docket = claims.cbegin(); docket != claims.cend(); ++docket) {
        const int order = docket.key().first;
        const QString& till = docket.key().second;
        // Taken over as they stand, with when and where they were first sent.
        if (till == own || takeOverSentLines(order, till, docket.value().first().host))
            repeats[order] << docket.value();
    }
    for (auto order = repeats.cbegin(); order != repeats.cend(); ++order) {
        QList<int> lines;
        for (const TillClaims::Claim& claim : order.value())
            lines << claim.line;
        InvoicePosting::sendRepeats(order.key(), lines, firstSent(order.value()));
    }
}

bool ClaimRecovery::takeOverSentLines(int invoice, const QString& fromTill, const QString& host)
{
    // The claim names a till that has a row (one taken over starts afresh).
    if (!TillPresence::current().ensure())
        return false;
    const auto moved =
        TillClaims::takeOverAs({kSendingDocket, kPrintedDocket}, kSendingDocket, invoice, fromTill);
    if (!moved || *moved == 0)
        return false; // reported, or another till took them first
    TillPresence::logTakeOver(
        tr("Docket lines of invoice # %1 that a stopped till may have printed").arg(invoice), host);
    return true;
}

bool ClaimRecovery::endOwnSentLines(int invoice, const QList<int>& lines)
{
    QSqlQuery ignored;
    if (!TillClaims::remove(QStringList{kSendingDocket, kPrintedDocket}, invoice, lines, &ignored))
        return false; // tried again at the next look
    UnsureDockets::forget(invoice, lines);
    return true;
}

bool ClaimRecovery::isBilled(int invoice)
{
    const auto status =
        SqlStatement::row(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice});
    return status && !status->isEmpty() && status->value(0).toString() != QLatin1String("P");
}

void ClaimRecovery::recoverEdits(int invoice)
{
    // Copies this till let go of from its screen while the database failed
    // come first: a table's order is back on it before the table is shown.
    for (const UnsureActions::Entry& left : UnsureCopies::noted(invoice)) {
        if (finishDroppedCopy(left))
            UnsureActions::forget(left.key);
    }
    for (const EditCopy::Copy& copy : EditCopy::ofStoppedTills(invoice)) {
        if (copy.header.account == utility->cashAccount())
            dropCashSaleCopy(copy);
        else
            putBackEdit(copy);
    }
}

bool ClaimRecovery::dropCashSaleCopy(const EditCopy::Copy& copy)
{
    const QList<SaleLine> lines = linesOfCopy(copy);
    if (anySent(lines))
        return keepCashSaleCopy(copy, namesOf(lines));
    // Nothing of it reached a kitchen or bar, and taking it apart gave its
    // stock back: with the copy it is gone. Its till, should it come back
    // with the sale on its screen, finds by the mark that nothing of it is
    // stored, and bills it from there.
    if (!TillPresence::current().ensure()) // the marks' table is there
        return false;
    const QString key = EditCopy::fateKey(copy.till, copy.invoice);
    const bool dropped = ConflictRetry::run([&] {
        QSqlQuery failure;
        LockedTransaction lock(
            {QString::fromLatin1(EditCopy::table), QString::fromLatin1(CommitMark::table)});
        if (!taken(lock))
            return false;
        const auto removed = EditCopy::drop(copy.invoice, copy.till, &failure);
        if (!removed)
            return finish(lock, false, failure);
        if (*removed == 0) {
            lock.rollback();
            return false; // another till was first
        }
        const bool marked =
            CommitMark::remove(key, &failure) &&
            CommitMark::write(key, QString::fromLatin1(EditCopy::DroppedKind), copy.invoice, &failure);
        if (finish(lock, marked, failure))
            return true;
        CommitMark::settled(key, false);
        return false;
    });
    if (!dropped)
        return false;
    CommitMark::leftForOthers(key);
    TillPresence::logTakeOver(
        tr("Cash sale # %1 dropped from the screen of a stopped till").arg(copy.invoice), copy.host);
    return true;
}

OrderSaver::Order ClaimRecovery::orderOf(const EditCopy::Copy& copy)
{
    OrderSaver::Order order;
    order.account = copy.header.account;
    order.waiter = copy.header.waiter;
    order.tax1 = copy.header.tax1;
    order.tax2 = copy.header.tax2;
    order.keptNumber = copy.invoice;
    order.keptBy = copy.till;
    order.restoresCopy = true;
    // The order keeps the date it was first saved with.
    const QDateTime when =
        QDateTime::fromString(copy.header.date.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    order.when = when.isValid() ? when : QDateTime::currentDateTime();
    for (const QStringList& stored : copy.lines)
        order.lines << InvoiceRecords::lineFromStored(stored);
    order.takesStock = true; // taking it apart gave the stock back
    // A cash sale never joins another open cash invoice.
    order.joinsOpenInvoice = copy.header.account != utility->cashAccount();
    return order;
}

OrderSaver::Result ClaimRecovery::closeChangedBill(const PostedBill& posted, const QString& till,
                                                   QSqlQuery* failure)
{
    bool failed = false;
    const std::optional<EditCopy::Copy> copy =
        EditCopy::ofTill(till, posted.invoice, failure ? &failed : nullptr, failure);
    if (!copy)
        return failed ? OrderSaver::Failed : OrderSaver::NothingToSave;
    return closeAgainFrom(*copy, posted);
}

OrderSaver::Result ClaimRecovery::closeAgainFrom(const EditCopy::Copy& copy, const PostedBill& posted)
{
    OrderSaver::Order order = orderOf(copy);
    order.joinsOpenInvoice = false; // the bill as it was, not merged into an open order
    order.closesAs = posted;
    int saved = 0;
    return saveBack(order, posted.invoice, "changed bill", &saved);
}

bool ClaimRecovery::finishDroppedCopy(const UnsureActions::Entry& entry)
{
    bool failed = false;
    const std::optional<EditCopy::Copy> copy = EditCopy::ofTill(entry.till, entry.item, &failed);
    // Gone: its drop went through with the answer lost, or a till that
    // found this one stopped ended it. A copy that does not read back whole
    // is left, as a stopped till's is. While the database fails, at a later
    // round.
    if (!copy)
        return !failed;
    if (copy->header.account == utility->cashAccount())
        return letGoOfOwnSale(*copy);
    const PostedBill posted = UnsureCopies::postedOf(entry);
    int saved = 0;
    const OrderSaver::Result result = posted.invoice == entry.item
                                          ? closeAgainFrom(*copy, posted)
                                          : saveBack(orderOf(*copy), entry.item, "order", &saved);
    // A stock level refusal is tried again at every round.
    return result == OrderSaver::Saved || result == OrderSaver::NothingToSave;
}

bool ClaimRecovery::letGoOfOwnSale(const EditCopy::Copy& copy)
{
    const QList<SaleLine> lines = linesOfCopy(copy);
    if (!anySent(lines)) {
        // Its stock went back when it was taken apart: with the copy it is
        // gone, as its screen asked.
        QSqlQuery quiet;
        return EditCopy::drop(copy.invoice, copy.till, &quiet).has_value();
    }
    // The food is made: kept as an open order, as a sale whose bill did not
    // print before its screen was cleared is.
    OrderSaver::Order order = orderOf(copy);
    order.keptSale = true;
    int saved = 0;
    const OrderSaver::Result result = saveBack(order, copy.invoice, "cash sale", &saved);
    if (result == OrderSaver::NothingToSave)
        return true; // gone meanwhile
    if (result != OrderSaver::Saved)
        return false;
    tellOwnSaleKept(saved, namesOf(lines));
    keptSaleNamed(saved);
    return true;
}

OrderSaver::Result ClaimRecovery::saveBack(const OrderSaver::Order& order, int invoice, const char* what,
                                           int* saved)
{
    bool usedKept = false;
    QString refusal;
    const OrderSaver::Result result = OrderSaver::save(order, saved, &usedKept, &refusal);
    if (result == OrderSaver::LevelRefused)
        qWarning("The %s of invoice %d could not be put back: %s", what, invoice, qPrintable(refusal));
    return result;
}

bool ClaimRecovery::keepCashSaleCopy(const EditCopy::Copy& copy, const QString& names)
{
    // Saved back as an open order of its own, claimed by no till, with its
    // stock: a cashier bills it (Change Invoice finds it by its number).
    // Its kept-sale row, saved with it, stands until the box has named it;
    // its mark, until its till, come back, has read it.
    OrderSaver::Order order = orderOf(copy);
    order.keptSale = true;
    order.actionKey = EditCopy::fateKey(copy.till, copy.invoice);
    order.markKind = QString::fromLatin1(EditCopy::KeptKind);
    int saved = 0;
    if (!TillPresence::current().ensure() || !CommitMark::remove(order.actionKey) ||
        saveBack(order, copy.invoice, "cash sale", &saved) != OrderSaver::Saved) {
        CommitMark::settled(order.actionKey, false);
        return false;
    }
    CommitMark::leftForOthers(order.actionKey);
    tellCashSaleKept(saved, names, copy.host);
    keptSaleNamed(saved);
    return true;
}

bool ClaimRecovery::putBackEdit(const EditCopy::Copy& copy)
{
    int saved = 0;
    if (saveBack(orderOf(copy), copy.invoice, "order", &saved) != OrderSaver::Saved)
        return false;
    TillPresence::logTakeOver(tr("Invoice # %1 put back after an edit").arg(copy.invoice), copy.host);
    return true;
}

bool ClaimRecovery::giveBackBill(int invoice, const QString& fromTill, int cashLine, const QString& host)
{
    // What became of the bill, once its hand-back has committed.
    enum class Outcome
    {
        Failed,
        Printed,
        Kept,
        Removed,
        Reopened
    };
    std::optional<PrintedBill::Record> printed;
    QString names;
    const Outcome outcome = ConflictRetry::run([&] {
        QSqlQuery failure;
        LockedTransaction lock(billTables());
        if (!taken(lock))
            return Outcome::Failed;
        const auto dropped = TillClaims::drop(kBill, invoice, fromTill, &failure);
        if (!dropped) {
            finish(lock, false, failure);
            return Outcome::Failed;
        }
        if (*dropped == 0)
            return Outcome::Failed; // another till handed it back first
        // A bill that went to the printer is posted as printed, never
        // reopened to be printed again (read after the claim is locked: a
        // slow till's record written meanwhile is seen).
        printed = PrintedBill::find(invoice, fromTill, &failure);
        if (!printed) {
            finish(lock, false, failure);
            return Outcome::Failed;
        }
        if (printed->invoice != 0) {
            lock.rollback();
            return Outcome::Printed;
        }
        if (cashLine != 0) {
            // Open again it would be no table's order, and no till would
            // bill it: it is removed, unless a line of it went to a kitchen
            // or bar.
            const bool sale = cashLine == OrderSaver::CashSaleClaimLine;
            const auto lines =
                sale ? linesOfSale(invoice, &failure) : std::optional<QList<SaleLine>>(QList<SaleLine>());
            if (!lines) {
                finish(lock, false, failure);
                return Outcome::Failed;
            }
            names = namesOf(*lines);
            if (anySent(*lines))
                return keepCashSale(lock, invoice) ? Outcome::Kept : Outcome::Failed;
            if (!removeCashSale(invoice, sale))
                return Outcome::Failed; // reported, said once the lock is undone
            return finish(lock, true, failure) ? Outcome::Removed : Outcome::Failed;
        }
        SqlStatement reopen(QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=? AND Status='C'"),
                            {invoice});
        reopen.keepFailureIn(&failure);
        return finish(lock, reopen.exec(), failure) ? Outcome::Reopened : Outcome::Failed;
    });
    switch (outcome) {
    case Outcome::Failed:
        return false;
    case Outcome::Printed:
        return postPrintedBill(*printed, fromTill, host);
    case Outcome::Kept:
        tellCashSaleKept(invoice, names, host);
        keptSaleNamed(invoice);
        return true;
    case Outcome::Removed:
        TillPresence::logTakeOver(tr("Cash sale # %1 of a stopped till removed").arg(invoice), host);
        return true;
    case Outcome::Reopened:
        break;
    }
    TillPresence::logTakeOver(tr("Invoice # %1 reopened").arg(invoice), host);
    return true;
}

bool ClaimRecovery::postPrintedBill(const PrintedBill::Record& printed, const QString& fromTill,
                                    const QString& host)
{
    if (!InvoicePosting::postPrinted(printed, fromTill))
        return false; // another till posted it first, or tried again at the next look
    TillPresence::logTakeOver(tr("Invoice # %1 printed at a stopped till posted").arg(printed.invoice), host);
    return true;
}

bool ClaimRecovery::keepCashSale(LockedTransaction& lock, int invoice)
{
    // An open order again, claimed by no till (the claim went with the
    // hand-back), its lines and stock as they are; its kept-sale row
    // stands until the box has named it.
    QSqlQuery failure;
    SqlStatement reopen(QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=?"), {invoice});
    reopen.keepFailureIn(&failure);
    const bool done = reopen.exec() && TillClaims::add(kKeptSale, invoice, {0}, &failure);
    return finish(lock, done, failure);
}

bool ClaimRecovery::keepOwnCashSale(int invoice)
{
    QList<SaleLine> lines;
    const bool kept = ConflictRetry::run([&] {
        // Only while it is open: a till claims a bill with its status, in
        // the transaction this lock waits for.
        LockedTransaction lock({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                                QString::fromLatin1(TillClaims::table)});
        if (!taken(lock))
            return false;
        QSqlQuery failure;
        std::optional<QSqlRecord> status;
        if (!SqlStatement::firstRow(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice},
                                    &status, &failure))
            return finish(lock, false, failure);
        if (!status || status->isEmpty() || status->value(0).toString() != QLatin1String("P"))
            return false;
        const auto read = linesOfSale(invoice, &failure);
        const bool done = read && TillClaims::removeEvery(kBill, invoice, &failure) &&
                          TillClaims::add(kKeptSale, invoice, {0}, &failure);
        if (!finish(lock, done, failure))
            return false;
        lines = *read;
        return true;
    });
    if (!kept)
        return false;
    tellOwnSaleKept(invoice, namesOf(lines));
    keptSaleNamed(invoice);
    return true;
}

void ClaimRecovery::tellOwnSaleKept(int invoice, const QString& names)
{
    utility->logAction(tr("Cash sale kept"), tr("Inv # %1").arg(invoice), QString(), '0');
    MessageBox::information(
        mainWidget(), tr("Brovanel"),
        tr("Cash sale # %1 could not be billed before the screen was cleared:\n%2\n\nIt is kept as an open "
           "order: bill it with Change Invoice, invoice number %1.")
            .arg(QString::number(invoice), names));
}

void ClaimRecovery::tellCashSaleKept(int invoice, const QString& names, const QString& host, bool sent)
{
    TillPresence::logTakeOver(tr("Cash sale # %1 of a stopped till kept to be billed").arg(invoice), host);
    const QString till = host.isEmpty() ? tr("A till that stopped") : tr("Till %1, which stopped,").arg(host);
    const QString left = sent ? tr("%1 left cash sale # %2 unbilled after it had gone to the kitchen or bar:")
                              : tr("%1 left cash sale # %2 unbilled:");
    MessageBox::information(
        mainWidget(), tr("Brovanel"),
        left.arg(till, QString::number(invoice)) + QStringLiteral("\n") + names + QStringLiteral("\n\n") +
            tr("It is kept as an open order: bill it with Change Invoice, invoice number %1.").arg(invoice));
}

bool ClaimRecovery::removeCashSale(int invoice, bool tookStock)
{
    const QString sold = QStringLiteral("%1.InvoiceNumber=? AND %1.Category='Inventory' AND %1.Code<>''");
    if (tookStock &&
        !SqlStatement::run(
            QStringLiteral(
                "UPDATE Inventory SET Quantity=Quantity+(SELECT SUM(InvoiceItem.Quantity) "
                "FROM InvoiceItem WHERE %1 AND InvoiceItem.Code=Inventory.Code) WHERE ToQuantity != 0 "
                "AND Code IN (SELECT %3.Code FROM InvoiceItem %3 WHERE %2)")
                .arg(sold.arg(QStringLiteral("InvoiceItem")), sold.arg(kListedLines), kListedLines),
            {invoice, invoice}))
        return false;
    for (const char* statement :
         {"DELETE FROM InvoiceItem WHERE InvoiceNumber=?", "DELETE FROM Returns WHERE InvoiceNumber=?",
          "DELETE FROM Invoice WHERE MyNumber=?"}) {
        if (!SqlStatement::run(QString::fromLatin1(statement), {invoice}))
            return false;
    }
    return true;
}

bool ClaimRecovery::giveBackLines(int invoice, const QString& fromTill, const QList<int>& lines,
                                  const QString& host)
{
    const bool givenBack = ConflictRetry::run([&] {
        QSqlQuery failure;
        LockedTransaction lock(lineTables());
        if (!taken(lock))
            return false;
        const auto dropped = TillClaims::drop(kDocket, invoice, fromTill, &failure);
        if (dropped && *dropped == 0)
            return false;
        bool done = dropped.has_value();
        for (int line : lines) {
            for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
                if (!done)
                    break;
                SqlStatement unmark(QStringLiteral("UPDATE ") + QLatin1String(table) +
                                        QStringLiteral(" SET Printed=0 WHERE MyNumber=? AND InvoiceNumber=?"),
                                    {line, invoice});
                unmark.keepFailureIn(&failure);
                done = unmark.exec();
            }
        }
        return finish(lock, done, failure);
    });
    if (!givenBack)
        return false;
    if (fromTill != TillPresence::current().token())
        TillPresence::logTakeOver(tr("Docket lines of invoice # %1").arg(invoice), host);
    return true;
}

bool ClaimRecovery::takeOverLines(int invoice, const QString& fromTill, const QString& host)
{
    // The claim names a till that has a row (one taken over starts afresh).
    if (!TillPresence::current().ensure())
        return false;
    const auto moved = TillClaims::takeOver(kDocket, invoice, fromTill);
    if (!moved || *moved == 0)
        return false; // reported, or another till took them first
    TillPresence::logTakeOver(tr("Docket lines of invoice # %1").arg(invoice), host);
    return true;
}

std::optional<bool> ClaimRecovery::isPosted(int invoice, QSqlQuery* failure)
{
    for (const char* table : {"Journal", "JournalArchive"}) {
        SqlStatement posted(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) +
                                QStringLiteral(" WHERE MyNumber=? AND ") + postingCodes(),
                            QVariantList{invoice} + postingCodeValues());
        if (failure)
            posted.keepFailureIn(failure);
        if (!posted.exec())
            return std::nullopt;
        if (posted.next() && SqlNumber::toInt(posted.value(0)) > 0)
            return true;
    }
    return false;
}

bool ClaimRecovery::reopenUnclaimedBill(int invoice)
{
    const auto claims = TillClaims::find(kBill, invoice);
    if (!claims || !claims->isEmpty())
        return false;
    const auto posted = isPosted(invoice);
    if (!posted || *posted)
        return false;
    // Only while it is still unclaimed: a till that claims it meanwhile
    // writes its row in the same transaction as the status.
    SqlStatement reopen(
        QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=? AND Status='C' AND NOT EXISTS "
                       "(SELECT 1 FROM tillclaims WHERE Kind=? AND Item=?) AND NOT EXISTS "
                       "(SELECT 1 FROM Journal WHERE MyNumber=? AND ") +
            postingCodes() + QLatin1Char(')'),
        QVariantList{invoice, kBill, invoice, invoice} + postingCodeValues());
    if (!reopen.exec() || reopen.rowsAffected() != 1)
        return false;
    TillPresence::logTakeOver(tr("Invoice # %1 reopened").arg(invoice), QString());
    return true;
}

void ClaimRecovery::keptSaleNamed(int invoice)
{
    // Should this fail, the row is this till's own: the upkeep removes it.
    QSqlQuery quiet;
    TillClaims::remove(kKeptSale, invoice, {}, &quiet);
}

void ClaimRecovery::nameKeptSales()
{
    const auto kept = TillClaims::unfinished({kKeptSale});
    if (!kept)
        return;
    const QString own = TillPresence::current().token();
    for (const TillClaims::Claim& claim : *kept) {
        // This process named it right after keeping it: only its end failed.
        if (claim.till == own)
            keptSaleNamed(claim.item);
        else
            nameKeptSale(claim);
    }
}

bool ClaimRecovery::nameKeptSale(const TillClaims::Claim& claim)
{
    // Taken over first, so that one till names it; the sale read with it.
    std::optional<QSqlRecord> status;
    std::optional<QList<SaleLine>> lines;
    const bool takenOver = ConflictRetry::run([&] {
        QSqlQuery failure;
        LockedTransaction lock(billTables());
        if (!taken(lock))
            return false;
        const auto moved = TillClaims::takeOver(kKeptSale, claim.item, claim.till, &failure);
        if (!moved)
            return finish(lock, false, failure);
        if (*moved == 0) {
            lock.rollback();
            return false; // another till was first
        }
        lines.reset();
        if (SqlStatement::firstRow(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"),
                                   {claim.item}, &status, &failure))
            lines = linesOfSale(claim.item, &failure);
        return finish(lock, lines.has_value(), failure);
    });
    if (!takenOver)
        return false;
    // Billed or removed since, it is no open sale to name any more.
    if (status && !status->isEmpty() && status->value(0).toString() == QLatin1String("P"))
        tellCashSaleKept(claim.item, namesOf(*lines), claim.host, anySent(*lines));
    keptSaleNamed(claim.item);
    return true;
}

void ClaimRecovery::nameRestoredSales()
{
    // Once for each database this process runs on.
    static QSet<QString> looked;
    const QSqlDatabase db = QSqlDatabase::database();
    const QString database =
        db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') + db.databaseName();
    if (looked.contains(database))
        return;
    const auto sales = RestoredSales::pending();
    if (!sales)
        return;
    looked.insert(database);
    for (const RestoredSales::Pending& sale : *sales) {
        QSqlQuery quiet;
        std::optional<QSqlRecord> status;
        std::optional<QList<SaleLine>> lines;
        if (SqlStatement::firstRow(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"),
                                   {sale.invoice}, &status, &quiet))
            lines = linesOfSale(sale.invoice, &quiet);
        if (!lines || !RestoredSales::take(sale))
            continue; // another till names it, or the next start does
        // Billed or removed since, it is no open sale to name any more.
        if (!status || status->isEmpty() || status->value(0).toString() != QLatin1String("P"))
            continue;
        utility->logAction(tr("Restore"),
                           tr("Cash sale # %1 open at the backup kept to be billed").arg(sale.invoice),
                           QString(), '2');
        MessageBox::information(
            mainWidget(), tr("Brovanel"),
            tr("Cash sale # %1 was open on a till when the backup restored here was taken:")
                    .arg(sale.invoice) +
                QStringLiteral("\n") + namesOf(*lines) + QStringLiteral("\n\n") +
                tr("It is kept as an open order: bill it with Change Invoice, invoice number %1.")
                    .arg(sale.invoice));
    }
}

bool ClaimRecovery::isStoppedHolder(const TillClaims::Claim& claim)
{
    return claim.till != TillPresence::current().token() && TillPresence::isStopped(claim.till);
}
