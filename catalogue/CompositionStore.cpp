/*
 * Runs the composition manager's SQL through SqlStatement and hands results back as plain values,
 * with std::nullopt or false when a statement fails. Reads yield the composition names, a head
 * looked up by name, and its lines joined to their inventory items, whose tier amounts `totals`
 * adds up. Writes pass text through StoredText::upper first. The head's update and remove change
 * the touch button in the same transaction, and commit only when every step has succeeded.
 */
#include "catalogue/CompositionStore.h"

#include "catalogue/StoredText.h"
#include "catalogue/TouchImages.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

namespace {

// Builds the four values in the column order that both the INSERT and the UPDATE below use, so
// each caller only appends its key last. The item code is capped at 13 characters and the discount
// is kept to three decimals.
QVariantList lineValues(double quantity, const QString& itemCode, bool discountable, double discount)
{
    return {SqlNumber::money(quantity), StoredText::upper(itemCode, 13),
            discountable ? QStringLiteral("Y") : QStringLiteral("N"), SqlNumber::fixed(discount, 3)};
}

} // namespace

double CompositionLine::amount(int tier) const
{
    // Example: a price of 2.50 at a quantity of 4 gives a gross of 10.00, and a discount of 10
    // takes off 1.00, leaving 9.00.
    const double gross = prices.at(tier) * quantity;
    return gross - discount * gross / 100.0;
}

std::optional<QStringList> CompositionStore::names()
{
    SqlStatement q(QStringLiteral("SELECT Description FROM Compositions ORDER BY Description"));
    if (!q.exec())
        return std::nullopt;
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<CompositionStore::Head> CompositionStore::find(const QString& name)
{
    // Sorting by Code means that when two compositions share a description, the one with the
    // lowest code is used.
    SqlStatement q(QStringLiteral("SELECT Code,Department,Remark FROM Compositions WHERE Description=? "
                                  "ORDER BY Code"),
                   {name});
    if (!q.exec())
        return std::nullopt;
    Head head;
    // With no row, the head comes back with `found` false rather than as nullopt, because nullopt
    // means the query failed.
    if (q.next()) {
        head.found = true;
        head.code = SqlNumber::toInt(q.value(0));
        head.department = q.value(1).toString();
        head.remark = q.value(2).toString();
    }
    return head;
}

std::optional<QList<CompositionLine>> CompositionStore::lines(int code)
{
    // The LEFT JOIN keeps lines whose item is no longer in Inventory, and their description,
    // prices and department then read as null.
    SqlStatement q(
        QStringLiteral("SELECT c.id, c.Quantity, c.Code, c.Discountable, c.Discount, i.Description, "
                       "i.Price, i.Tier1Price, i.Tier2Price, i.Department FROM CompositionContents c "
                       "LEFT JOIN Inventory i ON i.Code=c.Code WHERE c.CompId=? ORDER BY c.id"),
        {code});
    if (!q.exec())
        return std::nullopt;
    QList<CompositionLine> lines;
    while (q.next()) {
        CompositionLine line;
        line.id = SqlNumber::toInt(q.value(0));
        line.quantity = SqlNumber::toDouble(q.value(1));
        line.code = q.value(2).toString();
        line.discountable = q.value(3).toString();
        line.discount = SqlNumber::toDouble(q.value(4));
        line.description = q.value(5).toString();
        line.prices = {SqlNumber::toDouble(q.value(6)), SqlNumber::toDouble(q.value(7)),
                       SqlNumber::toDouble(q.value(8))};
        line.department = q.value(9).toString();
        lines << line;
    }
    return lines;
}

std::array<double, 3> CompositionStore::totals(const QList<CompositionLine>& lines)
{
    std::array<double, 3> sums = {0.0, 0.0, 0.0};
    for (const CompositionLine& line : lines) {
        // Every tier gets the same discount, so the three sums differ only by price.
        for (int tier = 0; tier < 3; ++tier)
            sums[tier] += line.amount(tier);
    }
    return sums;
}

std::optional<bool> CompositionStore::nameTaken(const QString& name, int exceptCode)
{
    // Both sides are compared in capitals, so the test ignores case. The Code<>? clause lets an
    // update keep its own name, and the default -1 makes the check cover every composition.
    const std::optional<QVariant> count = SqlStatement::scalar(
        QStringLiteral("SELECT COUNT(*) FROM Compositions WHERE UPPER(Description)=? AND Code<>?"),
        {name.toUpper(), exceptCode});
    if (!count)
        return std::nullopt;
    return SqlNumber::toInt(*count) > 0;
}

std::optional<int> CompositionStore::add(const QString& name, const QString& department,
                                         const QString& remark)
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    // The dialect adds whatever clause its database needs to return the generated Code, and newKey
    // reads that code back from the executed query.
    SqlStatement insert(
        QStringLiteral("INSERT INTO Compositions (Description,Department,Remark) VALUES (?,?,?)") +
            dialect.returningKey(QStringLiteral("Code")),
        {StoredText::upper(name), StoredText::upper(department, 25), StoredText::upper(remark)});
    if (!insert.exec())
        return std::nullopt;
    return SqlNumber::toInt(dialect.newKey(insert.query()));
}

