#pragma once

#include <QList>

// What this till knows of its own bills that did not go out while their
// claim could not be given back: the database failed when their print was
// withdrawn or failed, so a bill stays claimed here, with its printed
// record (PrintedBill) when the go-ahead committed and its answer was lost.
// A record alone says the bill may be on paper, and is posted as printed;
// this till knows better, in this process only: the loop that finishes its
// own leftovers (ClaimRecovery::finishOwn) gives such a bill back, its
// record dropped, so the next bill of that order prints and posts it once.
// A bill it knows nothing of (a stopped till's, or one it held under a
// former token) may have gone out: it is posted as printed.
//
// Each note names the till token it was made under, and is kept among the
// till's unsure actions (UnsureActions), one per bill.
class UnsureBills
{
public:
    static void noteNotOut(int invoice);
    // Whether this till, under its token now, knows `invoice` never went
    // out.
    static bool notOut(int invoice);
    static void forget(int invoice);
    // Keeps only the notes of `invoices`: the bills this till still holds.
    static void keepOnly(const QList<int>& invoices);
};
