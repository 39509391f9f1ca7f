#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A changed bill's reversal that no cash up had posted when the backup was
// made, as the backup carries it: a line of the action log that an
// installer which does not know it restores as a log row,
//   REPLACE INTO Actions (MyDate,Action,Who,Info,Status) VALUES
//   ('<taken back>','Bill Reversal','billreversals','InvoiceNumber=300;...','0')
// with the reversal's columns in Info as Name=value pairs joined by ';'.
// The replay makes the reversal itself instead, in the till's table
// `billreversals`, so that the first cash up after the restore counts the
// bill by its difference. A line that only looks like one (a value that is
// not what its column holds) stays a log row.
class ReversalLine
{
public:
    // The words every carrier line holds, to find out cheaply whether a
    // backup holds any.
    static QByteArray marker();

    // The reversal's values in the order of the table's columns, or nullopt
    // when `statement` is no carrier line.
    static std::optional<QVariantList> parse(const QString& statement);

    // The till's table, and the column that names the change that made a
    // reversal, which a table made by an earlier release lacks.
    static QString tableName();
    static QString changeColumn();
    // The statement that gives such a table its column, as the till adds
    // it: the reversals there keep an empty name.
    static QString addChangeColumnStatement();
    // Whether the table has that column.
    static bool namesChanges(QSqlDatabase db);

    // Makes the till's table when it is missing. Outside a transaction: a
    // server commits around a CREATE.
    static bool ensureTable(QSqlDatabase db, QString* failure);
    // Adds the reversal unless the database holds it already (a backup
    // restored twice): a named change by its name; one of an empty name (a
    // backup of a table without the column) by its bill, which has one
    // uncounted reversal at most. Into a table without the column it goes
    // without its name. False with the failing statement's error in
    // *failure.
    static bool add(QSqlDatabase db, const QVariantList& values, QString* failure);
};
