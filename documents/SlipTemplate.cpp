#include "documents/SlipTemplate.h"

#include "documents/PageTemplate.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {

const QRegularExpression& placeholderRe()
{
    static const QRegularExpression re(QStringLiteral("<!--\\$([^-]+)-->"));
    return re;
}

// Widths of 0 to 1000 columns: a marker with a larger number is no marker
// and stays in the line as text, as an unreadable one does.
const QRegularExpression& widthRe()
{
    static const QRegularExpression re(QStringLiteral("\\[(-*0*(?:1000|\\d{1,3}))\\]"));
    return re;
}

const QRegularExpression& wrapRe()
{
    static const QRegularExpression re(QStringLiteral("\\{(-*0*(?:1000|\\d{1,3}))\\}"));
    return re;
}

const QRegularExpression& rawByteRe()
{
    static const QRegularExpression re(QStringLiteral("&(\\d+)&"));
    return re;
}

// Values' special characters live in a private-use block while the slip is
// built: U+E000 + the character.
constexpr char16_t protectedBase = 0xE000;

bool isProtected(QChar c)
{
    return c.unicode() >= protectedBase && c.unicode() <= protectedBase + 0xFF;
}

int markerNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

int awayFromZero(int width, int extra)
{
    if (width == 0 || extra == 0)
        return width;
    return width > 0 ? width + extra : width - extra;
}

QString lineBreaks(QString text)
{
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
    return text;
}

struct Marker
{
    enum Kind
    {
        Fixed,
        Wrapped,
        Plain
    } kind;
    qsizetype position;
};

// The table of an item line holds at most 49 entries.
constexpr int maxMarkers = 49;

// Keeps the characters of a value's text (entities already resolved) from
// being read as markers, codes or escapes.
QString protectText(QString out)
{
    for (QChar& c : out) {
        if (isProtected(c))
            c = QLatin1Char('?');
        else if (c == QLatin1Char('<') || c == QLatin1Char('&') || c == QLatin1Char('[') ||
                 c == QLatin1Char('{'))
            c = QChar(char16_t(protectedBase + c.unicode()));
    }
    return out;
}

} // namespace

QString SlipTemplate::protectValue(const QString& value)
{
    return protectText(resolveEntities(value));
}

QString SlipTemplate::releaseValues(QString slip)
{
    for (QChar& c : slip) {
        if (isProtected(c))
            c = QChar(char16_t(c.unicode() - protectedBase));
    }
    return slip;
}

QString SlipTemplate::formatField(const QString& value, int width)
{
    if (width < 0)
        return value.leftJustified(-width, QLatin1Char(' '), true);
    if (width > 0)
        return value.rightJustified(width, QLatin1Char(' '), true);
    return value;
}

QString SlipTemplate::wrapValue(QString value, int width)
{
    if (width <= 0)
        return value;
    for (qsizetype b = width; b < value.size(); b += width) {
        const qsizetype lineFeed = value.indexOf(QLatin1Char('\n'), b - width);
        if (lineFeed >= 0 && lineFeed < b) {
            value.remove(lineFeed, 1);
            value.insert(lineFeed, QString(b - lineFeed, QLatin1Char(' ')));
        }
        if (b < value.size() && value.at(b) != QLatin1Char(' ')) {
            for (qsizetype p = b - 1; p >= b - width && p > 0; --p) {
                if (value.at(p) == QLatin1Char(' ')) {
                    value.insert(p + 1, QString(b - p - 1, QLatin1Char(' ')));
                    break;
                }
            }
        }
    }
    return value;
}

QString SlipTemplate::renderFixedWidthLine(QString line, const QDomElement& element, Section section)
{
    QRegularExpressionMatch field;
    while ((field = placeholderRe().match(line)).hasMatch()) {
        int width = 0;
        const QRegularExpressionMatch marker = widthRe().match(line);
        if (marker.hasMatch()) {
            line.remove(marker.capturedStart(), marker.capturedLength());
            width = markerNumber(marker.captured(1));
            field = placeholderRe().match(line);
        }
        const QString value = element.attribute(field.captured(1));
        const int extra = section == Section::Head ? 5 * int(value.count(QStringLiteral("&apos;")))
                                                   : PageTemplate::entityExtra(value);
        width = awayFromZero(width, extra);
        line.replace(field.captured(0), protectValue(formatField(value, width)));
    }
    return lineBreaks(line) + QLatin1Char('\n');
}

