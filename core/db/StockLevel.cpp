/*
 * Reads an item's stock row with a locking read and works out the level a move would leave, summed
 * in thousandths; fits() checks a level against MaxLevel at the same scale.
 */
#include "core/db/StockLevel.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

#include <QSqlRecord>

#include <cmath>

bool StockLevel::fits(double level)
{
    // Rounded at three decimals, so a NaN or an infinity never fits, and a level past MaxLevel
    // only in its fourth decimal still does.
    return std::isfinite(level) && std::round(std::abs(level) * 1000.0) <= std::round(MaxLevel * 1000.0);
}

std::optional<StockLevel::After> StockLevel::after(const QString& code, double change)
{
    const std::optional<QSqlRecord> row = SqlStatement::row(
        QStringLiteral("SELECT Quantity, ToQuantity, OnOrder FROM Inventory WHERE Code=?") +
            SqlDialect::fromDatabase().lockingRead(),
        {code});
    if (!row)
        return std::nullopt;
    After after;
    // No row: found stays false and every other field keeps its zero default.
    if (row->isEmpty())
        return after;
    after.found = true;
    after.tracked = SqlNumber::toDouble(row->value(1)) != 0.0;
    after.onOrder = SqlNumber::toDouble(row->value(2));
    // Summed in thousandths, so 0.1 + 0.2 lands on 0.3 as the column keeps it.
    after.level =
        (std::round(SqlNumber::toDouble(row->value(0)) * 1000.0) + std::round(change * 1000.0)) / 1000.0;
    return after;
}
