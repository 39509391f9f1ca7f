/*
 * Turns the catalogue questions of item entry into SQL on Inventory, Compositions and
 * CompositionContents, with the typed text always bound as a value. Each look-up returns nullopt
 * when a statement fails, and an empty list or a found=false struct when nothing matches. The two
 * helpers in the unnamed namespace hold the shared paths for match lists and single compositions.
 * The widening searches run a narrower LIKE pattern first and fall back only when it returns no
 * rows.
 */
#include "sales/orders/ItemCatalogue.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

#include <QRegularExpression>

namespace {

// Reads the description from column 0 and the code from column 1, in the order the query returns
// them; an empty list means no row matched.
std::optional<ItemCatalogue::Matches> matches(const QString& sql, const QVariantList& values)
{
    SqlStatement query(sql, values);
    if (!query.exec())
        return std::nullopt;
    ItemCatalogue::Matches found;
    while (query.next())
        found.append({query.value(0).toString(), query.value(1).toString()});
    return found;
}

// The condition is spliced into the SQL, so it must be a fixed fragment with one placeholder; no
// row leaves found false and code 0.
std::optional<ItemCatalogue::Composition> compositionWhere(const QString& condition, const QVariant& value)
{
    const auto row =
        SqlStatement::row(QStringLiteral("SELECT Code,Remark FROM Compositions WHERE ") + condition, {value});
    if (!row)
        return std::nullopt;
    ItemCatalogue::Composition composition;
    if (!row->isEmpty())
        composition = {true, SqlNumber::toInt(row->value(0)), row->value(1).toString()};
    return composition;
}

} // namespace

// Any other tier, such as 0 or 3, falls back to Price; only these fixed names ever reach the SQL
// text.
QString ItemCatalogue::priceColumn(int tier)
{
    return tier == 1   ? QStringLiteral("Tier1Price")
           : tier == 2 ? QStringLiteral("Tier2Price")
                       : QStringLiteral("Price");
}

// The price comes first so its column can change with the tier while the other fields keep fixed
// indexes 1 to 12.
std::optional<ItemCatalogue::Item> ItemCatalogue::item(const QString& code, int tier)
{
    const auto row =
        SqlStatement::row(QStringLiteral("SELECT ") + priceColumn(tier) +
                              QStringLiteral(",Code,UnitOfMeasure,Tax1,Tax2,Quantity,Department,Cost,"
                                             "ToQuantity,ReOrder,Returnable,DTR,Description FROM Inventory "
                                             "WHERE Code=?"),
                          {code});
    if (!row)
        return std::nullopt;
    Item item;
    if (row->isEmpty())
        return item;
    item.found = true;
    item.price = row->value(0).toString();
    item.code = row->value(1).toString();
    item.unit = row->value(2).toString();
    // A flag is true only for exactly "Y"; "y" or an empty value counts as false.
    item.tax1 = row->value(3).toString() == QLatin1String("Y");
    item.tax2 = row->value(4).toString() == QLatin1String("Y");
    item.stock = SqlNumber::toDouble(row->value(5));
    item.department = row->value(6).toString();
    item.cost = SqlNumber::toDouble(row->value(7));
    item.toQuantity = SqlNumber::toDouble(row->value(8));
    item.reOrder = SqlNumber::toDouble(row->value(9));
    item.returnable = row->value(10).toString() == QLatin1String("Y");
    item.dtr = row->value(11).toString();
    item.description = row->value(12).toString();
    return item;
}

// The caller upper-cases the text, since only the columns are upper-cased; the same value is bound
// to both placeholders.
std::optional<ItemCatalogue::Matches> ItemCatalogue::exactMatches(const QString& upper)
{
    return matches(QStringLiteral("SELECT UPPER(Description),Code FROM Inventory WHERE UPPER(Code)=? OR "
                                  "UPPER(Description)=?"),
                   {upper, upper});
}

std::optional<ItemCatalogue::Matches> ItemCatalogue::descriptionMatches(const QString& upper)
{
    const QString sql =
        QStringLiteral("SELECT UPPER(Description),Code FROM Inventory WHERE UPPER(Description) LIKE ? "
                       "ORDER BY Description");
    // For "CAKE", this first tries "CAKE%". Only if that finds no rows does it try "%CAKE%"; a
    // failure returns at once without the wider search.
    const auto starting = matches(sql, {upper + QLatin1Char('%')});
    if (!starting || !starting->isEmpty())
        return starting;
    return matches(sql, {QLatin1Char('%') + upper + QLatin1Char('%')});
}

bool ItemCatalogue::isBarcode(const QString& text)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // One digit among 13 characters is enough, so "ABCDEFGHIJKL1" passes too.
    return text.size() == 13 && text.contains(digit);
}

std::optional<ItemCatalogue::Barcode> ItemCatalogue::barcodeItem(const QString& upper)
{
    const auto row = SqlStatement::row(
        QStringLiteral("SELECT UPPER(Description),Code,Price FROM Inventory WHERE UPPER(Code)=?"),
        {upper.left(7)});
    if (!row)
        return std::nullopt;
    Barcode barcode;
    if (!row->isEmpty())
        barcode = {
            true, {row->value(0).toString(), row->value(1).toString()}, SqlNumber::toDouble(row->value(2))};
    return barcode;
}

std::optional<ItemCatalogue::Composition> ItemCatalogue::composition(const QString& upperDescription)
{
    return compositionWhere(QStringLiteral("UPPER(Description)=?"), upperDescription);
}

std::optional<ItemCatalogue::Composition> ItemCatalogue::compositionNumbered(const QString& number)
{
    bool ok = false;
    const int code = number.trimmed().toInt(&ok);
    // Text that is not a whole number, such as "12a", runs no query and gives found=false rather
    // than nullopt; " 12 " is trimmed to 12.
    if (!ok)
        return Composition{};
    return compositionWhere(QStringLiteral("Code=?"), code);
}

std::optional<QList<ItemCatalogue::Content>> ItemCatalogue::contents(int composition)
{
    SqlStatement query(
        QStringLiteral("SELECT Quantity,Code,Discountable,Discount FROM CompositionContents WHERE "
                       "CompId=? ORDER BY id"),
        {composition});
    if (!query.exec())
        return std::nullopt;
    QList<Content> found;
    while (query.next()) {
        // Column 0 is read twice: once as the text shown, once as a number for arithmetic.
        found.append({query.value(0).toString(), SqlNumber::toDouble(query.value(0)),
                      query.value(1).toString(), query.value(2).toString() == QLatin1String("Y"),
                      SqlNumber::toDouble(query.value(3))});
    }
    return found;
}

std::optional<QStringList> ItemCatalogue::compositionChoices(const QString& upper)
{
    const QString patterns[] = {upper + QLatin1Char('%'), QLatin1Char('%') + upper,
                                QLatin1Char('%') + upper + QLatin1Char('%')};
    // Tries the patterns in order: starts with, ends with, then contains. The first non-empty
    // result wins, and a failed statement stops the search with nullopt.
    for (const QString& pattern : patterns) {
        SqlStatement query(
            QStringLiteral("SELECT Description FROM Compositions WHERE UPPER(Description) LIKE ?"),
            {pattern});
        if (!query.exec())
            return std::nullopt;
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        if (!found.isEmpty())
            return found;
    }
    return QStringList();
}

std::optional<QString> ItemCatalogue::description(const QString& code)
{
    const auto found =
        SqlStatement::scalar(QStringLiteral("SELECT Description FROM Inventory WHERE Code=?"), {code});
    if (!found)
        return std::nullopt;
    // Nullopt only on a failure; otherwise the value is converted to text.
    return found->toString();
}
