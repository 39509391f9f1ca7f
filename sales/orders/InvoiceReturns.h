#pragma once

#include <QList>
#include <QString>

#include <optional>

// The returnable lines of one invoice and their Returns rows: what the
// Returns command lists and marks. Outstanding rows carry Status 'O',
// returned ones 'R'; a return covers the whole invoice at once.
class InvoiceReturns
{
public:
    struct Line
    {
        double quantity = 0.0;
        QString description;
    };

    // Number of outstanding Returns rows of the invoice; nullopt after a
    // reported failure.
    static std::optional<int> outstandingCount(int invoice);
    // The invoice's returnable lines: open lines one each, then the lines
    // archived by the cash up, one per description with their quantities
    // added up. nullopt after a reported failure.
    static std::optional<QList<Line>> returnableLines(int invoice);
    // Marks every Returns row of the invoice returned.
    static bool markReturned(int invoice);
};
