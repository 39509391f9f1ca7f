#pragma once

#include <QDomElement>
#include <QString>

// Renders slip templates: fixed-pitch lines with fields padded, cut or
// wrapped to column widths.
//
// Values are inserted once and stay text: their entities are resolved when
// they are inserted, and their "<", "&", "[" and "{" are kept in a private
// form, so a value is never read as a placeholder, marker, code tag or byte
// escape. finishBytes() turns them back into their characters.
class SlipTemplate
{
public:
    enum class Section
    {
        Head,
        Item,
        Tail
    };

    // Renders a whole template with one element; lines end with a line feed.
    static QString render(const QString& templateText, const QDomElement& element, Section section);
    static QString renderLine(const QString& line, const QDomElement& element, Section section);
    // Reads the file (UTF-8) and renders it; false when it does not open.
    static bool renderFile(const QString& path, const QDomElement& element, Section section, QString* slip);

    // w < 0: left-aligned in -w columns; w > 0: right-aligned in w
    // columns; longer values are cut to their first |w| characters.
    static QString formatField(const QString& value, int width);
    // Lays a value out in pieces of `width` characters, breaking at line
    // feeds and, where a piece holds a blank, before the word that crosses
    // the boundary.
    static QString wrapValue(QString value, int width);

    // The HTML preview of a rendered slip (before its line ends, bytes and
    // codes are resolved). Long previews are split into several <pre> blocks.
    static QString preview(const QString& slip, bool withQrImage);

    // Line ends to CR LF, "&N&" byte escapes, then the entities.
    static QString resolveLineEndsAndBytes(QString slip);
    static QString resolveEntities(QString text);
    // Values' characters back to themselves, after the code stage.
    static QString releaseValues(QString slip);

    static QString protectValue(const QString& value);

private:
    static QString renderFixedWidthLine(QString line, const QDomElement& element, Section section);
    static QString renderItemLine(QString line, const QDomElement& element);
};
