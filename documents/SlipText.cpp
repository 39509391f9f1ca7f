/*
 * Holds a value as text with a parallel per-character bold flag, built from a page's rich-text
 * markup and laid out for fixed-width slips. fromMarkup keeps the text and bold and turns known
 * tags into line breaks. formatted, wrapped, mid and replaced each keep m_text and m_bold the same
 * length. toSlip writes bold changes as BoldOn and BoldOff marks and moves "<", "&", "[" and "{"
 * into a private-use block. release() and releaseForPreview() undo that for the printer or for
 * HTML.
 */
#include "documents/SlipText.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace {

// Values' special characters live in a private-use block while the slip is
// built: U+E000 + the character. The bold marks lie just above it.
constexpr char16_t protectedBase = 0xE000;
// Any value character in the private block becomes "?", so it cannot pose as a protected character
// or a bold mark.
constexpr char16_t privateEnd = 0xE1FF;

bool isProtected(QChar c)
{
    // Only the 256 codes from protectedBase up count as protected; the bold marks above them do
    // not.
    return c.unicode() >= protectedBase && c.unicode() <= protectedBase + 0xFF;
}

QChar protect(QChar c)
{
    if (c.unicode() >= protectedBase && c.unicode() <= privateEnd)
        return QLatin1Char('?');
    if (c == QLatin1Char('<') || c == QLatin1Char('&') || c == QLatin1Char('[') || c == QLatin1Char('{'))
        return QChar(char16_t(protectedBase + c.unicode()));
    return c;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// What a tag of a page's rich text does on a slip.
struct TagRole
{
    bool bold = false;
    bool lineBreak = false;
    bool block = false;
};

// The name comes lowercased; an unknown name gives no role, so its "<" stays text.
std::optional<TagRole> roleOf(const QString& name)
{
    static const char* const bold[] = {"b", "strong"};
    static const char* const headings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    static const char* const blocks[] = {"p",  "div", "center",  "blockquote", "pre",  "li",
                                         "ul", "ol",  "dl",      "dt",         "dd",   "table",
                                         "tr", "hr",  "address", "body",       "html", "qt"};
    static const char* const dropped[] = {"a",     "big",   "cite",  "code",  "dfn",  "em",    "font",
                                          "head",  "i",     "img",   "kbd",   "meta", "nobr",  "s",
                                          "samp",  "small", "span",  "sub",   "sup",  "tbody", "td",
                                          "tfoot", "th",    "thead", "title", "tt",   "u",     "var"};
    auto among = [&name](const auto& names) {
        return std::any_of(std::begin(names), std::end(names),
                           [&name](const char* n) { return name == QLatin1String(n); });
    };
    if (among(bold))
        return TagRole{true, false, false};
    if (among(headings))
        return TagRole{true, false, true};
    if (name == QLatin1String("br"))
        return TagRole{false, true, false};
    if (among(blocks))
        return TagRole{false, false, true};
    if (among(dropped))
        return TagRole{};
    return std::nullopt;
}

struct Tag
{
    TagRole role;
    bool closing = false;
    qsizetype length = 0;
};

// The known tag that starts at `start` (a "<"), if any: "<", an optional
// "/", a name of letters and digits, then ">" or attributes up to ">",
// where a quoted attribute value may hold ">". Read no further than
// MaxTagLength characters.
std::optional<Tag> readTag(const QString& value, qsizetype start)
{
    // A tag longer than MaxTagLength characters is read as text.
    const qsizetype limit = std::min(value.size(), start + SlipText::MaxTagLength);
    qsizetype i = start + 1;
    Tag tag;
    if (i < limit && value.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    if (i >= limit || !isAsciiLetter(value.at(i)))
        return std::nullopt;
    while (i < limit && (isAsciiLetter(value.at(i)) || isAsciiDigit(value.at(i))))
        ++i;
    if (i >= limit)
        return std::nullopt;
    const QChar afterName = value.at(i);
    // Example: "<b5>" has the name "b5", which has no role, and "<b-x>" fails here because "-"
    // cannot follow a name.
    if (afterName != QLatin1Char('>') && afterName != QLatin1Char('/') && !afterName.isSpace())
        return std::nullopt;
    const std::optional<TagRole> role = roleOf(value.mid(nameStart, i - nameStart).toLower());
    if (!role)
        return std::nullopt;

    QChar quote;
    QChar lastSeen;
    for (; i < limit; ++i) {
        const QChar c = value.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('>')) {
            tag.role = *role;
            tag.length = i + 1 - start;
            return tag;
        }
        // An unquoted "<" ends the attempt, and the first "<" stays text.
        if (c == QLatin1Char('<'))
            return std::nullopt;
        // A quote opens only right after "=", so in <font face="a>b"> the ">" inside the quotes
        // does not end the tag.
        if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && lastSeen == QLatin1Char('='))
            quote = c;
        if (!c.isSpace())
            lastSeen = c;
    }
    return std::nullopt;
}

