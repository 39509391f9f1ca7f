#pragma once

#include "InstallDialect.h"
#include "InstallSchema.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// Brings a database made by an older installer up to the schema of this
// one without losing a row: the order line tables (InvoiceItem and
// InvoiceItemArchive, which the cash up copies rows between) take a whole
// 100 % discount and quantities with three decimals, the stock levels
// (Inventory) and received quantities (StockTraceItem) take the three
// decimals sales take off them, the till's table of bill reversals gets the
// column that names the change that made each (ChangeId: the till's own
// user may not add it on MySQL), and the indexes the till's look-ups need
// are added; before a restore, SQLite's invoices and receipts get the
// counter of their numbers. Every other table and column stays as it is.
class SchemaUpgrade
{
public:
    struct Column
    {
        QString table;
        QString name;
    };

    SchemaUpgrade(QSqlDatabase db, const InstallDialect& dialect);

    // The columns the present schema declares wider than older ones did.
    static QList<Column> widenedColumns();

    // Those of them this database still holds narrower than the schema
    // declares; nullopt when their types could not be read.
    std::optional<QList<Column>> narrowColumns() const;

    // The columns a table of this database lacks that the present one has;
    // a table that is not there is made whole by the till on first use.
    std::optional<QList<Column>> missingColumns() const;

    // The statements that widen `narrow` and add `missing`, to run in one
    // transaction. SQLite changes no column type in place: its tables are
    // built anew and their rows copied over, keys included.
    QStringList statements(const QList<Column>& narrow, const QList<Column>& missing = {}) const;

    // SQLite: the tables whose key the schema counts (AUTOINCREMENT, so a
    // restore can move their numbering) and this database's does not;
    // nullopt when they cannot be read. Empty on the other engines.
    std::optional<QStringList> uncountedKeys() const;
    // The statements that build those tables anew with the counter, their
    // rows copied over, to run in one transaction. Their indexes go with
    // the old table: the run adds the missing ones after the restore.
    QStringList countedKeyStatements(const QStringList& tables) const;

    // The indexes of the schema this database lacks (looked up by name);
    // nullopt when its indexes could not be read.
    std::optional<QList<InstallSchema::Index>> missingIndexes() const;

private:
    struct Decimal
    {
        int precision = 0;
        int scale = 0;
    };
    static std::optional<Decimal> decimalOf(const QString& definition);
    std::optional<Decimal> storedDecimal(const Column& column) const;
    // SQLite changes no column in place: the table built anew under the
    // schema's definition, its rows copied, keys included.
    QStringList rebuildStatements(const QString& table) const;

    QSqlDatabase m_db;
    InstallDialect m_dialect;
};
