/*
 * Builds three report documents from SQL queries: each sales person's commission for a month,
 * stock levels against re-order points, and one day's sales per item. Each builder first asks the
 * progress callback whether to carry on, then runs its queries and returns failed on any query
 * error. The head gives the column titles, the indices of the right-aligned columns, and the chart
 * and export settings. Rows go through ReportFormat::addItem with an optional visual code that the
 * viewer uses to colour them.
 */
#include "reports/StockReports.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"
#include "till/Utility.h"

#include <cmath>

namespace {

// This file-local tr sends each text through the sales text lookup rather than QObject::tr.
QString tr(const char* text)
{
    return ReportFormat::salesText(text);
}

// Passing exportable adds an export attribute set to enabled, and only dailySales passes true; the
// final close ends the head element.
void writeHead(DocumentWriter& document, const QString& title, const QString& chart,
               const QStringList& titles, const QList<int>& rightAligned, bool exportable = false)
{
    ReportFormat::openHead(document, title, static_cast<int>(titles.size()), chart);
    if (exportable)
        document.add(QStringLiteral("export"), QStringLiteral("enabled"));
    ReportFormat::addColumns(document, titles, rightAligned);
    document.close();
}

// A whole quantity as an integer ("3", "-2"), any other with two decimals.
QString quantityText(double quantity)
{
    if (std::trunc(quantity) == quantity)
        return QString::number(static_cast<qint64>(quantity));
    return ReportFormat::money(quantity);
}

} // namespace

BuiltReport StockReports::commission(const QDate& month, const ReportProgress& progress)
{
    // Progress is checked only once, with zero of zero, because the report runs a fixed two
    // queries.
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    DocumentWriter document;
    writeHead(document, tr("Sales Commission Report"), QStringLiteral("disabled"),
              {tr("Sales Person"), tr("Total Sales."), tr("Commission")}, {1, 2});
    // Archived lines first (plain rows), then the open ones (red rows).
    const struct
    {
        const char* lines;
        int visual;
    } parts[] = {{"InvoiceItemArchive", 0}, {"InvoiceItem", 2}};
    QList<QPair<QList<QSqlRecord>, int>> found;
    for (const auto& part : parts) {
        // Both queries finish before any row is written, so a failure in the second leaves no
        // partial document. Commission is total sales times Commision over 100.0; for example,
        // sales of 500 at 4 give 20, and the floating divisor avoids integer division.
        const auto rows = SqlStatement::rows(
            QStringLiteral("SELECT Personel.Name, SUM(%1.Price), SUM(%1.Price) * Personel.Commision / 100.0 "
                           "FROM Personel, %1 WHERE Personel.SP = %1.SP AND %2 "
                           "GROUP BY Personel.SP, Personel.Name, Personel.Commision ORDER BY Personel.Name")
                .arg(QLatin1String(part.lines),
                     SqlDialect::dateRange(QLatin1String(part.lines) + QStringLiteral(".MyDate"))),
            ReportFormat::month(month));
        if (!rows)
            return BuiltReport::failed();
        found.append({*rows, part.visual});
    }
    // All archived rows come before all open rows, and each part is ordered by name.
    for (const auto& [rows, visual] : found) {
        for (const QSqlRecord& row : rows)
            ReportFormat::addItem(document,
                                  {ReportFormat::stored(row.value(0)),
                                   ReportFormat::money(ReportFormat::number(row, 1)),
                                   ReportFormat::money(ReportFormat::number(row, 2))},
                                  visual);
    }
    return BuiltReport::of(document.finish());
}

BuiltReport StockReports::stockLevels(const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    const auto rows =
        SqlStatement::rows(QStringLiteral("SELECT Code, Description, UnitOfMeasure, Quantity, ReOrder, "
                                          "OnOrder FROM Inventory ORDER BY Description, Code"));
    if (!rows)
        return BuiltReport::failed();
    DocumentWriter document;
    writeHead(document, tr(" Stock Levels Report"), QStringLiteral("false"),
              {tr("Code"), tr("Description"), tr("UOM"), tr("Quantity"), tr("On Order"), tr("Hand Count")},
              {3, 4, 5});
    // Every inventory row is listed, not only the low ones, and the Hand Count cell is left empty.
    // With quantity 3 and 2 on order, a re-order level of 5 gives visual 2 (5 >= 5), a level of 4
    // gives visual 1 (4 < 5 but 4 >= 3), and a level of 2 gives a plain row.
    for (const QSqlRecord& row : *rows) {
        const double quantity = ReportFormat::number(row, 3);
        const double reOrder = ReportFormat::number(row, 4);
        const double onOrder = ReportFormat::number(row, 5);
        std::optional<int> visual;
        if (reOrder >= quantity + onOrder)
            visual = 2; // stock and open orders stay at or below the level
        else if (reOrder >= quantity)
            visual = 1; // the open orders lift it above
        ReportFormat::addItem(document,
                              {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                               ReportFormat::stored(row.value(2)), ReportFormat::money(quantity),
                               ReportFormat::money(onOrder), QString()},
                              visual);
    }
    return BuiltReport::of(document.finish());
}

BuiltReport StockReports::dailySales(const QDate& day, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    QVariantList values;
    const ReportFormat::Condition postedOnDay = [&day](const QString& lines, QVariantList* values) {
        *values << ReportFormat::days(day, day);
        return SqlDialect::dateRange(lines + QStringLiteral(".MyDate")) + QStringLiteral(" AND ") +
               ReportFormat::postedIn(lines + QStringLiteral(".InvoiceNumber"),
                                      {QStringLiteral("I"), QStringLiteral("RF")}, values);
    };
    // Open lines first, then the archived ones.
    const auto rows = SqlStatement::rows(
        ReportFormat::bothTables(
            ReportFormat::Tables::Lines,
            QStringLiteral("SELECT %1.Code, %1.Description, SUM(%1.Quantity), SUM(%1.Cost), "
                           "SUM(%1.Price), '%1' AS Part FROM %1 WHERE %1.Price <> 0 AND %2 "
                           "GROUP BY %1.Code, %1.Description"),
            postedOnDay, &values) +
            QStringLiteral(" ORDER BY 6, 1, 2"),
        values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    // The title carries the day as yyyy-MM-dd, and the head marks the report as exportable.
    writeHead(document, tr("Stock Sales Report %1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))),
              QStringLiteral("disabled"),
              {tr("Code"), tr("Description"), tr("Quantity"), tr("Cost"), tr("Sales")}, {2, 3, 4}, true);
    // Quantities go through quantityText, so whole quantities appear without decimals while cost
    // and sales keep two.
    for (const QSqlRecord& row : *rows)
        ReportFormat::addItem(document,
                              {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                               quantityText(ReportFormat::number(row, 2)),
                               ReportFormat::money(ReportFormat::number(row, 3)),
                               ReportFormat::money(ReportFormat::number(row, 4))});
    return BuiltReport::of(document.finish());
}