QString SlipTemplate::renderItemLine(QString line, const QDomElement& element)
{
    QList<Marker> markers;
    auto collect = [&](const QRegularExpression& re, Marker::Kind kind) {
        auto it = re.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (kind == Marker::Plain && m.capturedStart() > 0) {
                const QChar before = line.at(m.capturedStart() - 1);
                if (before == QLatin1Char(']') || before == QLatin1Char('}'))
                    continue;
            }
            if (markers.size() < maxMarkers)
                markers.append({kind, m.capturedStart()});
        }
    };
    collect(widthRe(), Marker::Fixed);
    collect(wrapRe(), Marker::Wrapped);
    collect(placeholderRe(), Marker::Plain);
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.position < b.position; });

    int wrapWidth = 0;
    qsizetype wrapColumn = 0;
    QString remainder;

    // Entries fill the placeholders in line order; placeholders without an
    // entry of their own are filled as plain fields.
    qsizetype next = 0;
    QRegularExpressionMatch field;
    while ((field = placeholderRe().match(line)).hasMatch()) {
        const Marker::Kind kind = next < markers.size() ? markers.at(next++).kind : Marker::Plain;
        // A value is laid out in the characters it prints as, so its
        // entities count as one column each, wherever it is wrapped or cut.
        const QString value = resolveEntities(element.attribute(field.captured(1)));
        QString text = value;
        if (kind == Marker::Fixed || kind == Marker::Wrapped) {
            const QRegularExpressionMatch marker = (kind == Marker::Fixed ? widthRe() : wrapRe()).match(line);
            int width = 0;
            if (marker.hasMatch()) {
                line.remove(marker.capturedStart(), marker.capturedLength());
                width = markerNumber(marker.captured(1));
                field = placeholderRe().match(line);
            }
            if (kind == Marker::Fixed) {
                text = formatField(value, width);
            } else {
                wrapWidth = width;
                const int w = std::abs(width);
                if (text.size() < w)
                    text = width < 0 ? text.leftJustified(w) : text.rightJustified(w);
                text.replace(QStringLiteral(" \\n"), QStringLiteral("\n"));
                text.replace(QStringLiteral(" \\N"), QStringLiteral("\n"));
                text = lineBreaks(text);
                if (w > 0) {
                    text = wrapValue(text, w);
                    remainder = text;
                    text = text.left(w);
                } else {
                    remainder.clear();
                }
                wrapColumn = field.capturedStart();
            }
        }
        line.replace(field.captured(0), protectText(text));
    }

    QString out = lineBreaks(line) + QLatin1Char('\n');
    const int w = std::abs(wrapWidth);
    if (w > 0) {
        while (remainder.size() > w) {
            remainder.remove(0, w);
            out += QString(wrapColumn, QLatin1Char(' ')) + protectText(remainder.left(w)) + QLatin1Char('\n');
        }
    }
    return out;
}

QString SlipTemplate::renderLine(const QString& line, const QDomElement& element, Section section)
{
    if (line.startsWith(QLatin1Char('#')))
        return QString();
    if (section == Section::Item)
        return renderItemLine(line, element);
    return renderFixedWidthLine(line, element, section);
}

QString SlipTemplate::render(const QString& templateText, const QDomElement& element, Section section)
{
    QString slip;
    QString text = templateText;
    QTextStream in(&text, QIODevice::ReadOnly);
    QString line;
    while (in.readLineInto(&line))
        slip += renderLine(line, element, section);
    return slip;
}

bool SlipTemplate::renderFile(const QString& path, const QDomElement& element, Section section, QString* slip)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *slip = render(QString::fromUtf8(file.readAll()), element, section);
    return true;
}

QString SlipTemplate::preview(const QString& slip, bool withQrImage)
{
    QString html = QStringLiteral("<pre>") + slip + QStringLiteral("</pre>");
    html.remove(rawByteRe());
    html.replace(QStringLiteral("<d>"), QStringLiteral("<font size=\"+3\">"));
    html.replace(QStringLiteral("</d>"), QStringLiteral("</font>"));
    html.replace(QStringLiteral("<SNAPSCAN>"),
                 withQrImage ? QStringLiteral("<center><img src=SnapScanQR><br>SnapScan</center>")
                             : QString());
    // Values show as text.
    QString shown;
    shown.reserve(html.size());
    for (QChar c : std::as_const(html)) {
        if (!isProtected(c))
            shown += c;
        else if (c.unicode() == protectedBase + '<')
            shown += QStringLiteral("&lt;");
        else if (c.unicode() == protectedBase + '&')
            shown += QStringLiteral("&amp;");
        else
            shown += QChar(char16_t(c.unicode() - protectedBase));
    }

    constexpr qsizetype chunk = 49152;
    if (shown.size() <= chunk)
        return shown;
    QString split;
    qsizetype start = 0;
    qsizetype lineFeed;
    while ((lineFeed = shown.indexOf(QLatin1Char('\n'), start + chunk)) >= 0) {
        split += shown.mid(start, lineFeed - start) + QStringLiteral("</pre><pre>");
        start = lineFeed;
    }
    split += shown.mid(start);
    return split;
}

QString SlipTemplate::resolveLineEndsAndBytes(QString slip)
{
    slip.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    qsizetype from = 0;
    QRegularExpressionMatch m;
    while ((m = rawByteRe().match(slip, from)).hasMatch()) {
        bool ok = false;
        uint number = m.captured(1).toUInt(&ok);
        if (!ok)
            number = 0;
        slip.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(number & 0xFF)));
        // The byte made here may complete another escape ("&38&27&" gives
        // byte 27): look again from where such an escape could begin.
        // Values never take part, their "&" being protected.
        from = m.capturedStart();
        while (from > 0 && slip.at(from - 1) >= QLatin1Char('0') && slip.at(from - 1) <= QLatin1Char('9'))
            --from;
        if (from > 0 && slip.at(from - 1) == QLatin1Char('&'))
            --from;
    }
    return resolveEntities(slip);
}

QString SlipTemplate::resolveEntities(QString text)
{
    static const struct
    {
        const char* entity;
        const char* bytes;
    } entities[] = {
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
    if (!text.contains(QLatin1Char('&')))
        return text;
    for (const auto& e : entities)
        text.replace(QLatin1String(e.entity), QString::fromLatin1(e.bytes));
    return text;
}
