#include "reports/PriceListReport.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"

namespace {

constexpr int MostTiers = 3;

void writeItem(DocumentWriter& document, const QString& description, const QStringList& prices, int visual)
{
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

} // namespace

BuiltReport PriceListReport::build(const QStringList& tierNames, const ReportProgress& progress)
{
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

    const int total = static_cast<int>(departments->size());
    for (int index = 0; index < total; ++index) {
        if (!carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QVariant department = departments->at(index).value(0);
        writeItem(document, ReportFormat::stored(department), QStringList(tiers, QString()), 129);

        const auto items =
            SqlStatement::rows(QStringLiteral("SELECT Description, Price, Tier1Price, Tier2Price "
                                              "FROM Inventory WHERE Department=? ORDER BY Code"),
                               {department});
        if (!items)
            return BuiltReport::failed();
        for (const QSqlRecord& item : *items) {
            const double prices[MostTiers] = {SqlNumber::toDouble(item.value(1)),
                                              SqlNumber::toDouble(item.value(2)),
                                              SqlNumber::toDouble(item.value(3))};
            writeItem(document, ReportFormat::stored(item.value(0)), priceTexts(prices, tiers), 0);
        }

        const auto compositions = SqlStatement::rows(
            QStringLiteral("SELECT Description, Code FROM Compositions WHERE Department=? ORDER BY Code"),
            {department});
        if (!compositions)
            return BuiltReport::failed();
        for (const QSqlRecord& composition : *compositions) {
            // Each content line at its item's stored prices, less its
            // discount; a code without a stock item adds nothing.
            const auto contents = SqlStatement::rows(
                QStringLiteral(
                    "SELECT CompositionContents.Quantity, CompositionContents.Discount, Inventory.Price, "
                    "Inventory.Tier1Price, Inventory.Tier2Price FROM CompositionContents "
                    "LEFT JOIN Inventory ON Inventory.Code = UPPER(CompositionContents.Code) "
                    "WHERE CompositionContents.CompId=? ORDER BY CompositionContents.id"),
                {composition.value(1)});
            if (!contents)
                return BuiltReport::failed();
            double totals[MostTiers] = {0.0, 0.0, 0.0};
            for (const QSqlRecord& line : *contents) {
                const double quantity = SqlNumber::toDouble(line.value(0));
                const double discount = SqlNumber::toDouble(line.value(1));
                for (int tier = 0; tier < MostTiers; ++tier) {
                    double amount = SqlNumber::toDouble(line.value(2 + tier)) * quantity;
                    amount -= discount * amount / 100.0;
                    totals[tier] += amount;
                }
            }
            writeItem(document, ReportFormat::stored(composition.value(0)), priceTexts(totals, tiers), 0);
        }
    }
    return BuiltReport::of(document.finish());
}
