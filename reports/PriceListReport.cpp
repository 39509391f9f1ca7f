/*
 * Builds the price list: a head with a description column and one column per price tier, then a
 * heading row for each department. Under each heading come the department's items with their
 * prices, then its compositions with prices summed from their contents. Items, compositions and
 * contents are each read once at the start and grouped by their first column, so the department
 * loop only looks them up. A failed statement fails the whole report, and cancelling during the
 * loop discards the document.
 */
#include "reports/PriceListReport.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"

#include <QHash>

namespace {

constexpr int MostTiers = 3;

void writeItem(DocumentWriter& document, const QString& description, const QStringList& prices, int visual)
{
    // The description comes first, then one text for each tier column.
    ReportFormat::addItem(document, QStringList{description} + prices, visual);
}

// The first `tiers` of three prices, two decimals each.
QStringList priceTexts(const double prices[MostTiers], int tiers)
{
    QStringList texts;
    for (int tier = 0; tier < tiers; ++tier)
        texts << ReportFormat::money(prices[tier]);
    return texts;
}

// The rows of a statement by the text of their first column, in their
// order; nullopt after a reported failure.
std::optional<QHash<QString, QList<QSqlRecord>>> byFirstColumn(const QString& sql)
{
    const auto rows = SqlStatement::rows(sql);
    if (!rows)
        return std::nullopt;
    QHash<QString, QList<QSqlRecord>> grouped;
    // Rows are appended in statement order, so each group keeps the ORDER BY of its statement.
    for (const QSqlRecord& row : *rows)
        grouped[row.value(0).toString()].append(row);
    return grouped;
}

} // namespace

BuiltReport PriceListReport::build(const QStringList& tierNames, const ReportProgress& progress)
{
    // The tier count is between one and three whatever names are given: an empty list still gives
    // one tier, and four names give three. The head gets one column more, for the description.
    const int tiers = static_cast<int>(qBound(qsizetype(1), tierNames.size(), qsizetype(MostTiers)));
    const auto departments =
        SqlStatement::rows(QStringLiteral("SELECT Department FROM Departments ORDER BY Department"));
    if (!departments)
        return BuiltReport::failed();

    DocumentWriter document;
    ReportFormat::openHead(document, ReportFormat::salesText("Price List"), tiers + 1,
                           QStringLiteral("disabled"));
    document.add(QStringLiteral("sorting"), QStringLiteral("false"));
    document.add(QStringLiteral("col0"), ReportFormat::fixed(ReportFormat::salesText("Description")));
    for (int tier = 0; tier < tiers; ++tier) {
        // The site's own tier names are stored text.
        document.add(QStringLiteral("col%1").arg(tier + 1), ReportFormat::stored(tierNames.value(tier)));
        document.add(QStringLiteral("col%1align").arg(tier + 1), QStringLiteral("right"));
    }
    document.close();

    // The items, compositions and composition contents of every department
    // in three statements, not two a department and one a composition.
    const auto items = byFirstColumn(QStringLiteral(
        "SELECT Departments.Department, Inventory.Description, Inventory.Price, Inventory.Tier1Price, "
        "Inventory.Tier2Price FROM Departments, Inventory WHERE Inventory.Department=Departments.Department "
        "ORDER BY Departments.Department, Inventory.Code"));
    const auto compositions = byFirstColumn(QStringLiteral(
        "SELECT Departments.Department, Compositions.Description, Compositions.Code FROM Departments, "
        "Compositions WHERE Compositions.Department=Departments.Department ORDER BY Departments.Department, "
        "Compositions.Code"));
    // Each content line at its item's stored prices; a code without a stock
    // item adds nothing.
    const auto contents = byFirstColumn(QStringLiteral(
        "SELECT CompositionContents.CompId, CompositionContents.Quantity, CompositionContents.Discount, "
        "Inventory.Price, Inventory.Tier1Price, Inventory.Tier2Price FROM CompositionContents LEFT JOIN "
        "Inventory ON Inventory.Code = UPPER(CompositionContents.Code) ORDER BY CompositionContents.CompId, "
        "CompositionContents.id"));
    // All three statements have run before any failure is checked.
    if (!items || !compositions || !contents)
        return BuiltReport::failed();

    const int total = static_cast<int>(departments->size());
    for (int index = 0; index < total; ++index) {
        // Progress is checked once per department, before that department's rows are written.
        if (!carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QString department = departments->at(index).value(0).toString();
        // A department with no items or compositions still gets its heading row, with empty price
        // cells.
        writeItem(document, ReportFormat::stored(department), QStringList(tiers, QString()), 129);
        for (const QSqlRecord& item : items->value(department)) {
            const double prices[MostTiers] = {SqlNumber::toDouble(item.value(2)),
                                              SqlNumber::toDouble(item.value(3)),
                                              SqlNumber::toDouble(item.value(4))};
            writeItem(document, ReportFormat::stored(item.value(1)), priceTexts(prices, tiers), 0);
        }
        for (const QSqlRecord& composition : compositions->value(department)) {
            // Less each line's discount.
            double totals[MostTiers] = {0.0, 0.0, 0.0};
            // Contents are matched on the composition code as text, which is the key their first
            // column was grouped under.
            for (const QSqlRecord& line : contents->value(composition.value(2).toString())) {
                const double quantity = SqlNumber::toDouble(line.value(1));
                const double discount = SqlNumber::toDouble(line.value(2));
                for (int tier = 0; tier < MostTiers; ++tier) {
                    // Each line's price for a tier is multiplied by the quantity and then reduced
                    // by the discount percent. A price of 4.00, a quantity of 3 and a discount of
                    // 10 give 12.00 less 1.20, which is 10.80. All three tiers are summed even
                    // when fewer are shown.
                    double amount = SqlNumber::toDouble(line.value(3 + tier)) * quantity;
                    amount -= discount * amount / 100.0;
                    totals[tier] += amount;
                }
            }
            // priceTexts shows only as many totals as there are tiers.
            writeItem(document, ReportFormat::stored(composition.value(1)), priceTexts(totals, tiers), 0);
        }
    }
    return BuiltReport::of(document.finish());
}
