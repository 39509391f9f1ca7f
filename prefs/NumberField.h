#pragma once

#include <QString>

#include <optional>

// Numbers typed into the preferences, shown and read in one locale: the
// till's (Utility's). An empty field reads as 0; text the locale cannot
// read, or a number outside the field's bounds, reads as nothing, so the
// caller can refuse it instead of storing 0.
class NumberField
{
public:
    static QString show(double value, int decimals);
    // At most `decimals` places, without trailing zeros (2.5, not 2.500).
    static QString showShort(double value, int decimals);
    static std::optional<double> decimal(const QString& text, double minimum, double maximum);
    static std::optional<int> whole(const QString& text, int minimum, int maximum);
};
