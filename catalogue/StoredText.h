#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Texts as the catalogue stores them: upper-cased where the till keeps
// capitals, never NULL (the columns want empty texts), cut to the column.
class StoredText
{
public:
    static QVariant upper(const QString& text, int width = -1);
    static QVariant plain(const QString& text, int width = -1);
    // Picture text is plain ASCII; bound as text it is stored as written on
    // every engine.
    static QVariant picture(const QByteArray& text);
};
