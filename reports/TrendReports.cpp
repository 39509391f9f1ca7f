/*
 * Builds six-month trend reports. Each one computes the month window, writes a head with one
 * column per month, and fills the row cells one month at a time, with a query per month and a
 * progress check before it. TrendRows keeps the rows in the order they were listed and maps each
 * label to its first row, so each month's results can be dropped into cells by label. Results
 * whose label has no row are ignored, and months with no result leave the cell empty rather than
 * zero.
 */
#include "reports/TrendReports.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"

#include <QHash>

#include <algorithm>

namespace {

// The window, the seven-column head and the right-aligned indices 1 to 6 all assume six months.
constexpr int kTrendMonths = 6;

// A report row: its label and its six month cells (empty until a value
// comes), in the order the rows were listed.
struct TrendRow
{
    QString key;
    QString cells[kTrendMonths];
};

// A duplicate key adds another row, but find returns only the first one, so later duplicates keep
// empty cells. Pointers from find can be invalidated by a later append because the list may
// reallocate; here they are taken only after all appends.
class TrendRows
{
public:
    void append(const QString& key)
    {
        if (!m_first.contains(key))
            m_first.insert(key, m_rows.size());
        m_rows.append({key, {}});
    }
    // The first row of that key; null when there is none.
    TrendRow* find(const QString& key)
    {
        const auto found = m_first.constFind(key);
        return found == m_first.constEnd() ? nullptr : &m_rows[*found];
    }
    QList<TrendRow>& rows() { return m_rows; }

private:
    QList<TrendRow> m_rows;
    QHash<QString, qsizetype> m_first;
};

void writeHead(DocumentWriter& document, const QString& title, const QString& firstColumn,
               const QList<QDate>& months)
{
    // The head has seven columns, the label plus the six months, with charting enabled.
    ReportFormat::openHead(document, title, kTrendMonths + 1, QStringLiteral("enabled"));
    QStringList titles{firstColumn};
    for (const QDate& month : months)
        titles << TrendReports::monthTitle(month);
    ReportFormat::addColumns(document, titles, {1, 2, 3, 4, 5, 6});
    document.close();
}

void writeRow(DocumentWriter& document, const TrendRow& row, std::optional<int> visual = std::nullopt)
{
    QStringList cells{ReportFormat::stored(row.key)};
    for (const QString& cell : row.cells)
        cells << cell;
    ReportFormat::addItem(document, cells, visual);
}

// Both parts are upper-cased, for example "COFFEE [3]", so keys built from the pair query and from
// the monthly sums match regardless of letter case.
QString salesPersonKey(const QVariant& description, const QVariant& salesPerson)
{
    return description.toString().toUpper() + QStringLiteral(" [") + salesPerson.toString().toUpper() +
           QLatin1Char(']');
}

// Lines that are sold items, not remarks or kitchen notes.
const QString soldLines = QStringLiteral("Category <> 'Notes' AND Category <> 'Remarks' AND ");

} // namespace

// Normalises to the first of the month, then steps back 5 down to 0 months, so a day in month M
// yields the first days of M-5 through M.
QList<QDate> TrendReports::window(const QDate& lastMonth)
{
    const QDate last(lastMonth.year(), lastMonth.month(), 1);
    QList<QDate> months;
    for (int back = kTrendMonths - 1; back >= 0; --back)
        months << last.addMonths(-back);
    return months;
}

QString TrendReports::monthTitle(const QDate& month)
{
    return QString::asprintf("%04d-%02d", month.year(), month.month());
}

BuiltReport TrendReports::newClients(const QDate& lastMonth, const ReportProgress& progress)
{
    const QList<QDate> months = window(lastMonth);
    DocumentWriter document;
    writeHead(document, ReportFormat::salesText("New Clients Report"), ReportFormat::salesText("Description"),
              months);
    TrendRow row{ReportFormat::salesText("New Clients"), {}};
    for (int month = 0; month < kTrendMonths; ++month) {
        if (!carryOn(progress, month, kTrendMonths))
            return BuiltReport::cancelled();
        const auto count = SqlStatement::scalar(QStringLiteral("SELECT COUNT(Created) FROM Clients WHERE ") +
                                                    SqlDialect::dateRange(QStringLiteral("Created")),
                                                ReportFormat::month(months.at(month)));
        if (!count)
            return BuiltReport::failed();
        // Each month's cell holds the client count as a plain integer.
        row.cells[month] = QString::number(SqlNumber::toInt(*count));
    }
    writeRow(document, row);
    return BuiltReport::of(document.finish());
}

