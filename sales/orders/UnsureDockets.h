#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What this till knows of its own docket lines whose claims it could not
// bring in line with the paper: the database failed at the end of their
// print, so their rows still say "handed toward the printer"
// (TillClaims::sendingDocket). Whether the paper went out is known only
// here, in this process: the loop that finishes this till's own leftovers
// (ClaimRecovery::finishOwn) ends the claims of lines that went out and
// gives back those that did not, so the next docket takes them. A line it
// knows nothing of (taken over from a stopped till, whose knowledge died
// with it) may have gone out: it is printed again, marked as a possible
// repeat.
//
// Each note names the till token it was made under: a till that was taken
// over and started afresh holds none of those rows any more. The notes are
// kept among the till's unsure actions (UnsureActions), one per line.
//
// It also keeps the orders whose lines this till saved and whose dockets
// it may not have sent (the save's answer lost, or the database failing
// after it): their lines wait unsent and unclaimed, and no docket comes
// for them until the table is touched again. The same loop sends them at
// once (ClaimRecovery), claimed as any docket's, so no line goes out
// twice; such a note names no token, as the lines are no till's yet.
class UnsureDockets
{
public:
    enum class Paper
    {
        Unknown, // no note: may have gone out
        Out,     // handed to the printer, which took it
        NotOut   // never handed to the printer, or the print failed
    };

    static void note(int invoice, const QList<int>& lines, Paper paper);
    static Paper paper(int invoice, int line);
    static void forget(int invoice, const QList<int>& lines);
    // Keeps only the notes of `lines` (invoice, line): the rows this till
    // still holds.
    static void keepOnly(const QList<QPair<int, int>>& lines);

    // `invoice` has lines this till saved whose docket it may not have sent.
    static void noteUnsent(int invoice);
    static QList<int> unsentOrders();
    // Its dockets were built and settled.
    static void forgetUnsent(int invoice);
};
