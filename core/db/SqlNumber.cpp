#include "core/db/SqlNumber.h"

#include <QLocale>

#include <cmath>

QString SqlNumber::fixed(double value, int decimals)
{
    QString text = QLocale::c().toString(value, 'f', decimals);
    // "-0.00" would read as a negative amount in text comparisons.
    bool allZero = true;
    for (const QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0')) {
            allZero = false;
            break;
        }
    }
    // Example: -0.004 with 2 decimals becomes "-0.00"; it has no digit but 0, so the sign is
    // dropped and "0.00" is returned.
    if (allZero && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

// Example: 21474836.48 is 2147483648 cents, one past the limit, so it is refused; NaN and
// infinities never fit.
bool SqlNumber::moneyFits(double value)
{
    // Compared in whole cents, as the amount will be kept.
    return std::isfinite(value) && std::round(std::abs(value) * 100.0) <= std::round(maxMoney * 100.0);
}

double SqlNumber::toDouble(const QVariant& stored, bool* ok)
{
    bool good = false;
    double value = 0.0;
    if (!stored.isNull()) {
        const QMetaType::Type type = static_cast<QMetaType::Type>(stored.typeId());
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
            type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float) {
            value = stored.toDouble(&good);
        } else {
            // Text is trimmed and read in the C locale, so " 12.50" gives 12.5 whatever the system
            // locale.
            value = QLocale::c().toDouble(stored.toString().trimmed(), &good);
        }
    }
    if (!good || !std::isfinite(value))
        value = 0.0, good = false;
    if (ok)
        *ok = good;
    return value;
}

int SqlNumber::toInt(const QVariant& stored, bool* ok)
{
    bool good = false;
    const double value = toDouble(stored, &good);
    if (ok)
        *ok = good;
    // Example: a stored 2.5 rounds half away from zero to 3.
    return good ? static_cast<int>(std::llround(value)) : 0;
}
