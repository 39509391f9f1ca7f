/*
 * Runs the inventory manager's SQL on one item table, its touch buttons in Images via TouchImages,
 * and the stock-trace tables. The table name is spliced into the SQL text, so every method that
 * uses it first checks it with isTableName and refuses otherwise. itemColumns and itemValues give
 * matching column and value lists that insert and update build their statements from. Multi-step
 * writes run under a TransactionGuard or, for insert, a LockedTransaction, and commit only when
 * every step succeeded. recount derives the stock level from the trace ledger and the invoice
 * lines.
 */
#include "catalogue/InventoryStore.h"

#include "catalogue/StoredText.h"
#include "catalogue/TouchImages.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/StockLevel.h"
#include "core/db/TransactionGuard.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Booleans are stored as "Y"/"N"; read treats any text other than "Y" as false.
QString flag(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// The values of the item's columns in the order of itemColumns().
QVariantList itemValues(const InventoryItem& item)
{
    // Quantity and Rank are not in this list, so update leaves the stock level and touch place
    // alone; insert appends both itself.
    return {StoredText::upper(item.code, 13),
            StoredText::upper(item.department, 25),
            StoredText::upper(item.description, 64),
            StoredText::upper(item.unit, 64),
            SqlNumber::money(item.price),
            SqlNumber::rate(item.markup),
            SqlNumber::money(item.tier1Price),
            SqlNumber::rate(item.tier1Markup),
            SqlNumber::money(item.tier2Price),
            SqlNumber::rate(item.tier2Markup),
            SqlNumber::money(item.cost),
            SqlNumber::quantity(item.reOrder),
            SqlNumber::quantity(item.toQuantity),
            SqlNumber::quantity(item.onOrder),
            StoredText::upper(item.supplier, 255),
            flag(item.tax1),
            flag(item.tax2),
            flag(item.returnable),
            item.dtr};
}

QStringList itemColumns()
{
    // Must match itemValues entry for entry, since insert and update pair the two lists by
    // position.
    return {QStringLiteral("Code"),        QStringLiteral("Department"),
            QStringLiteral("Description"), QStringLiteral("UnitOfMeasure"),
            QStringLiteral("Price"),       QStringLiteral("MarkUp"),
            QStringLiteral("Tier1Price"),  QStringLiteral("Tier1MarkUp"),
            QStringLiteral("Tier2Price"),  QStringLiteral("Tier2MarkUp"),
            QStringLiteral("Cost"),        QStringLiteral("ReOrder"),
            QStringLiteral("ToQuantity"),  QStringLiteral("OnOrder"),
            QStringLiteral("Supplier"),    QStringLiteral("Tax1"),
            QStringLiteral("Tax2"),        QStringLiteral("Returnable"),
            QStringLiteral("DTR")};
}

} // namespace

InventoryStore::InventoryStore(const QString& table) : m_table(table) {}

bool InventoryStore::isTableName(const QString& table)
{
    // A letter or underscore, then up to 62 more word characters: 1 to 63 characters in all.
    // Nothing that could change the SQL can pass.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return name.match(table).hasMatch();
}

