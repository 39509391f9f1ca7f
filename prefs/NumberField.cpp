/*
 * Formats and reads the numbers of the preference fields through the locale held by the global
 * utility object. show formats to a fixed count of places and showShort trims that text. decimal
 * and whole read trimmed text, take empty text as 0 when 0 lies within the bounds, and give
 * nothing for text the locale cannot read or a value outside the bounds.
 */
#include "prefs/NumberField.h"

#include "core/base/Globals.h"
#include "till/Utility.h"

QString NumberField::show(double value, int decimals)
{
    return utility->formatNumber(value, decimals);
}

QString NumberField::showShort(double value, int decimals)
{
    QString text = show(value, decimals);
    const QString point = utility->locale.decimalPoint();
    // Trimming only when there are places and a point keeps the zeros of whole numbers: with 3
    // places "2.500" becomes "2.5" and "3.000" becomes "3.", then "3"; "100" with 0 places stays
    // "100".
    if (decimals > 0 && text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

std::optional<double> NumberField::decimal(const QString& text, double minimum, double maximum)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return minimum <= 0.0 && 0.0 <= maximum ? std::optional<double>(0.0) : std::nullopt;
    bool ok = false;
    const double value = utility->toDouble(typed, &ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<int> NumberField::whole(const QString& text, int minimum, int maximum)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return minimum <= 0 && 0 <= maximum ? std::optional<int>(0) : std::nullopt;
    bool ok = false;
    const int value = utility->locale.toInt(typed, &ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}
