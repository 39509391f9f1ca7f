#pragma once

#include <QDateTime>

class DocumentWriter;

// Dates as the documents write them.
class DocumentDates
{
public:
    // date, datetime, shortdate and time of a stored date. The head writes
    // datetime in the toolkit's text form, items and the tail in the
    // system's short local form.
    static void addInvoiceDates(DocumentWriter& writer, const QDateTime& when, bool localDateTime = false);
    // printtime and printdate: now, in the translated patterns.
    static void addPrintDates(DocumentWriter& writer);
};
