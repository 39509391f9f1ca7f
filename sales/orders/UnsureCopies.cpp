/*
 * Records dropped copies as unsure actions keyed "copy <till> <invoice>", carrying the taken-back
 * bill in their detail. Each note also registers ClaimRecovery::finishDroppedCopy as the finisher
 * of the kind. noted filters the notes by kind and invoice, and postedOf reads the bill back.
 */
#include "sales/orders/UnsureCopies.h"

#include "sales/orders/ClaimRecovery.h"

namespace {

const QString kCopyKind = QString::fromLatin1(UnsureCopies::Kind);

} // namespace

void UnsureCopies::note(int invoice, const QString& till, const PostedBill& posted)
{
    UnsureActions::Entry entry;
    entry.kind = kCopyKind;
    // The till is part of the key, so copies of one invoice held by two tills stay two notes.
    entry.key = QStringLiteral("copy %1 %2").arg(till).arg(invoice);
    // The copy itself tells the outcome: there, or gone.
    entry.marked = false;
    entry.item = invoice;
    entry.till = till;
    entry.detail = posted;
    UnsureActions::keep(entry);
    UnsureActions::setFinisher(kCopyKind, &ClaimRecovery::finishDroppedCopy);
}

QList<UnsureActions::Entry> UnsureCopies::noted(int invoice)
{
    QList<UnsureActions::Entry> copies;
    for (const UnsureActions::Entry& entry : UnsureActions::entries()) {
        // An invoice of zero or below lists every copy noted.
        if (entry.kind == kCopyKind && (invoice <= 0 || entry.item == invoice))
            copies << entry;
    }
    return copies;
}

PostedBill UnsureCopies::postedOf(const UnsureActions::Entry& entry)
{
    const PostedBill* posted = std::any_cast<PostedBill>(&entry.detail);
    // A detail that holds no PostedBill yields a default PostedBill.
    return posted ? *posted : PostedBill();
}
