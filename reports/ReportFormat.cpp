/*
 * Implements the helpers shared by the report builders. They format texts, numbers and dates as
 * document attribute values, and write heads, column titles and rows through DocumentWriter. They
 * also build the SQL pieces for date ranges and for the Journal and InvoiceItem tables together
 * with their archives. postedIn and bothTables append their bound values to the caller's list in
 * the same order as their placeholders, so each statement's text and its values stay matched.
 */
#include "reports/ReportFormat.h"

#include "core/base/Globals.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDate>

QString ReportFormat::translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

QString ReportFormat::fixed(const QString& text)
{
    return text.toHtmlEscaped();
}

QString ReportFormat::stored(const QVariant& value)
{
    return utility->xmlQuote(value.toString());
}

QString ReportFormat::twoDecimals(double value)
{
    // No "-0.00" for what is nothing.
    return QString::number(qAbs(value) < 0.005 ? 0.0 : value, 'f', 2);
}

QString ReportFormat::money(double value)
{
    // The same near-zero clamp as twoDecimals is applied before locale formatting, so a tiny
    // negative remainder never shows as a negative zero.
    return utility->formatNumber(qAbs(value) < 0.005 ? 0.0 : value, 2);
}

QString ReportFormat::dayOf(const QVariant& stored)
{
    const QDate date = SqlDate::toDateTime(stored).date();
    // When the stored value does not parse as a date, its first ten characters are shown as they
    // stand.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : stored.toString().left(10);
}

QString ReportFormat::code(const QVariant& stored)
{
    return stored.toString().trimmed();
}

void ReportFormat::openHead(DocumentWriter& document, const QString& title, int columns, const QString& chart)
{
    document.open(QStringLiteral("head"));
    document.add(QStringLiteral("type"), QStringLiteral("report"));
    // The title is escaped with `fixed`, but the chart value is written as given, so callers pass
    // only their own fixed words for it.
    document.add(QStringLiteral("title"), fixed(title));
    document.add(QStringLiteral("columns"), QString::number(columns));
    document.add(QStringLiteral("chart"), chart);
}

void ReportFormat::addItem(DocumentWriter& document, const QStringList& cells, std::optional<int> visual)
{
    document.open(QStringLiteral("item"));
    // Cells are not escaped here; callers pass texts already made safe with `fixed` or `stored`.
    // The key names col0, col1 and so on are the ones Reporter::makeRow reads back.
    for (int column = 0; column < cells.size(); ++column)
        document.add(QStringLiteral("col%1").arg(column), cells.at(column));
    // The visual attribute is left out entirely when there is no state, and Reporter sets a row
    // colour only when the attribute is present.
    if (visual)
        document.add(QStringLiteral("visual"), QString::number(*visual));
    document.close();
}

double ReportFormat::number(const QSqlRecord& row, int column)
{
    return SqlNumber::toDouble(row.value(column));
}

void ReportFormat::addColumns(DocumentWriter& document, const QStringList& titles,
                              const QList<int>& rightAligned)
{
    // Titles are escaped with `fixed`, and "colKalign" is the key Reporter::readColumns reads for
    // column K.
    for (int column = 0; column < titles.size(); ++column)
        document.add(QStringLiteral("col%1").arg(column), fixed(titles.at(column)));
    for (int column : rightAligned)
        document.add(QStringLiteral("col%1align").arg(column), QStringLiteral("right"));
}

QVariantList ReportFormat::days(const QDate& first, const QDate& last)
{
    // Returns two values, the start of the first day and the end bound after the last, to bind to
    // a ">= ? AND < ?" pair.
    return {SqlDialect::rangeStart(first), SqlDialect::rangeEnd(last)};
}

QVariantList ReportFormat::month(const QDate& anyDay)
{
    // For any day of a 30-day month, `first` is the 1st; adding one month and then subtracting one
    // day gives the 30th, so the whole month is covered.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    return days(first, first.addMonths(1).addDays(-1));
}

QString ReportFormat::postedIn(const QString& column, const QStringList& codes, QVariantList* values,
                               const QVariantList& dated)
{
    QStringList halves;
    // One subquery is built per ledger, because the cash up moves settled rows from Journal to
    // JournalArchive, and a document may have its row in either table.
    for (const QString& ledger : {QStringLiteral("Journal"), QStringLiteral("JournalArchive")}) {
        // There is one "Description=?" test per code, joined with OR; codes {I, RF} give
        // "(Journal.Description=? OR Journal.Description=?)".
        const QStringList tests(codes.size(), ledger + QStringLiteral(".Description=?"));
        QString condition = QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        if (!dated.isEmpty())
            condition += QStringLiteral(" AND ") + SqlDialect::dateRange(ledger + QStringLiteral(".MyDate"));
        halves
            << QStringLiteral("%1 IN (SELECT %2.MyNumber FROM %2 WHERE %3)").arg(column, ledger, condition);
        // The values follow each half's placeholders: first the codes, then the date-range values.
        // Appending an empty `dated` adds nothing, which matches a half written without a date
        // condition.
        for (const QString& ledgerCode : codes)
            *values << ledgerCode;
        *values << dated;
    }
    return QLatin1Char('(') + halves.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString ReportFormat::bothTables(Tables tables, const QString& select, const Condition& where,
                                 QVariantList* values)
{
    const QStringList names =
        tables == Tables::Ledger
            ? QStringList{QStringLiteral("Journal"), QStringLiteral("JournalArchive")}
            : QStringList{QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive")};
    QStringList halves;
    // `where` is called once per table in turn, so each half appends its values in the same order
    // its text appears in the union.
    for (const QString& table : names)
        halves << select.arg(table, where(table, values));
    // UNION ALL keeps duplicate rows, so a row counted in both the table and its archive is not
    // merged away.
    return halves.join(QStringLiteral(" UNION ALL "));
}

ReportFormat::Condition ReportFormat::postedLinesWithin(const QVariantList& dated)
{
    // `dated` is captured by value, because the condition can be called after the caller's list
    // has gone. It selects lines of invoices (I) and refunds (RF).
    return [dated](const QString& lines, QVariantList* values) {
        return postedIn(lines + QStringLiteral(".InvoiceNumber"), {QStringLiteral("I"), QStringLiteral("RF")},
                        values, dated);
    };
}
