/*
 * Keeps one unsure-action note per bill that did not go out, of kind "bill paper" and keyed "bill
 * <invoice>", tagged with this till's token at the time. notOut honours a note only under the same
 * token, and keepOnly drops the notes of bills this till no longer holds.
 */
#include "sales/orders/UnsureBills.h"

#include "core/db/TillPresence.h"
#include "core/db/UnsureActions.h"

namespace {

const QString kKind = QStringLiteral("bill paper");

QString keyOf(int invoice)
{
    return QStringLiteral("bill %1").arg(invoice);
}

} // namespace

void UnsureBills::noteNotOut(int invoice)
{
    UnsureActions::Entry entry;
    entry.kind = kKind;
    entry.key = keyOf(invoice);
    entry.marked = false;
    entry.ownLoop = true; // ClaimRecovery's, which knows the claim
    entry.stood = false;
    entry.item = invoice;
    entry.till = TillPresence::current().token();
    UnsureActions::keep(entry);
}

bool UnsureBills::notOut(int invoice)
{
    const std::optional<UnsureActions::Entry> entry = UnsureActions::findKey(keyOf(invoice));
    // A note made under a former token answers false, as if no note existed.
    return entry && entry->till == TillPresence::current().token();
}

void UnsureBills::forget(int invoice)
{
    UnsureActions::forget(keyOf(invoice));
}

void UnsureBills::keepOnly(const QList<int>& invoices)
{
    for (const UnsureActions::Entry& entry : UnsureActions::entries()) {
        // Only "bill paper" notes are touched; every other kind is left in place.
        if (entry.kind == kKind && !invoices.contains(entry.item))
            UnsureActions::forget(entry.key);
    }
}
