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

    // The same as its day and its time of day (midnight for a date alone),
    // read without a date-time in the local zone: a list of many thousand
    // rows spends most of its time in the zone look-up of each otherwise.
    struct DayAndTime
    {
        QDate day;
        QTime time;
    };
    static DayAndTime toDayAndTime(const QVariant& stored);
};
