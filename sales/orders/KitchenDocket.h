#pragma once

#include <QList>
#include <QSqlQuery>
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
// built for that order (ClaimRecovery), whichever till builds it.
class KitchenDocket
{
public:
    struct Docket
    {
        QString text;     // empty: nothing to print for this role
        QList<int> lines; // the InvoiceItem numbers on the docket
    };

    static Docket build(int invoice, int role);
    // Takes the docket's lines off their docket again (in the archive too).
    static bool giveBack(int invoice, const QList<int>& lines);
    // The docket went out: its lines stay marked and its claims end.
    static bool sent(int invoice, const QList<int>& lines);

    // The docket's printer role name and its preview setting's group.
    static QString roleName(int role);

private:
    // True when this docket got the line; nullopt after a failure, kept in
    // *failure.
    static std::optional<bool> claim(int invoice, int line, QSqlQuery* failure);
};
