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
// Right before a docket goes to the printer its claims are recorded as
// printed (TillClaims::printedDocket) while they still name this till, in
// one statement. A line so recorded is never printed again: should ending
// its claim fail after the paper went out (the server gone, the disk full),
// this till ends it once the database answers, or the till that takes over
// from it does (ClaimRecovery), and the line stays marked.
class KitchenDocket
{
public:
    struct Docket
    {
        QString text;     // empty: nothing to print for this role
        QList<int> lines; // the InvoiceItem numbers on the docket

        // What the text is made of, for a narrower docket.
        int invoice = 0;
        int role = 0;
        QString client;
        QDateTime when;
        int sequence = 0;
        QList<QSqlRecord> rows; // the lines as read, in order
        bool atOnce = false;    // printed without its preview, whatever the setting
    };

    // `atOnce`: the docket prints without its preview (no waiter asked for
    // it, nobody may be there to answer one). `claimedHere`: lines marked
    // and claimed by this till already (taken over from a stopped till),
    // which the docket takes as it finds them when their department sends
    // to the role's printer.
    static Docket build(int invoice, int role, bool atOnce = false, const QList<int>& claimedHere = {});
    // The docket with only `lines` of it (those whose claims are still this
    // till's); no text when none is left.
    static Docket narrowed(const Docket& docket, const QList<int>& lines);
    // Takes the docket's lines off their docket again (in the archive too):
    // only those whose claims this till still holds. A line whose claim was
    // handed on (this till was judged stopped) is the other till's now.
    static bool giveBack(int invoice, const QList<int>& lines);
    // The go-ahead right before the paper goes out: every line's claim
    // still names this till, and all of them are recorded as printed, in
    // one transaction. False when some claim is no longer this till's
    // (*held: those that are) or after a reported failure (*held empty).
    static bool recordIfClaimed(const Docket& docket, std::optional<QList<int>>* held);
    // The docket went out: its lines stay marked and its claims end.
    static bool sent(int invoice, const QList<int>& lines);

    // The docket's printer role name and its preview setting's group.
    static QString roleName(int role);

private:
    static QString compose(const Docket& docket);
    // True when this docket got the line; nullopt after a failure, kept in
    // *failure.
    static std::optional<bool> claim(int invoice, int line, QSqlQuery* failure);
};