bool CompositionStore::update(int code, const QString& name, const QString& department, const QString& remark,
                              const QString& label, const std::optional<QByteArray>& picture)
{
    // If either step fails, the function returns before commit, and the write is not committed.
    TransactionGuard transaction;
    if (!SqlStatement::run(
            QStringLiteral("UPDATE Compositions SET Description=?, Department=?, Remark=? "
                           "WHERE Code=?"),
            {StoredText::upper(name), StoredText::upper(department, 25), StoredText::upper(remark), code}) ||
        !TouchImages::store(TouchImages::compositionKey(code), label, picture))
        return false;
    return transaction.commit();
}

bool CompositionStore::remove(int code)
{
    TransactionGuard transaction;
    // The lines are deleted before their head, so no CompositionContents row is ever left pointing
    // at a missing composition.
    if (!SqlStatement::run(QStringLiteral("DELETE FROM CompositionContents WHERE CompId=?"), {code}) ||
        !SqlStatement::run(QStringLiteral("DELETE FROM Compositions WHERE Code=?"), {code}) ||
        !TouchImages::remove(TouchImages::compositionKey(code)))
        return false;
    return transaction.commit();
}

bool CompositionStore::addLine(int composition, double quantity, const QString& itemCode, bool discountable,
                               double discount)
{
    QVariantList values = lineValues(quantity, itemCode, discountable, discount);
    // The composition's code fills the fifth placeholder, CompId.
    values << composition;
    return SqlStatement::run(QStringLiteral("INSERT INTO CompositionContents (Quantity, Code, Discountable, "
                                            "Discount, CompId) VALUES (?,?,?,?,?)"),
                             values);
}

bool CompositionStore::updateLine(int id, double quantity, const QString& itemCode, bool discountable,
                                  double discount)
{
    QVariantList values = lineValues(quantity, itemCode, discountable, discount);
    values << id;
    return SqlStatement::run(
        QStringLiteral("UPDATE CompositionContents SET Quantity=?, Code=?, Discountable=?, "
                       "Discount=? WHERE id=?"),
        values);
}

bool CompositionStore::removeLine(int id)
{
    return SqlStatement::run(QStringLiteral("DELETE FROM CompositionContents WHERE id=?"), {id});
}

std::optional<QStringList> CompositionStore::itemDescriptions(const QString& department)
{
    SqlStatement q(
        QStringLiteral("SELECT Description FROM Inventory WHERE Department=? ORDER BY Description"),
        {department});
    if (!q.exec())
        return std::nullopt;
    QStringList descriptions;
    while (q.next())
        descriptions << q.value(0).toString();
    return descriptions;
}

std::optional<QString> CompositionStore::itemCode(const QString& description)
{
    const std::optional<QVariant> code = SqlStatement::scalar(
        QStringLiteral("SELECT Code FROM Inventory WHERE Description=? ORDER BY Code"), {description});
    if (!code)
        return std::nullopt;
    // An invalid value, meaning no matching item, becomes an empty string, so a missing item stays
    // apart from a failed query.
    return code->isValid() ? code->toString() : QString();
}