// The entities a slip prints, in the order they are replaced: every
// occurrence of each, "&amp;" last, so "&amp;lt;" prints as "&lt;".
struct Entity
{
    const char* entity;
    const char* bytes;
};
const Entity entities[] = {
    {"&lsquo;", "\xE2\x80\x98"},
    {"&rsquo;", "\x60"},
    {"&sbquo;", "\xE2\x80\x9A"},
    {"&ldquo;", "\xE2\x80\x9C"},
    {"&rdquo;", "\xE2\x80\x9D"},
    {"&bdquo;", "\xE2\x80\x9E"},
    {"&quot;", "\x22"},
    {"&frasl;", "\x2F"},
    {"&lt;", "\x3C"},
    {"&gt;", "\x3E"},
    {"&apos;", "\x27"},
    {"&amp;", "\x26"},
};

} // namespace

void SlipText::append(QChar c, bool bold)
{
    m_text += c;
    m_bold.append(bold);
}

void SlipText::insert(qsizetype position, const QString& plain)
{
    m_text.insert(position, plain);
    // Inserted text is never bold.
    m_bold.insert(position, plain.size(), false);
}

SlipText SlipText::fromMarkup(const QString& value)
{
    SlipText out;
    int boldDepth = 0;
    bool blockEnded = false;
    auto breakLine = [&] {
        // The line feed carries the current bold state.
        out.append(QLatin1Char('\n'), boldDepth > 0);
        blockEnded = false;
    };
    for (qsizetype i = 0; i < value.size();) {
        const std::optional<Tag> tag =
            value.at(i) == QLatin1Char('<') ? readTag(value, i) : std::optional<Tag>();
        if (!tag) {
            // Blanks between blocks are no text of their own.
            if (blockEnded && value.at(i) == QLatin1Char(' ')) {
                ++i;
                continue;
            }
            if (blockEnded)
                breakLine();
            out.append(value.at(i++), boldDepth > 0);
            continue;
        }
        i += tag->length;
        // Bold nesting is counted and kept between 0 and MaxBoldDepth, so an unmatched closing tag
        // cannot drive it below zero.
        if (tag->role.bold) {
            if (tag->closing)
                boldDepth = std::max(0, boldDepth - 1);
            else
                boldDepth = std::min(MaxBoldDepth, boldDepth + 1);
        }
        if (tag->role.lineBreak) {
            // A "<br>" right after a block end gives the pending break and its own.
            if (blockEnded)
                breakLine();
            breakLine();
        }
        // Blocks stand on lines of their own: a line break goes between
        // a block and the text around it, none before the first text.
        if (tag->role.block && out.size() > 0 && !out.m_text.endsWith(QLatin1Char('\n')))
            blockEnded = true;
    }
    return out;
}

QString SlipText::resolveEntities(QString text)
{
    // Text without "&" is returned untouched.
    if (!text.contains(QLatin1Char('&')))
        return text;
    for (const Entity& e : entities)
        text.replace(QLatin1String(e.entity), QString::fromLatin1(e.bytes));
    return text;
}

SlipText SlipText::withEntitiesResolved() const
{
    if (!m_text.contains(QLatin1Char('&')))
        return *this;
    SlipText out = *this;
    for (const Entity& e : entities)
        out = out.replaced(QString::fromLatin1(e.entity), QString::fromLatin1(e.bytes));
    return out;
}

