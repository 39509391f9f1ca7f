#pragma once

#include <QList>
#include <QString>

// The docket that tells a preparation point what to make: the invoice's
// lines not yet on any docket whose department sends to the role's printer
// (role 1 the Label printer, bit 1 of Departments.Printer; role 2 the
// Kitchen printer, bit 2). Lines are marked printed only once their docket
// really went out (markPrinted), so a failed docket offers them again.
class KitchenDocket
{
public:
    struct Docket
    {
        QString text;     // empty: nothing to print for this role
        QList<int> lines; // the InvoiceItem numbers on the docket
    };

    static Docket build(int invoice, int role);
    // Marks the docket's lines printed (in the archive too).
    static bool markPrinted(int invoice, const QList<int>& lines);

    // The docket's printer role name and its preview setting's group.
    static QString roleName(int role);
};
