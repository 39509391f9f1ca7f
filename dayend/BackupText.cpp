/*
 * Turns stored values into the literals of the backup's REPLACE INTO lines. valueText gives each
 * value's text and appendLiteral quotes it, taking the E'...' form only when needsEscapes finds a
 * backslash, line feed or carriage return. line and linePrefix wrap the literals in the statement.
 */
#include "dayend/BackupText.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>

namespace {

// An apostrophe alone needs no E form: doubling it works in the plain form too.
bool needsEscapes(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

// Apostrophes are doubled in the E form as well: a\b'c becomes a\\b''c.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\''))
            out += QLatin1String("''");
        else
            out += c;
    }
    return out;
}

QString bytesAsText(const QByteArray& bytes)
{
    // Stateless, so one invalid sequence sends the whole array to Latin-1, each byte one
    // character.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

QString BackupText::valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        // Milliseconds are written only when there are any: 12:05:00.250 keeps them, while
        // 12:05:00.000 is written 12:05:00.
        return time.toString(time.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        return when.toString(when.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QByteArray:
        return bytesAsText(value.toByteArray());
    default:
        return value.toString();
    }
}

QString BackupText::literal(const QVariant& value, bool isNull)
{
    QString out;
    appendLiteral(out, value, isNull);
    return out;
}

void BackupText::appendLiteral(QString& out, const QVariant& value, bool isNull)
{
    // isNull wins over whatever the value holds.
    if (isNull) {
        out += QLatin1String("NULL");
        return;
    }
    const QString text = valueText(value);
    if (needsEscapes(text)) {
        out += QLatin1String("E'");
        out += escaped(text);
    } else {
        out += QLatin1Char('\'');
        if (text.contains(QLatin1Char('\'')))
            out += QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
        else
            out += text;
    }
    out += QLatin1Char('\'');
}

QString BackupText::linePrefix(const QString& table, const QStringList& columns)
{
    return QStringLiteral("REPLACE INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
           QStringLiteral(") VALUES (");
}

QString BackupText::line(const QString& table, const QStringList& columns, const QStringList& literals)
{
    return linePrefix(table, columns) + literals.join(QLatin1Char(',')) + QStringLiteral(")\n");
}
