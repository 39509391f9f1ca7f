/*
 * Writes date fields into a DocumentWriter: four forms of a stored date and time, and the moment
 * of printing. Only datetime depends on localDateTime. The print patterns go through translation
 * in the Utility context, so a translation can change their layout.
 */
#include "sales/orders/DocumentDates.h"

#include "documents/DocumentWriter.h"

#include <QCoreApplication>
#include <QLocale>

void DocumentDates::addInvoiceDates(DocumentWriter& writer, const QDateTime& when, bool localDateTime)
{
    writer.add(QStringLiteral("date"), when.date().toString(Qt::TextDate));
    writer.add(QStringLiteral("datetime"), localDateTime
                                               ? QLocale::system().toString(when, QLocale::ShortFormat)
                                               : when.toString(Qt::TextDate));
    writer.add(QStringLiteral("shortdate"), when.toString(QStringLiteral("yyyy-MM-dd")));
    writer.add(QStringLiteral("time"), when.toString(QStringLiteral("hh:mm:ss")));
}

void DocumentDates::addPrintDates(DocumentWriter& writer)
{
    // Read once, so printtime and printdate come from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    writer.add(QStringLiteral("printtime"), now.toString(QCoreApplication::translate("Utility", "hh:mm:ss")));
    writer.add(QStringLiteral("printdate"),
               now.toString(QCoreApplication::translate("Utility", "yyyy-MM-dd")));
}
