#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <optional>

// The docket that tells a preparation point what to make: the invoice's
// lines not yet on any docket whose department sends to the role's printer
// (role 1 the Label printer, bit 1 of Departments.Printer; role 2 the
// Kitchen printer, bit 2). A line goes on the first docket built for it:
// building claims it (its mark set in one statement, only while unset), so
// two tills never both take it; a docket's claims are one transaction with
// the reading of its lines, and so is the claims' row in TillClaims that
// names this till. A docket that did not go out gives its lines back
// (giveBack), so the next one offers them again; one that went out ends
// its claims (sent). Lines a till claimed and never sent because it
// stopped (killed, switched off) are offered again by the next docket
// built for that order (ClaimRecovery), whichever till builds it, or at
// once on a docket of their own when the order was billed meanwhile; a till
// that was only slow and comes back finds them gone from its claims, and
// neither prints nor gives back what is no longer its own.
//
// Right before a docket goes to the printer its claims are turned into
// "handed toward the printer" (TillClaims::sendingDocket) while they still
// name this till, in one transaction: a till handing them on waits for it
// and then leaves them alone. That record does not say the paper went
// out: the till that printed ends the claims once its print call came
// through (sent), or gives them back when it did not (giveBack), and keeps
// what it knows where the ending fails (UnsureDockets). Lines a stopped
// till left in that state may or may not be on paper: the till taking over
// prints them again at once on a docket of their own (buildRepeat), marked
// at its head as a possible repeat with when and where they were first
// sent, and only then ends their claims. A docket is thus at least once:
// one that may have gone out twice says so on the paper.
class KitchenDocket
{
public:
    struct FirstSent
    {
        QString since; // "yyyy-MM-dd hh:mm:ss", the claim row's Since
        QString host;  // the claim row's Host
    };

    struct Docket
    {
        QString text;     // empty: nothing to print for this role
        QList<int> lines; // the InvoiceItem numbers on the docket

        // What the text is made of, for a narrower docket.
        int invoice = 0;
        int role = 0;
        QString client;
        QString waiter; // the order's own (Invoice.Waiter)
        QDateTime when;
        int sequence = 0;
        QList<QSqlRecord> rows; // the lines as read, in order
        bool atOnce = false;    // printed without its preview, whatever the setting
        // A possible repeat: when and by which till (its host) the lines
        // were first handed toward the printer. Empty on a first docket.
        std::optional<FirstSent> repeat;
        // The database failed while it was built (reported): lines meant
        // for it may be left unsent.
        bool failed = false;
    };

    // `atOnce`: the docket prints without its preview (no waiter asked for
    // it, nobody may be there to answer one). `claimedHere`: lines marked
    // and claimed by this till already (taken over from a stopped till),
    // which the docket takes as it finds them when their department sends
    // to the role's printer.
    static Docket build(int invoice, int role, bool atOnce = false, const QList<int>& claimedHere = {});
    // The possible repeat of `lines`, claimed here and handed toward the
    // printer before (by a till that stopped), for `role`: only those of
    // them whose department sends to its printer, marked as a repeat and
    // printed without a preview. Nothing is claimed or marked. Nullopt
    // after a reported failure.
    static std::optional<Docket> buildRepeat(int invoice, int role, const QList<int>& lines,
                                             const FirstSent& first);
    // The docket with only `lines` of it (those whose claims are still this
    // till's); no text when none is left.
    static Docket narrowed(const Docket& docket, const QList<int>& lines);
    // Takes the docket's lines off their docket again (in the archive too):
    // only those whose claims this till still holds. A line whose claim was
    // handed on (this till was judged stopped) is the other till's now.
    static bool giveBack(int invoice, const QList<int>& lines);
    // The go-ahead right before the paper goes out: every line's claim
    // still names this till, and all of them are recorded as handed toward
    // the printer, in one transaction. False when some claim is no longer
    // this till's (*held: those that are) or after a reported failure
    // (*held empty: the record may stand all the same, its answer lost).
    static bool recordIfClaimed(const Docket& docket, std::optional<QList<int>>* held);
    // Asked again once the printer is open, right before the bytes go: a
    // till held since the go-ahead (frozen, a printer that blocks) may
    // have been taken for stopped, and its lines printed at another till
    // as a possible repeat. True while every line is still handed toward
    // the printer by this till; *held: those that are, nullopt after a
    // reported failure.
    static bool stillHanded(const Docket& docket, std::optional<QList<int>>* held);
    // The docket went out: its lines stay marked and its claims end.
    static bool sent(int invoice, const QList<int>& lines);
    // The line at the head of a possible repeat, as the cook reads it.
    static QString repeatMark(const FirstSent& first);

    // The docket's printer role name and its preview setting's group.
    static QString roleName(int role);
    // Whether the printer of `role` is set off (its dockets not sent).
    static bool roleOff(int role);

private:
    static bool giveBackOnce(int invoice, const QList<int>& lines);
    static QString compose(const Docket& docket);
    // The head's facts of `docket` (its client, dates and sequence);
    // false after a reported failure or when the invoice is gone.
    static bool readHead(Docket* docket);
    // True when this docket got the line; nullopt after a failure, kept in
    // *failure.
    static std::optional<bool> claim(int invoice, int line, QSqlQuery* failure);
};
