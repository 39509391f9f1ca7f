#include "SchemaUpgrade.h"

#include "InstallSchema.h"
#include "ReversalLine.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Captures precision and scale of the first DECIMAL(p,s), with any blanks around the parentheses
// and comma and in any case: "decimal( 12 , 3 ) NOT NULL" gives 12 and 3. As a function-local
// static it is compiled once, on first use.
const QRegularExpression& decimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral("DECIMAL\\s*\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

SchemaUpgrade::SchemaUpgrade(QSqlDatabase db, const InstallDialect& dialect) : m_db(db), m_dialect(dialect) {}

QList<SchemaUpgrade::Column> SchemaUpgrade::widenedColumns()
{
    // Nine columns: Quantity and Discount of both order line tables, four of Inventory and one of
    // StockTraceItem. narrowColumns checks them in this order.
    QList<Column> columns;
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
        for (const char* name : {"Quantity", "Discount"})
            columns.append({QLatin1String(table), QLatin1String(name)});
    }
    for (const char* name : {"Quantity", "ReOrder", "OnOrder", "ToQuantity"})
        columns.append({QStringLiteral("Inventory"), QLatin1String(name)});
    columns.append({QStringLiteral("StockTraceItem"), QStringLiteral("Quantity")});
    return columns;
}

std::optional<SchemaUpgrade::Decimal> SchemaUpgrade::decimalOf(const QString& definition)
{
    const QRegularExpressionMatch match = decimalPattern().match(definition);
    // A definition without DECIMAL(p,s) gives nullopt.
    if (!match.hasMatch())
        return std::nullopt;
    return Decimal{match.captured(1).toInt(), match.captured(2).toInt()};
}

std::optional<SchemaUpgrade::Decimal> SchemaUpgrade::storedDecimal(const Column& column) const
{
    QSqlQuery query(m_db);
    // Three outcomes here: nullopt when the query fails or the found column's declared type has no
    // DECIMAL(p,s), a zero Decimal when no row names the column, otherwise the stored precision
    // and scale. Row field 1 is the column name and field 2 its declared type.
    if (m_dialect.isSqlite()) {
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(column.table)))
            return std::nullopt;
        while (query.next()) {
            if (query.value(1).toString().compare(column.name, Qt::CaseInsensitive) == 0)
                return decimalOf(query.value(2).toString());
        }
        return Decimal{};
    }
    if (m_dialect.isMySql()) {
        query.prepare(
            QStringLiteral("SELECT NUMERIC_PRECISION, NUMERIC_SCALE FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=? AND COLUMN_NAME=?"));
        query.addBindValue(column.table);
        query.addBindValue(column.name);
    } else {
        query.prepare(
            QStringLiteral("SELECT numeric_precision, numeric_scale FROM information_schema.columns "
                           "WHERE table_schema=current_schema() AND table_name=? AND column_name=?"));
        // This engine's catalogue is queried with lower-case names, the form in which it stores
        // unquoted identifiers, so both names are lowered before binding.
        query.addBindValue(column.table.toLower());
        query.addBindValue(column.name.toLower());
    }
    if (!query.exec())
        return std::nullopt;
    // No catalogue row: the column or its table is absent, reported as precision 0.
    if (!query.next())
        return Decimal{};
    return Decimal{query.value(0).toInt(), query.value(1).toInt()};
}

std::optional<QList<SchemaUpgrade::Column>> SchemaUpgrade::narrowColumns() const
{
    QList<Column> narrow;
    for (const Column& column : widenedColumns()) {
        const auto wanted =
            decimalOf(InstallSchema::columnDefinition(column.table, column.name, m_dialect.kind()));
        const auto stored = storedDecimal(column);
        // The first unreadable column ends the whole check.
        if (!stored)
            return std::nullopt;
        // A table or column that is not there at all is none of this step's business.
        if (!wanted || stored->precision == 0)
            continue;
        // Either shortfall is enough: with the schema at DECIMAL(12,3), a stored (10,2) is narrow
        // by precision and a stored (14,2) by scale.
        if (stored->precision < wanted->precision || stored->scale < wanted->scale)
            narrow.append(column);
    }
    return narrow;
}

std::optional<QList<SchemaUpgrade::Column>> SchemaUpgrade::missingColumns() const
{
    QList<Column> missing;
    const QString table = ReversalLine::tableName();
    // No reversal table gives an empty list, not nullopt.
    if (!m_db.tables().contains(table, Qt::CaseInsensitive))
        return missing;
    QSqlQuery probe(m_db);
    // WHERE 1=0 returns no rows but still fills the record with the table's column names.
    if (!probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table)))
        return std::nullopt;
    if (!probe.record().contains(ReversalLine::changeColumn()))
        missing.append({table, ReversalLine::changeColumn()});
    return missing;
}

