/*
 * Builds the two tender documents of a cash up or cash date replay as text through DocumentWriter.
 * receipts() reads the scope's ledger receipt rows, then the tender columns of Receipt over the
 * same number range, and writes one item per non-zero tender while adding into the caller's
 * TenderTotals. summary() later prints those totals, with the rounding another document put there.
 * So receipts() must run on the same TenderTotals before summary(). A totals object that already
 * holds figures is added to, not reset.
 */
#include "dayend/TenderDocuments.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpDocument.h"
#include "dayend/CashUpScope.h"
#include "documents/DocumentWriter.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlRecord>

namespace {

QString utilityText(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

bool semper()
{
    return settings->flag(SettingsKeys::SemperEnabled);
}

// The tenders of every receipt numbered from `first` to `last`, each slot
// in the tender order. A receipt whose tenders cannot be read has none.
QHash<int, QSqlRecord> tendersOf(int first, int last)
{
    // Both bounds are inclusive, so one query covers every receipt the ledger listed. A failed
    // query gives an empty map, which leaves those receipts without items rather than ending the
    // document.
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(
        QStringLiteral(
            "SELECT CashAmount,CardAmount,ChequeAmount,CouponAmount,EFTAmount,BadDebtAmount,MyNumber "
            "FROM Receipt WHERE MyNumber>=? AND MyNumber<=?"),
        {first, last});
    QHash<int, QSqlRecord> tenders;
    // Column 6 is MyNumber. The six tender columns come first in slot order (Cash, Card, Cheque,
    // Coupon, Eft, BadDebt), so SlotCount indexes the column after them, and each slot number
    // doubles as its column index in receipts().
    for (const QSqlRecord& row : rows.value_or(QList<QSqlRecord>()))
        tenders.insert(SqlNumber::toInt(row.value(TenderTotals::SlotCount)), row);
    return tenders;
}

// What an item of the receipts document calls a tender. The replay's
// texts are translated, the cash up's are written as they stand.
QString tenderType(int slot, const CashUpScope& scope)
{
    // Indexed by slot, so the order must follow TenderTotals::Slot.
    static const char* const types[TenderTotals::SlotCount] = {"Cash",   "C/Card", "Cheque",
                                                               "Coupon", "EFT",    "Bad Debt"};
    if (!scope.isReplay())
        return QString::fromLatin1(types[slot]);
    // In a replay with semper() on, the EFT slot is called "On Acc" instead.
    if (slot == TenderTotals::Eft && semper())
        return utilityText("On Acc");
    return utilityText(types[slot]);
}

// Coupons and bad debt are money not taken: they count against the total.
double signedForTotal(int slot, double amount)
{
    // Example: a receipt paid 30 in cash and 10 in coupons adds 30 to the cash total and -10 to
    // the coupon total, so the summary's sum of totals is 20.
    return slot == TenderTotals::Coupon || slot == TenderTotals::BadDebt ? -amount : amount;
}

} // namespace

std::optional<QString> TenderDocuments::receipts(const CashUpScope& scope, TenderTotals& totals)
{
    // The scope supplies the ledger table and its own condition. Only ledger rows marked as
    // receipts with a non-zero amount are listed, in receipt number order.
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(
        scope.overLedger(QStringLiteral("SELECT AccountNumber,MyDate,Amount,MyNumber FROM %1 WHERE "
                                        "%2 AND Description='R' AND Amount<>0")) +
            QStringLiteral(" ORDER BY MyNumber"),
        scope.ledgerValuesFor({}));
    if (!rows)
        return std::nullopt;

    // Column 3 is MyNumber. The range bounds the single Receipt query below.
    const auto [first, last] = CashUpDocument::numberRange(*rows, 3);
    const std::optional<CashUpDocument::Names> names = CashUpDocument::clientNames();
    // Both reads come before any writing, so a failure returns nullopt without a partial document.
    if (!names)
        return std::nullopt;
    const QHash<int, QSqlRecord> tendersRead = tendersOf(first, last);

    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup3"), true);
    double received = 0.0;
    for (const QSqlRecord& row : *rows) {
        const int account = SqlNumber::toInt(row.value(0));
        const QString client = CashUpDocument::nameOf(*names, account, QStringLiteral("CASH"));
        const double amount = SqlNumber::toDouble(row.value(2));
        const int receipt = SqlNumber::toInt(row.value(3));
        const auto tenders = tendersRead.constFind(receipt);
        // A receipt missing from the map skips the loop entirely. Each non-zero tender makes one
        // item and counts once in its slot, so a receipt split over cash and card counts in both
        // slots.
        for (int slot = 0; tenders != tendersRead.constEnd() && slot < TenderTotals::SlotCount; ++slot) {
            const double tendered = SqlNumber::toDouble(tenders->value(slot));
            if (tendered == 0.0)
                continue;
            ++totals.count[slot];
            totals.total[slot] += signedForTotal(slot, tendered);
            doc.open(QStringLiteral("item"));
            doc.add(QStringLiteral("number"), QString::number(receipt));
            doc.add(QStringLiteral("acc"), QString::number(account));
            doc.add(QStringLiteral("client"), CashUpDocument::asWritten(client));
            doc.add(QStringLiteral("type"), CashUpDocument::quoted(tenderType(slot, scope)));
            doc.add(QStringLiteral("amount"), CashUpDocument::money(tendered));
            doc.close();
        }
        received += amount; // also when its tenders could not be read
    }
    doc.open(QStringLiteral("tail"));
    // Ledger amounts are summed as stored and printed negated: rows of -50 and -20 give received
    // -70, printed as 70.
    doc.add(QStringLiteral("received"), CashUpDocument::money(-received));
    doc.close();
    return doc.finish();
}

QString TenderDocuments::summary(const CashUpScope& scope, const TenderTotals& totals)
{
    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup4"), true);
    // Writes one summary item for a slot. Amount repeats the total, and totalFirst only moves the
    // total ahead of the count in the item's attribute order; only the EFT row uses it.
    const auto row = [&doc, &totals](const char* type, int slot, bool totalFirst) {
        const QString total = CashUpDocument::money(totals.total[slot]);
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("type"), CashUpDocument::quoted(utilityText(type)));
        if (totalFirst)
            doc.add(QStringLiteral("total"), total);
        doc.add(QStringLiteral("count"), QString::number(totals.count[slot]));
        if (!totalFirst)
            doc.add(QStringLiteral("total"), total);
        doc.add(QStringLiteral("amount"), total);
        doc.close();
    };
    row("Cash", TenderTotals::Cash, false);
    row("Cheque", TenderTotals::Cheque, false);
    row("Credit Card", TenderTotals::Card, false);
    row(semper() ? "On Acc." : "EFT", TenderTotals::Eft, true);
    row("Coupons", TenderTotals::Coupon, false);
    row("Write Off's", TenderTotals::BadDebt, false);

    doc.open(QStringLiteral("item"));
    doc.add(QStringLiteral("type"), CashUpDocument::quoted(utilityText("Rounding")));
    // Rounding is printed negated with a zero amount, and it stays out of the sum below, which
    // adds only the six tender totals.
    doc.add(QStringLiteral("total"), CashUpDocument::money(-totals.roundingTotal));
    doc.add(QStringLiteral("amount"), CashUpDocument::money(0.0));
    doc.close();

    // Example: cash 100, card 50 and coupons -10 sum to 140. Counts and rounding do not enter it.
    double sum = 0.0;
    for (const double total : totals.total)
        sum += total;
    doc.open(QStringLiteral("tail"));
    doc.add(QStringLiteral("total"), CashUpDocument::money(sum));
    doc.add(QStringLiteral("amount"), CashUpDocument::money(sum));
    doc.close();
    return doc.finish();
}
