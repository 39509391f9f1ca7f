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

    // A stored number (text or numeric column) as a double; 0 when unreadable.
    static double toDouble(const QVariant& stored, bool* ok = nullptr);
    static int toInt(const QVariant& stored, bool* ok = nullptr);
};
