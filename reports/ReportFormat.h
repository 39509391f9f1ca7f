#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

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

    // Every row of a statement; nullopt after a failure, which has been
    // reported.
    static std::optional<QList<QSqlRecord>> rows(const QString& sql, const QVariantList& values = {});
};