std::optional<QList<InventoryStore::ListRow>> InventoryStore::list(const QString& department) const
{
    if (!isTableName(m_table))
        return std::nullopt;
    QString sql = QStringLiteral("SELECT i.Code,i.Department,i.Description,i.UnitOfMeasure,i.Cost,i.Price,"
                                 "i.Tier1Price,i.Tier2Price,i.Quantity,i.Rank,i.Tax1,i.Tax2,i.Returnable,"
                                 "i.DTR,m.Label,m.Image FROM %1 i LEFT JOIN Images m ON m.Code=i.Code")
                      .arg(m_table);
    QVariantList values;
    // Only a null text lists every item; an empty but non-null text filters for the department
    // named "".
    if (!department.isNull()) {
        sql += QStringLiteral(" WHERE i.Department=?");
        values << department;
    }
    sql += QStringLiteral(" ORDER BY i.Rank");
    SqlStatement q(sql, values);
    if (!q.exec())
        return std::nullopt;
    QList<ListRow> rows;
    while (q.next()) {
        ListRow r;
        r.code = q.value(0).toString();
        r.department = q.value(1).toString();
        r.description = q.value(2).toString();
        r.unit = q.value(3).toString();
        r.cost = SqlNumber::toDouble(q.value(4));
        r.price = SqlNumber::toDouble(q.value(5));
        r.tier1Price = SqlNumber::toDouble(q.value(6));
        r.tier2Price = SqlNumber::toDouble(q.value(7));
        r.quantity = SqlNumber::toDouble(q.value(8));
        r.rank = q.value(9).toString();
        r.tax1 = q.value(10).toString();
        r.tax2 = q.value(11).toString();
        r.returnable = q.value(12).toString();
        r.dtr = q.value(13).toString();
        r.label = q.value(14).toString();
        r.picture = q.value(15).toByteArray();
        rows << r;
    }
    return rows;
}

bool InventoryStore::read(const QString& code, InventoryItem* item, bool* found) const
{
    *found = false;
    if (!isTableName(m_table))
        return false;
    SqlStatement q(
        QStringLiteral("SELECT Code,Department,Description,UnitOfMeasure,Price,MarkUp,Tier1Price,"
                       "Tier1MarkUp,Tier2Price,Tier2MarkUp,Cost,Quantity,ReOrder,ToQuantity,OnOrder,"
                       "Supplier,Tax1,Tax2,Returnable,DTR FROM %1 WHERE Code=?")
            .arg(m_table),
        {code});
    if (!q.exec())
        return false;
    // No row is not an error: true is returned with *found false. False means a refused table name
    // or a failed query.
    if (!q.next() || q.value(0).isNull())
        return true;
    *found = true;
    item->code = q.value(0).toString();
    item->department = q.value(1).toString();
    item->description = q.value(2).toString();
    item->unit = q.value(3).toString();
    item->price = SqlNumber::toDouble(q.value(4));
    item->markup = SqlNumber::toDouble(q.value(5));
    item->tier1Price = SqlNumber::toDouble(q.value(6));
    item->tier1Markup = SqlNumber::toDouble(q.value(7));
    item->tier2Price = SqlNumber::toDouble(q.value(8));
    item->tier2Markup = SqlNumber::toDouble(q.value(9));
    item->cost = SqlNumber::toDouble(q.value(10));
    item->quantity = SqlNumber::toDouble(q.value(11));
    item->reOrder = SqlNumber::toDouble(q.value(12));
    item->toQuantity = SqlNumber::toDouble(q.value(13));
    item->onOrder = SqlNumber::toDouble(q.value(14));
    item->supplier = q.value(15).toString();
    item->tax1 = q.value(16).toString() == QLatin1String("Y");
    item->tax2 = q.value(17).toString() == QLatin1String("Y");
    item->returnable = q.value(18).toString() == QLatin1String("Y");
    item->dtr = SqlNumber::toInt(q.value(19));
    return true;
}

int InventoryStore::nextCode(const QStringList& codes)
{
    int next = 0;
    for (const QString& code : codes) {
        bool ok = false;
        const qlonglong value = code.toLongLong(&ok);
        // Clamping before the cast keeps huge numbers from overflowing int. Text that does not
        // read as a number counts as 0, so {"X"} gives 1, while {"5","12","X"} gives 13 and
        // {"99999"} gives 100000. Codes above 99 999 or below 0 are skipped.
        const int number = ok ? static_cast<int>(qBound(qlonglong(-1), value, qlonglong(100000))) : 0;
        if (number >= next && number <= 99999)
            next = number + 1;
    }
    return next;
}

