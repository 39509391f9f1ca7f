/*
 * Turns what the driver returns for a date column into Qt values. Typed dates and date-times pass
 * through unchanged, and text is parsed. toDayAndTime reads the usual SQLite text by hand and
 * falls back on toDateTime for anything else.
 */
#include "core/db/SqlDate.h"

QDateTime SqlDate::toDateTime(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate().startOfDay();
    const QString text = stored.toString().trimmed();
    // Only the first 19 characters are read, so a trailing fraction such as ".123" is dropped. An
    // ISO text with a T is tried next, then the first ten characters as a day alone.
    QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!when.isValid())
        when = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return when;
}

namespace {

// The number of `length` digits at `from`; -1 when one is no digit.
int digitsAt(const QString& text, int from, int length)
{
    int value = 0;
    for (int i = from; i < from + length; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

SqlDate::DayAndTime SqlDate::toDayAndTime(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDateTime) {
        const QDateTime when = stored.toDateTime();
        return {when.date(), when.time()};
    }
    if (stored.typeId() == QMetaType::QDate)
        return {stored.toDate(), QTime(0, 0)};
    // SQLite's text "yyyy-MM-dd hh:mm:ss", read by hand.
    const QString text = stored.toString().trimmed();
    // Only the fixed layout is read here, with its separators at places 4, 7, 10, 13 and 16. A
    // non-digit gives -1, which makes the QDate or QTime invalid, and then toDateTime parses the
    // text instead.
    if (text.size() >= 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-') &&
        text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':') &&
        text.at(16) == QLatin1Char(':')) {
        const QDate day(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
        if (day.isValid() && time.isValid())
            return {day, time};
    }
    const QDateTime when = toDateTime(stored);
    return {when.date(), when.time()};
}
