#pragma once

#include <QList>
#include <QString>

// A value as a slip prints it: its characters and, for each, whether it is
// bold. Values are laid out here (padded, cut, wrapped) before they go into
// the slip, so bold takes no column.
//
// A value is read as the page renderer reads it: the tags of a page's rich
// text are markup (b and strong bold, br a new line, p, div, center and the
// like a line between blocks, the others dropped), and any other "<", such
// as in "Kids < 12", is text. Text that must never be markup reaches the
// renderers as entity text ("&lt;"), which prints as the character.
class SlipText
{
public:
    // Private characters that mark where a value's bold begins and ends in
    // a slip; the printer's bold codes replace them at the end.
    static constexpr char16_t BoldOn = 0xE100;
    static constexpr char16_t BoldOff = 0xE101;

    // A tag longer than this is no tag: its "<" is text.
    static constexpr int MaxTagLength = 256;
    // Bold opened deeper than this adds nothing more to close.
    static constexpr int MaxBoldDepth = 32;

    SlipText() = default;

    // Reads the value's tags; its entities stay as written.
    static SlipText fromMarkup(const QString& value);

    // The slip's entities, each turned into the bytes it prints as.
    static QString resolveEntities(QString text);

    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    SlipText withEntitiesResolved() const;
    // Every occurrence of `what` becomes `with`, bold as the first
    // character it replaces.
    SlipText replaced(const QString& what, const QString& with) const;
    SlipText mid(qsizetype position, qsizetype length = -1) const;

    // width < 0: left-aligned in -width columns; width > 0: right-aligned in
    // width columns; longer text is cut to its first |width| characters.
    SlipText formatted(int width) const;
    // Lays the text out in pieces of `width` characters, breaking at line
    // feeds and, where a piece holds a blank, before the word that crosses
    // the boundary.
    SlipText wrapped(int width) const;

    // The text as it goes into the slip: its special characters kept from
    // being read as markers, codes or escapes, and each bold run between
    // BoldOn and BoldOff, so every piece of a value ends its own bold.
    QString toSlip() const;

    // A slip's value characters back to themselves and the bold marks to
    // the printer's codes (an empty code prints plain).
    static QString release(const QString& slip, const QByteArray& boldOn, const QByteArray& boldOff);
    // The same for the HTML preview: "<" and "&" of values as entities,
    // bold as <b>.
    static QString releaseForPreview(const QString& html);

private:
    void append(QChar c, bool bold);
    void insert(qsizetype position, const QString& plain);

    QString m_text;
    QList<bool> m_bold;
};
