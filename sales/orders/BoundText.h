#pragma once

#include <QString>

// A text for a NOT NULL column: Qt binds a null QString as NULL, so an
// empty line field must go in as an empty text.
inline QString boundText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
