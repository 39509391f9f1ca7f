#include "sales/orders/DocumentDates.h"

#include "sales/orders/DocumentWriter.h"

#include <QCoreApplication>
#include <QLocale>

QDateTime DocumentDates::toDateTime(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate().startOfDay();
    const QString text = stored.toString().trimmed();
    QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!when.isValid())
        when = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return when;
}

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
    const QDateTime now = QDateTime::currentDateTime();
    writer.add(QStringLiteral("printtime"), now.toString(QCoreApplication::translate("Utility", "hh:mm:ss")));
    writer.add(QStringLiteral("printdate"),
               now.toString(QCoreApplication::translate("Utility", "yyyy-MM-dd")));
}