SlipText SlipText::replaced(const QString& what, const QString& with) const
{
    if (what.isEmpty() || !m_text.contains(what))
        return *this;
    SlipText out;
    qsizetype from = 0;
    qsizetype found;
    while ((found = m_text.indexOf(what, from)) >= 0) {
        out.m_text += QStringView(m_text).mid(from, found - from);
        out.m_bold += m_bold.mid(from, found - from);
        out.m_text += with;
        // The replacement takes the bold flag of the replaced text's first character.
        out.m_bold.insert(out.m_bold.size(), with.size(), m_bold.at(found));
        from = found + what.size();
    }
    out.m_text += QStringView(m_text).mid(from);
    out.m_bold += m_bold.mid(from);
    return out;
}

SlipText SlipText::mid(qsizetype position, qsizetype length) const
{
    SlipText out;
    out.m_text = m_text.mid(position, length);
    out.m_bold = m_bold.mid(position, length);
    return out;
}

SlipText SlipText::formatted(int width) const
{
    const qsizetype columns = std::abs(width);
    if (width == 0)
        return *this;
    // Example: "abc" at width 5 gives "  abc", at -5 gives "abc  ", at 2 gives "ab"; width 0
    // returns it unchanged.
    if (size() >= columns)
        return mid(0, columns);
    SlipText out = *this;
    out.insert(width < 0 ? size() : 0, QString(columns - size(), QLatin1Char(' ')));
    return out;
}

SlipText SlipText::wrapped(int width) const
{
    SlipText value = *this;
    if (width <= 0)
        return value;
    // b runs over multiples of the width, each the start of the next printed line.
    for (qsizetype b = width; b < value.size(); b += width) {
        const qsizetype lineFeed = value.m_text.indexOf(QLatin1Char('\n'), b - width);
        // A line feed within the current line becomes blanks up to b, so the text after it starts
        // the next line.
        if (lineFeed >= 0 && lineFeed < b) {
            value.m_text.remove(lineFeed, 1);
            value.m_bold.remove(lineFeed);
            value.insert(lineFeed, QString(b - lineFeed, QLatin1Char(' ')));
        }
        if (b < value.size() && value.m_text.at(b) != QLatin1Char(' ')) {
            // Example at width 5: "ab cdefg" breaks inside "cdefg", so two blanks go after "ab "
            // and the word starts the next line; a word with no blank before it in the line is
            // split, and position 0 is never taken as a blank.
            for (qsizetype p = b - 1; p >= b - width && p > 0; --p) {
                if (value.m_text.at(p) == QLatin1Char(' ')) {
                    value.insert(p + 1, QString(b - p - 1, QLatin1Char(' ')));
                    break;
                }
            }
        }
    }
    return value;
}

QString SlipText::toSlip() const
{
    QString out;
    out.reserve(m_text.size() + 2);
    bool bold = false;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_bold.at(i) != bold) {
            bold = m_bold.at(i);
            // Marks go only where bold changes, and a trailing BoldOff closes a bold end.
            out += QChar(bold ? BoldOn : BoldOff);
        }
        out += protect(m_text.at(i));
    }
    if (bold)
        out += QChar(BoldOff);
    return out;
}

QString SlipText::release(const QString& slip, const QByteArray& boldOn, const QByteArray& boldOff)
{
    const QString on = QString::fromLatin1(boldOn);
    const QString off = QString::fromLatin1(boldOff);
    QString out;
    out.reserve(slip.size());
    for (QChar c : slip) {
        // Bold marks become the printer's bold code bytes, and protected characters return to
        // their originals.
        if (c.unicode() == BoldOn)
            out += on;
        else if (c.unicode() == BoldOff)
            out += off;
        else if (isProtected(c))
            out += QChar(char16_t(c.unicode() - protectedBase));
        else
            out += c;
    }
    return out;
}

QString SlipText::releaseForPreview(const QString& html)
{
    QString shown;
    shown.reserve(html.size());
    for (QChar c : html) {
        if (c.unicode() == BoldOn)
            shown += QStringLiteral("<b>");
        else if (c.unicode() == BoldOff)
            shown += QStringLiteral("</b>");
        else if (!isProtected(c))
            shown += c;
        else if (c.unicode() == protectedBase + '<')
            shown += QStringLiteral("&lt;");
        else if (c.unicode() == protectedBase + '&')
            shown += QStringLiteral("&amp;");
        else
            shown += QChar(char16_t(c.unicode() - protectedBase));
    }
    return shown;
}
