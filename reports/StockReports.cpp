#include "reports/StockReports.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"
#include "till/Utility.h"

#include <cmath>

namespace {

QString tr(const char* text)
{
    return ReportFormat::salesText(text);
}

void writeHead(DocumentWriter& document, const QString& title, const QString& chart,
               const QStringList& titles, const QList<int>& rightAligned, bool exportable = false)
{
    document.open(QStringLiteral("head"));
    document.add(QStringLiteral("type"), QStringLiteral("report"));
    document.add(QStringLiteral("title"), ReportFormat::fixed(title));
    document.add(QStringLiteral("columns"), QString::number(titles.size()));
    document.add(QStringLiteral("chart"), chart);
    if (exportable)
        document.add(QStringLiteral("export"), QStringLiteral("enabled"));
    ReportFormat::addColumns(document, titles, rightAligned);
    document.close();
}

void writeItem(DocumentWriter& document, const QStringList& cells, std::optional<int> visual = std::nullopt)
{
    document.open(QStringLiteral("item"));
    for (int column = 0; column < cells.size(); ++column)
        document.add(QStringLiteral("col%1").arg(column), cells.at(column));
    if (visual)
        document.add(QStringLiteral("visual"), QString::number(*visual));
    document.close();
}

double number(const QSqlRecord& row, int column)
{
    return SqlNumber::toDouble(row.value(column));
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
        const auto rows = ReportFormat::rows(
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
    for (const auto& [rows, visual] : found) {
        for (const QSqlRecord& row : rows)
            writeItem(document,
                      {ReportFormat::stored(row.value(0)), ReportFormat::money(number(row, 1)),
                       ReportFormat::money(number(row, 2))},
                      visual);
    }
    return BuiltReport::of(document.finish());
}

BuiltReport StockReports::stockLevels(const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    const auto rows =
        ReportFormat::rows(QStringLiteral("SELECT Code, Description, UnitOfMeasure, Quantity, ReOrder, "
                                          "OnOrder FROM Inventory ORDER BY Description, Code"));
    if (!rows)
        return BuiltReport::failed();
    DocumentWriter document;
    writeHead(document, tr(" Stock Levels Report"), QStringLiteral("false"),
              {tr("Code"), tr("Description"), tr("UOM"), tr("Quantity"), tr("On Order"), tr("Hand Count")},
              {3, 4, 5});
    for (const QSqlRecord& row : *rows) {
        const double quantity = number(row, 3);
        const double reOrder = number(row, 4);
        const double onOrder = number(row, 5);
        std::optional<int> visual;
        if (reOrder >= quantity + onOrder)
            visual = 2; // stock and open orders stay at or below the level
        else if (reOrder >= quantity)
            visual = 1; // the open orders lift it above
        writeItem(document,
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
    QStringList halves;
    QVariantList values;
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"}) {
        const QString table = QLatin1String(lines);
        values << ReportFormat::days(day, day);
        const QString posted = ReportFormat::postedIn(table + QStringLiteral(".InvoiceNumber"),
                                                      {QStringLiteral("I"), QStringLiteral("RF")}, &values);
        halves << QStringLiteral(
                      "SELECT %1.Code, %1.Description, SUM(%1.Quantity), SUM(%1.Cost), SUM(%1.Price), "
                      "%4 AS Part FROM %1 WHERE %1.Price <> 0 AND %2 AND %3 "
                      "GROUP BY %1.Code, %1.Description")
                      .arg(table, SqlDialect::dateRange(table + QStringLiteral(".MyDate")), posted,
                           QString::number(halves.size()));
    }
    const auto rows = ReportFormat::rows(
        halves.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 6, 1, 2"), values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Stock Sales Report %1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))),
              QStringLiteral("disabled"),
              {tr("Code"), tr("Description"), tr("Quantity"), tr("Cost"), tr("Sales")}, {2, 3, 4}, true);
    for (const QSqlRecord& row : *rows)
        writeItem(document, {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                             quantityText(number(row, 2)), ReportFormat::money(number(row, 3)),
                             ReportFormat::money(number(row, 4))});
    return BuiltReport::of(document.finish());
}
