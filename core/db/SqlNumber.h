#pragma once

#include <QString>
#include <QVariant>

// Numbers as the database sees them: written with fixed decimals in the C
// locale (never six significant digits), read back in the C locale.
// Numbers shown to or typed by people go through Utility::formatNumber and
// Utility::toDouble instead.
class SqlNumber
{
public:
    static QString fixed(double value, int decimals);
    static QString money(double value) { return fixed(value, 2); }
    static QString rate(double value) { return fixed(value, 4); }
    static QString quantity(double value) { return fixed(value, 3); }

    // The largest amount of money the till keeps, either sign: every cent
    // rounding counts whole cents in 32 bits (the DECIMAL(10,2) columns
    // would hold more). An amount beyond it is refused where it is entered,
    // never cut down on the way.
    static constexpr double maxMoney = 21474836.47;
    static bool moneyFits(double value);

    // A stored number (text or numeric column) as a double; 0 when unreadable.
    static double toDouble(const QVariant& stored, bool* ok = nullptr);
    static int toInt(const QVariant& stored, bool* ok = nullptr);
};