std::optional<int> InventoryStore::generateCode() const
{
    if (!isTableName(m_table))
        return std::nullopt;
    // Every code of the table is read; nextCode decides which of them count.
    SqlStatement q(QStringLiteral("SELECT Code FROM %1").arg(m_table));
    if (!q.exec())
        return std::nullopt;
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return nextCode(codes);
}

std::optional<QString> InventoryStore::holderOf(const QString& code, const QString& exceptCode) const
{
    if (!isTableName(m_table))
        return std::nullopt;
    SqlStatement q(QStringLiteral("SELECT Description, Code FROM %1 WHERE UPPER(Code)=?").arg(m_table),
                   {code.toUpper()});
    if (!q.exec())
        return std::nullopt;
    while (q.next()) {
        // The row whose code is exactly `exceptCode` is skipped, so an item keeping its own code
        // while being edited is not a clash with itself.
        if (exceptCode.isNull() || q.value(1).toString() != exceptCode)
            return q.value(0).toString().isNull() ? QStringLiteral("") : q.value(0).toString();
    }
    return QString();
}

bool InventoryStore::insert(const InventoryItem& item, const QString& label, const QByteArray& picture,
                            const QString& user, const QString& traceNotes) const
{
    if (!isTableName(m_table))
        return false;
    // The rank is read and the item written under the lock a till's save
    // takes on the stock: a read of it in a plain transaction, then a
    // write, would close a circle with a till's lock waiting in between.
    QStringList tables = {QStringLiteral("Inventory"), QStringLiteral("Images"), QStringLiteral("StockTrace"),
                          QStringLiteral("StockTraceItem")};
    // The item table is locked as well when it is not one of the four named tables.
    if (!tables.contains(m_table))
        tables << m_table;
    LockedTransaction lock(tables);
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return false;
    }
    const std::optional<QVariant> top =
        SqlStatement::scalar(QStringLiteral("SELECT MAX(Rank)+1 FROM Inventory"));
    if (!top)
        return false;
    const int rank = top->isValid() ? SqlNumber::toInt(*top) : 1;
    // The touch button is written under the upper-cased code before the item row, inside the same
    // lock.
    if (!TouchImages::store(item.code.toUpper(), label, picture))
        return false;

    QStringList columns = itemColumns();
    columns << QStringLiteral("Quantity") << QStringLiteral("Rank");
    QVariantList values = itemValues(item);
    values << SqlNumber::quantity(item.quantity) << rank;
    // One placeholder per column: 19 item columns plus Quantity and Rank make 21 marks.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    if (!SqlStatement::run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(m_table, columns.join(QLatin1Char(',')), marks),
                           values))
        return false;
    // Only an opening stock above 0 is traced; 0 or a negative quantity writes no trace.
    if (item.quantity > 0 && !writeTrace(item, user, traceNotes))
        return false;
    if (lock.commit())
        return true;
    // A failed commit is reported here; the statements before it report their own failures.
    SqlStatement::report(lock.error());
    return false;
}

bool InventoryStore::writeTrace(const InventoryItem& item, const QString& user,
                                const QString& traceNotes) const
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    // The dialect adds its key-returning clause to the INSERT, and newKey reads the generated
    // MyNumber back from the same query, which links the item line to its header.
    SqlStatement trace(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) VALUES (?,?,?)") +
                           dialect.returningKey(QStringLiteral("MyNumber")),
                       {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                        StoredText::upper(user, 10), StoredText::upper(traceNotes, 255)});
    if (!trace.exec())
        return false;
    const int number = SqlNumber::toInt(dialect.newKey(trace.query()));
    return SqlStatement::run(
        QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, "
                       "Description, Supplier, Adjustment) VALUES (?,?,?,?,?,?)"),
        {number, SqlNumber::quantity(item.quantity), StoredText::upper(item.unit, 64),
         StoredText::upper(item.description, 64), StoredText::upper(item.supplier, 255),
         QStringLiteral("Y")});
}