QStringList SchemaUpgrade::statements(const QList<Column>& narrow, const QList<Column>& missing) const
{
    // Distinct tables in first-seen order, so each table gets one ALTER or one rebuild even when
    // several of its columns are narrow.
    QStringList tables;
    for (const Column& column : narrow) {
        if (!tables.contains(column.table))
            tables << column.table;
    }
    QStringList result;
    for (const QString& table : tables) {
        // The rebuild recreates every column from the schema at once, so the narrow columns
        // themselves are not consulted.
        if (m_dialect.isSqlite()) {
            result << rebuildStatements(table);
            continue;
        }
        QStringList changes;
        for (const Column& column : narrow) {
            if (column.table != table)
                continue;
            const QString definition = InstallSchema::columnDefinition(table, column.name, m_dialect.kind());
            // MODIFY takes the full definition; ALTER COLUMN ... TYPE takes only a type, so just
            // the matched DECIMAL(p,s) text is used. Two narrow InvoiceItem columns on MySQL give
            // "ALTER TABLE InvoiceItem MODIFY Quantity <def>, MODIFY Discount <def>".
            if (m_dialect.isMySql())
                changes << QStringLiteral("MODIFY %1 %2").arg(column.name, definition);
            else
                changes << QStringLiteral("ALTER COLUMN %1 TYPE %2")
                               .arg(column.name, decimalPattern().match(definition).captured(0));
        }
        result << QStringLiteral("ALTER TABLE %1 %2").arg(table, changes.join(QStringLiteral(", ")));
    }
    // Added where the table stands, on every engine: its rows keep an empty
    // name, as the till gives a reversal it cannot name.
    for (const Column& column : missing) {
        // Only the reversal table's change column has a statement; any other missing column yields
        // none.
        if (column.table == ReversalLine::tableName() && column.name == ReversalLine::changeColumn())
            result << ReversalLine::addChangeColumnStatement();
    }
    return result;
}

QStringList SchemaUpgrade::rebuildStatements(const QString& table) const
{
    // The copy is made under the schema's definition as "<table>_widened", filled, and only then
    // is the old table dropped and the copy renamed. The INSERT names the schema's columns, so
    // each of them must exist in the old table, and copying key values keeps existing numbers.
    const QString widened = table + QStringLiteral("_widened");
    const QString columns = InstallSchema::columnNames(table).join(QLatin1Char(','));
    return {InstallSchema::createStatement(table, m_dialect.kind(), widened),
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(widened, columns, table),
            QStringLiteral("DROP TABLE %1").arg(table),
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(widened, table)};
}

std::optional<QStringList> SchemaUpgrade::uncountedKeys() const
{
    QStringList uncounted;
    // Only SQLite is checked; other engines always give an empty list.
    if (!m_dialect.isSqlite())
        return uncounted;
    static const QLatin1String counter("AUTOINCREMENT");
    for (const QString& table : InstallSchema::tableNames()) {
        // Only tables whose schema CREATE mentions AUTOINCREMENT are looked up.
        if (!InstallSchema::createStatement(table, m_dialect.kind()).contains(counter, Qt::CaseInsensitive))
            continue;
        QSqlQuery query(m_db);
        // sqlite_master keeps each table's CREATE text in `sql`; NOCASE matches the name however
        // its letters are cased.
        query.prepare(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
        query.addBindValue(table);
        if (!query.exec())
            return std::nullopt;
        // A table that is not there is none of this step's business.
        if (query.next() && !query.value(0).toString().contains(counter, Qt::CaseInsensitive))
            uncounted << table;
    }
    return uncounted;
}

QStringList SchemaUpgrade::countedKeyStatements(const QStringList& tables) const
{
    QStringList result;
    // The four rebuild statements of each table, one table after another.
    for (const QString& table : tables)
        result << rebuildStatements(table);
    return result;
}

std::optional<QList<InstallSchema::Index>> SchemaUpgrade::missingIndexes() const
{
    QSqlQuery query(m_db);
    const QString present =
        m_dialect.isSqlite() ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'")
        : m_dialect.isMySql()
            ? QStringLiteral("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
                             "WHERE TABLE_SCHEMA=DATABASE()")
            : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname=current_schema()");
    if (!query.exec(present))
        return std::nullopt;
    QSet<QString> names;
    // Names are lowered on both sides so the comparison ignores case. Only the name counts: an
    // index of that name on other columns passes as present.
    while (query.next())
        names.insert(query.value(0).toString().toLower());
    QList<InstallSchema::Index> missing;
    for (const InstallSchema::Index& index : InstallSchema::indexes()) {
        if (!names.contains(index.name.toLower()))
            missing.append(index);
    }
    return missing;
}
