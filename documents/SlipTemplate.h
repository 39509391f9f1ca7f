#pragma once

#include <QDomElement>
#include <QString>

class SlipCodes;

// Renders slip templates: fixed-pitch lines with fields padded, cut or
// wrapped to column widths.
//
// Values are inserted once and stay text (SlipText reads their markup and
// lays them out): their entities are resolved when they are inserted, and
// their "<", "&", "[" and "{" are kept in a private form, so a value is
// never read as a placeholder, marker, code tag or byte escape.
// printerText() turns them back into their characters.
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

    // The HTML preview of a rendered slip (before its line ends, bytes and
    // codes are resolved). Long previews are split into several <pre> blocks.
    static QString preview(const QString& slip, bool withQrImage);

    // Line ends to CR LF, "&N&" byte escapes, then the entities.
    static QString resolveLineEndsAndBytes(QString slip);
    // The bytes a rendered slip prints as: line ends, byte escapes and
    // entities, the control codes of the printer, and the values' text with
    // their bold in the printer's bold codes.
    static QString printerText(const QString& slip, const SlipCodes& codes, bool withImage,
                               const QByteArray& bitImage);

private:
    static QString renderFixedWidthLine(QString line, const QDomElement& element, Section section);
    static QString renderItemLine(QString line, const QDomElement& element);
    // A value's bold where the template's own bold is on adds nothing: its
    // marks go, so the value's end leaves the template's bold on.
    static QString withinTemplateBold(const QString& slip);
};
