#pragma once

#include "core/db/UnsureActions.h"
#include "sales/orders/PostedBill.h"

#include <QList>
#include <QString>

// The copies (EditCopy) of orders this till let go of from its screen
// (Clear All, Escape, log out, quitting) while the database failed: the
// copy's drop, or a changed bill's closing again, did not go through, and
// the copy stays under this till's token, where no other till looks while
// this one runs. Each is among the till's unsure actions (UnsureActions,
// kind "dropped copy", one per copy); its loop finishes it once the
// database answers (ClaimRecovery::finishDroppedCopy: at each action, at
// the upkeep and when the order's table is chosen): a table's order is put
// back on it as it was, a changed bill closed again as it was, a cash sale
// dropped, or kept as an open order and named when a line of it went to a
// kitchen or bar. A copy gone meanwhile (its drop went through and only
// the answer was lost, or another till ended it) is settled as it is.
class UnsureCopies
{
public:
    static constexpr const char* Kind = "dropped copy";

    // Notes the copy of `invoice` that `till` holds, let go of from the
    // screen; `posted`: the bill Change Invoice took back, to be closed
    // again as it was.
    static void note(int invoice, const QString& till, const PostedBill& posted);
    // The copies noted, of `invoice` only when given.
    static QList<UnsureActions::Entry> noted(int invoice = 0);
    static PostedBill postedOf(const UnsureActions::Entry& entry);
};
