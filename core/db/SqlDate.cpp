#include "core/db/SqlDate.h"

QDateTime SqlDate::toDateTime(const QVariant& stored)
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
