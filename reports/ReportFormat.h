#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class DocumentWriter;
class QDate;

// The pieces every report builder writes and reads the same way: texts,
// numbers and dates for the report document, the column titles of a head,
// date ranges and the ledger conditions of its statements.
class ReportFormat
{
public:
    // A caption of our own in the translation context of its window.
    static QString translated(const char* context, const char* text);
    static QString salesText(const char* text) { return translated("Sales", text); }
    // Our own text as an attribute value: the XML characters escaped,
    // blanks kept.
    static QString fixed(const QString& text);
    // A stored text as an attribute value (Utility::xmlQuote).
    static QString stored(const QVariant& value);
    // Exactly two decimals with a point, no grouping ("1234.50").
    static QString twoDecimals(double value);
    // Two decimals in the user's locale (Utility::formatNumber).
    static QString money(double value);
    // A stored date or date-time as "yyyy-MM-dd" (SQLite may keep a time).
    static QString dayOf(const QVariant& stored);
    // A ledger or document code without the blanks a CHAR column pads it with.
    static QString code(const QVariant& stored);

    // Opens a report head with its type, title, column count and chart
    // switch; the caller adds what else it has and closes it.
    static void openHead(DocumentWriter& document, const QString& title, int columns, const QString& chart);
    // A row: col0 .. colN-1 with the cells (written as given), then its
    // colour state when it has one.
    static void addItem(DocumentWriter& document, const QStringList& cells,
                        std::optional<int> visual = std::nullopt);
    // A stored number (0 when unreadable).
    static double number(const QSqlRecord& row, int column);

    // col0 .. colN-1 with the titles, then colKalign "right" for each
    // right-aligned column.
    static void addColumns(DocumentWriter& document, const QStringList& titles,
                           const QList<int>& rightAligned = {});

    // The values of a "<column> >= ? AND <column> < ?" range from the first
    // to the last day, both included, whatever time the column holds.
    static QVariantList days(const QDate& first, const QDate& last);
    static QVariantList month(const QDate& anyDay);

    // "<column> IN (...)": the document numbers with a ledger row of one of
    // `codes`, current or archived by the cash up; with `dated`, only rows
    // dated within the range whose values are appended to *values.
    static QString postedIn(const QString& column, const QStringList& codes, QVariantList* values,
                            const QVariantList& dated = {});

    // A table and its archive, where the cash up moves what it settles.
    enum class Tables
    {
        Ledger, // Journal, JournalArchive
        Lines   // InvoiceItem, InvoiceItemArchive
    };
    using Condition = std::function<QString(const QString& table, QVariantList* values)>;
    // `select` for the table and again for its archive, joined by UNION ALL:
    // "%1" in it stands for the table, "%2" for the condition `where` gives
    // for that table (appending its values).
    static QString bothTables(Tables tables, const QString& select, const Condition& where,
                              QVariantList* values);
    // The condition of lines of invoices and refunds whose ledger row is
    // dated within the range of `dated`.
    static Condition postedLinesWithin(const QVariantList& dated);
};
