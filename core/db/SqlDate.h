#pragma once

#include <QDateTime>
#include <QVariant>

// Dates as the database hands them back: a date, a date-time, or, from
// SQLite, the text that was written ("yyyy-MM-dd" with or without a time).
class SqlDate
{
public:
    // A stored date or date-time; a date alone starts its day. Invalid when
    // unreadable.
    static QDateTime toDateTime(const QVariant& stored);
};
