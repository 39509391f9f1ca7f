/*
 * Converts texts for binding: an empty text gives an empty string, never a null QVariant, and a
 * width of 0 or more truncates.
 */
#include "catalogue/StoredText.h"

QVariant StoredText::upper(const QString& text, int width)
{
    return plain(text.toUpper(), width);
}

QVariant StoredText::plain(const QString& text, int width)
{
    if (text.isEmpty())
        return QStringLiteral("");
    return width < 0 ? text : text.left(width);
}

QVariant StoredText::picture(const QByteArray& text)
{
    return text.isEmpty() ? QStringLiteral("") : QString::fromLatin1(text);
}