bool InventoryStore::update(const QString& oldCode, const InventoryItem& item, const QString& label,
                            const std::optional<QByteArray>& picture) const
{
    if (!isTableName(m_table))
        return false;
    TransactionGuard transaction;
    const QString newCode = item.code.toUpper();
    // The touch button moves to the new code before it is written under it, so a changed code does
    // not leave it under the old one.
    if (!TouchImages::move(oldCode, newCode) || !TouchImages::store(newCode, label, picture))
        return false;
    QStringList pairs;
    for (const QString& column : itemColumns())
        pairs << column + QStringLiteral("=?");
    QVariantList values = itemValues(item);
    // The 19 SET values come first, then oldCode fills the WHERE placeholder.
    values << oldCode;
    if (!SqlStatement::run(
            QStringLiteral("UPDATE %1 SET %2 WHERE Code=?").arg(m_table, pairs.join(QLatin1Char(','))),
            values))
        return false;
    return transaction.commit();
}

bool InventoryStore::remove(const QString& code) const
{
    if (!isTableName(m_table))
        return false;
    TransactionGuard transaction;
    // The item row and its touch button go in one transaction; if either fails, nothing is
    // committed.
    if (!SqlStatement::run(QStringLiteral("DELETE FROM %1 WHERE Code=?").arg(m_table), {code}) ||
        !TouchImages::remove(code))
        return false;
    return transaction.commit();
}

bool InventoryStore::swapRanks(const QString& code, int rank, const QString& otherCode, int otherRank) const
{
    TransactionGuard transaction;
    // Always works on Inventory, not on m_table. Example: code at rank 4, otherCode at 5. Other
    // goes to ParkingRank, code takes 5, then other takes 4.
    const QString sql = QStringLiteral("UPDATE Inventory SET Rank=? WHERE Code=?");
    if (!SqlStatement::run(sql, {ParkingRank, otherCode}) || !SqlStatement::run(sql, {otherRank, code}) ||
        !SqlStatement::run(sql, {rank, otherCode}))
        return false;
    return transaction.commit();
}

std::optional<double> InventoryStore::recount(const QString& code, const QString& description) const
{
    if (!isTableName(m_table))
        return std::nullopt;
    const QString upperDescription = description.toUpper();
    // Received stock is matched by upper-cased description only, across every trace line.
    const std::optional<QVariant> received = SqlStatement::scalar(
        QStringLiteral("SELECT SUM(Quantity) FROM StockTraceItem WHERE Description=?"), {upperDescription});
    if (!received)
        return std::nullopt;
    // A ledger row of a receipt may carry the same number as the invoice;
    // only the invoice's own rows (quote, voided invoice) take a line out.
    const QString lines = QStringLiteral("SELECT Quantity, InvoiceNumber FROM %1 WHERE Category=? AND "
                                         "Description=? AND Code=?");
    const std::optional<QVariant> sold = SqlStatement::scalar(
        QStringLiteral(
            "SELECT SUM(s.Quantity) FROM (%1 UNION ALL %2) s WHERE NOT EXISTS (SELECT 1 FROM "
            "Journal j WHERE j.MyNumber=s.InvoiceNumber AND j.Description NOT IN ('I','RF','R','VR'))")
            .arg(lines.arg(QStringLiteral("InvoiceItem")), lines.arg(QStringLiteral("InvoiceItemArchive"))),
        {m_table, upperDescription, code, m_table, upperDescription, code});
    if (!sold)
        return std::nullopt;
    const double level = SqlNumber::toDouble(*received) - SqlNumber::toDouble(*sold);
    if (!StockLevel::fits(level))
        return level; // the caller refuses it; the stored level stays
    // The new level is written to the rows matching both description and code.
    if (!SqlStatement::run(
            QStringLiteral("UPDATE %1 SET Quantity=? WHERE Description=? AND Code=?").arg(m_table),
            {SqlNumber::quantity(level), upperDescription, code}))
        return std::nullopt;
    return level;
}
