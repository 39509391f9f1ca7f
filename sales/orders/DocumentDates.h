#pragma once

#include <QDateTime>
#include <QVariant>

class DocumentWriter;

// Dates as the documents write them, from whatever the engine returns for a
// date column (a date, a date-time, or SQLite's text).
class DocumentDates
{
public:
    static QDateTime toDateTime(const QVariant& stored);

    // date, datetime, shortdate and time of a stored date. The head writes
    // datetime in the toolkit's text form, items and the tail in the
    // system's short local form.
    static void addInvoiceDates(DocumentWriter& writer, const QDateTime& when, bool localDateTime = false);
    // printtime and printdate: now, in the translated patterns.
    static void addPrintDates(DocumentWriter& writer);
};
