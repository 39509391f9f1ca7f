/*
 * Reads and updates the return state of one invoice: it counts the invoice's outstanding Returns
 * rows, lists its returnable lines from the current and archived line tables, and marks its
 * Returns rows returned.
 */
#include "sales/orders/InvoiceReturns.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

std::optional<int> InvoiceReturns::outstandingCount(int invoice)
{
    const std::optional<QVariant> count = SqlStatement::scalar(
        QStringLiteral("SELECT COUNT(*) FROM Returns WHERE InvoiceNumber=? AND Status='O'"), {invoice});
    if (!count)
        return std::nullopt;
    return SqlNumber::toInt(*count);
}

// Both statements fill one list, current lines first. If the second fails, the lines already read
// are dropped and nullopt is returned.
std::optional<QList<InvoiceReturns::Line>> InvoiceReturns::returnableLines(int invoice)
{
    // The archive is grouped by description; each group shows the sum of its
    // quantities, a value every engine agrees on.
    const QString statements[] = {
        QStringLiteral("SELECT Quantity,Description FROM InvoiceItem WHERE InvoiceNumber=? AND "
                       "Returnable='Y' ORDER BY MyNumber"),
        QStringLiteral("SELECT SUM(Quantity),Description FROM InvoiceItemArchive WHERE InvoiceNumber=? AND "
                       "Returnable='Y' GROUP BY Description ORDER BY Description"),
    };
    QList<Line> lines;
    for (const QString& text : statements) {
        SqlStatement statement(text, {invoice});
        if (!statement.exec())
            return std::nullopt;
        while (statement.next())
            lines.append({SqlNumber::toDouble(statement.value(0)), statement.value(1).toString()});
    }
    return lines;
}

// Every row of the invoice is set to 'R', whatever its status, outstanding or already returned.
bool InvoiceReturns::markReturned(int invoice)
{
    return SqlStatement::run(QStringLiteral("UPDATE Returns SET Status='R' WHERE InvoiceNumber=?"),
                             {invoice});
}