BuiltReport TrendReports::salesPersonPerformance(const QDate& lastMonth, const ReportProgress& progress)
{
    const QList<QDate> months = window(lastMonth);
    DocumentWriter document;
    writeHead(document, ReportFormat::salesText("Sales Personel Performance Report"),
              ReportFormat::salesText("Description [S/P]"), months);

    // The pairs sold within the window, by item and then sales person.
    const auto pairs = SqlStatement::rows(
        QStringLiteral("SELECT SP, Description FROM InvoiceItemArchive WHERE ") + soldLines +
            SqlDialect::dateRange(QStringLiteral("MyDate")) + QStringLiteral(" GROUP BY SP, Description"),
        ReportFormat::days(months.first(), months.last().addMonths(1).addDays(-1)));
    if (!pairs)
        return BuiltReport::failed();
    // Sorting the upper-cased pairs by description, then sales person, keeps the rows of one item
    // together.
    QList<QPair<QString, QString>> sortedPairs;
    for (const QSqlRecord& pair : *pairs)
        sortedPairs.append({pair.value(1).toString().toUpper(), pair.value(0).toString().toUpper()});
    std::sort(sortedPairs.begin(), sortedPairs.end());
    TrendRows rows;
    for (const auto& pair : sortedPairs)
        rows.append(salesPersonKey(pair.first, pair.second));

    for (int month = 0; month < kTrendMonths; ++month) {
        if (!carryOn(progress, month, kTrendMonths))
            return BuiltReport::cancelled();
        const auto sums = SqlStatement::rows(
            QStringLiteral("SELECT SP, SUM(Quantity), Description FROM InvoiceItemArchive WHERE ") +
                soldLines + SqlDialect::dateRange(QStringLiteral("MyDate")) +
                QStringLiteral(" GROUP BY Description, SP"),
            ReportFormat::month(months.at(month)));
        if (!sums)
            return BuiltReport::failed();
        for (const QSqlRecord& sum : *sums) {
            // Each monthly sum is matched by the same key, and a pair missing from the window
            // query is skipped; quantities are shown in the two-decimal money format.
            if (TrendRow* row = rows.find(salesPersonKey(sum.value(2), sum.value(0))))
                row->cells[month] = ReportFormat::money(SqlNumber::toDouble(sum.value(1)));
        }
    }

    // The rows of one item share a shade; consecutive items alternate.
    QString group = QStringLiteral("\x01");
    int shade = 1;
    for (const TrendRow& row : rows.rows()) {
        // The prefix is the text before the last '[', the description plus its space, so "COFFEE
        // [A]" and "COFFEE [B]" share the prefix "COFFEE ".
        const QString rowGroup = row.key.left(row.key.lastIndexOf(QLatin1Char('[')));
        if (rowGroup != group) {
            group = rowGroup;
            shade = 1 - shade;
        }
        writeRow(document, row, shade);
    }
    return BuiltReport::of(document.finish());
}

BuiltReport TrendReports::categoryPerformance(const QString& table, bool sumQuantities,
                                              const QDate& lastMonth, const ReportProgress& progress)
{
    const QList<QDate> months = window(lastMonth);
    DocumentWriter document;
    // The table name serves three purposes: the catalogue table queried, the category value its
    // lines are filtered by, and the title text.
    writeHead(document,
              ReportFormat::salesText(table.toLatin1().constData()) + ReportFormat::salesText(" Report"),
              ReportFormat::salesText("Description"), months);

    const auto items =
        SqlStatement::rows(QStringLiteral("SELECT Description FROM %1 ORDER BY Description").arg(table));
    if (!items)
        return BuiltReport::failed();
    TrendRows rows;
    for (const QSqlRecord& item : *items)
        rows.append(item.value(0).toString().toUpper());

    // Summing gives the quantity sold, while counting gives the number of sale lines.
    const QString figure =
        sumQuantities ? QStringLiteral("SUM(Quantity)") : QStringLiteral("COUNT(Quantity)");
    for (int month = 0; month < kTrendMonths; ++month) {
        if (!carryOn(progress, month, kTrendMonths))
            return BuiltReport::cancelled();
        QVariantList values;
        const QDate shown = months.at(month);
        // The condition ignores the lines table it is given and appends the category and the
        // month's values on each call; its captured references live only for this month's
        // iteration.
        const ReportFormat::Condition ofMonth = [&table, &shown](const QString&, QVariantList* values) {
            *values << table << ReportFormat::month(shown);
            return QStringLiteral("Category=? AND ") + SqlDialect::dateRange(QStringLiteral("MyDate"));
        };
        const auto figures = SqlStatement::rows(
            ReportFormat::bothTables(ReportFormat::Tables::Lines,
                                     QStringLiteral("SELECT Description, ") + figure +
                                         QStringLiteral(" FROM %1 WHERE %2 GROUP BY Description"),
                                     ofMonth, &values),
            values);
        if (!figures)
            return BuiltReport::failed();
        // Lines still open and lines already cashed up add to one figure.
        QHash<TrendRow*, double> totals;
        for (const QSqlRecord& line : *figures) {
            if (TrendRow* row = rows.find(line.value(0).toString()))
                totals[row] += SqlNumber::toDouble(line.value(1));
        }
        // Counts are accumulated as doubles and rounded back to integers, while summed quantities
        // keep two decimals.
        for (auto total = totals.cbegin(); total != totals.cend(); ++total)
            total.key()->cells[month] =
                sumQuantities ? ReportFormat::money(total.value()) : QString::number(qRound64(total.value()));
    }
    for (const TrendRow& row : rows.rows())
        writeRow(document, row);
    return BuiltReport::of(document.finish());
}
