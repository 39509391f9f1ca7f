/*
 * Renders slip templates line by line from a DOM element's attributes, then turns a rendered slip
 * into printer text or an HTML preview. Each "<!--$name-->" placeholder is replaced by the named
 * attribute read through SlipText. An optional "[n]" marker pads or cuts the value, and in item
 * lines a "{n}" marker wraps it onto continuation lines. printerText() runs the later stages in a
 * fixed order: CR LF and "&N&" escapes, dropping value bold inside template bold, the SlipCodes
 * control codes, and last the release of the values' protected characters and bold marks.
 */
#include "documents/SlipTemplate.h"

#include "documents/PageTemplate.h"
#include "documents/SlipCodes.h"
#include "documents/SlipText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {

const QRegularExpression& placeholderRe()
{
    // The attribute name is everything up to the first "-", so names holding "-" never match.
    static const QRegularExpression re(QStringLiteral("<!--\\$([^-]+)-->"));
    return re;
}

// Widths of 0 to 1000 columns: a marker with a larger number is no marker
// and stays in the line as text, as an unreadable one does.
const QRegularExpression& widthRe()
{
    // Example: "[-020]" captures "-020", which reads as -20; "[--5]" matches but does not parse,
    // so markerNumber gives 0.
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

// An unreadable number gives 0, which leaves the value unformatted.
int markerNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// The widening keeps the sign: -10 with 3 extra becomes -13, 10 becomes 13, and 0 stays 0, so an
// unformatted field stays so.
int awayFromZero(int width, int extra)
{
    if (width == 0 || extra == 0)
        return width;
    return width > 0 ? width + extra : width - extra;
}

QString lineBreaks(QString text)
{
    // Applied to the whole rendered line, so a value's backslash-n also becomes a line break.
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

// The column that a position of a line prints in: the bold marks of the
// values before it take none.
qsizetype printedColumn(const QString& line, qsizetype position)
{
    const QStringView before = QStringView(line).left(position);
    // Example: a BoldOn mark before "ab" puts position 3 at printed column 2.
    return position - before.count(QChar(SlipText::BoldOn)) - before.count(QChar(SlipText::BoldOff));
}

} // namespace

QString SlipTemplate::renderFixedWidthLine(QString line, const QDomElement& element, Section section)
{
    QRegularExpressionMatch field;
    // Each pass fills the first remaining placeholder; the first width marker anywhere in the line
    // is used for it and removed, so the placeholder is matched again at its shifted place.
    while ((field = placeholderRe().match(line)).hasMatch()) {
        int width = 0;
        const QRegularExpressionMatch marker = widthRe().match(line);
        if (marker.hasMatch()) {
            line.remove(marker.capturedStart(), marker.capturedLength());
            width = markerNumber(marker.captured(1));
            field = placeholderRe().match(line);
        }
        // The value's markup takes no column; its entities widen the field
        // as they always have.
        const SlipText value = SlipText::fromMarkup(element.attribute(field.captured(1)));
        // In head lines only "&apos;" widens the field, by 5 (six characters printing as one);
        // other sections use PageTemplate::entityExtra.
        const int extra = section == Section::Head ? 5 * int(value.text().count(QStringLiteral("&apos;")))
                                                   : PageTemplate::entityExtra(value.text());
        width = awayFromZero(width, extra);
        // Every occurrence of the same placeholder text gets this one formatted value; entities
        // are resolved after formatting here, unlike in item lines.
        line.replace(field.captured(0), value.formatted(width).withEntitiesResolved().toSlip());
    }
    return lineBreaks(line) + QLatin1Char('\n');
}

QString SlipTemplate::renderItemLine(QString line, const QDomElement& element)
{
    QList<Marker> markers;
    // Gathers up to 49 marker positions in the line, width and wrap markers first, then
    // placeholders.
    auto collect = [&](const QRegularExpression& re, Marker::Kind kind) {
        auto it = re.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // A placeholder right after "]" or "}" belongs to that marker and gets no entry of its
            // own.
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
    // Stable sorting puts the entries in line order, so the nth placeholder takes the nth entry's
    // kind.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.position < b.position; });

    int wrapWidth = 0;
    qsizetype wrapColumn = 0;
    SlipText remainder;

    // Entries fill the placeholders in line order; placeholders without an
    // entry of their own are filled as plain fields.
    qsizetype next = 0;
    QRegularExpressionMatch field;
    while ((field = placeholderRe().match(line)).hasMatch()) {
        const Marker::Kind kind = next < markers.size() ? markers.at(next++).kind : Marker::Plain;
        // A value is laid out in the characters it prints as, so its
        // entities count as one column each, wherever it is wrapped or cut.
        const SlipText value =
            SlipText::fromMarkup(element.attribute(field.captured(1))).withEntitiesResolved();
        SlipText text = value;
        if (kind == Marker::Fixed || kind == Marker::Wrapped) {
            // The first remaining marker of the entry's kind is taken and removed, and the
            // placeholder is looked up again because the removal moved it.
            const QRegularExpressionMatch marker = (kind == Marker::Fixed ? widthRe() : wrapRe()).match(line);
            int width = 0;
            if (marker.hasMatch()) {
                line.remove(marker.capturedStart(), marker.capturedLength());
                width = markerNumber(marker.captured(1));
                field = placeholderRe().match(line);
            }
            if (kind == Marker::Fixed) {
                text = value.formatted(width);
            } else {
                wrapWidth = width;
                const int w = std::abs(width);
                // A short wrapped value is padded to its width first, so its first line fills the
                // column.
                if (text.size() < w)
                    text = text.formatted(width);
                const QString lineFeed(QLatin1Char('\n'));
                // " \n" is replaced before "\n", so a blank before a line break is dropped with
                // it.
                text = text.replaced(QStringLiteral(" \\n"), lineFeed)
                           .replaced(QStringLiteral(" \\N"), lineFeed)
                           .replaced(QStringLiteral("\\n"), lineFeed)
                           .replaced(QStringLiteral("\\N"), lineFeed);
                // The first w characters go in the line, and the whole wrapped value is kept; only
                // the last wrapped field of a line keeps a remainder.
                if (w > 0) {
                    text = text.wrapped(w);
                    remainder = text;
                    text = text.mid(0, w);
                } else {
                    remainder = SlipText();
                }
                // Continuation lines are indented to the column where the wrapped field starts,
                // with bold marks taking no column.
                wrapColumn = printedColumn(line, field.capturedStart());
            }
        }
        line.replace(field.captured(0), text.toSlip());
    }

    QString out = lineBreaks(line) + QLatin1Char('\n');
    const int w = std::abs(wrapWidth);
    if (w > 0) {
        // Example: a 25-character remainder at width 10 prints characters 10 to 19, then 20 to 24,
        // each on its own indented line.
        while (remainder.size() > w) {
            remainder = remainder.mid(w);
            out += QString(wrapColumn, QLatin1Char(' ')) + remainder.mid(0, w).toSlip() + QLatin1Char('\n');
        }
    }
    return out;
}

QString SlipTemplate::renderLine(const QString& line, const QDomElement& element, Section section)
{
    // A "#" line is a comment and produces nothing, not even a line feed.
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
    // readLineInto strips the line ends, so each rendered line ends with exactly the one line feed
    // its renderer adds.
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
    // Byte escapes do not show in the preview at all.
    html.remove(rawByteRe());
    html.replace(QStringLiteral("<d>"), QStringLiteral("<font size=\"+3\">"));
    html.replace(QStringLiteral("</d>"), QStringLiteral("</font>"));
    // Only the uppercase tag is matched here.
    html.replace(QStringLiteral("<SNAPSCAN>"),
                 withQrImage ? QStringLiteral("<center><img src=SnapScanQR><br>SnapScan</center>")
                             : QString());
    // Values show as text, their bold as bold.
    const QString shown = SlipText::releaseForPreview(html);

    constexpr qsizetype chunk = 49152;
    if (shown.size() <= chunk)
        return shown;
    QString split;
    qsizetype start = 0;
    qsizetype lineFeed;
    // Each cut falls at the first line feed at least 49152 characters after the previous cut, and
    // that line feed opens the next block.
    while ((lineFeed = shown.indexOf(QLatin1Char('\n'), start + chunk)) >= 0) {
        split += shown.mid(start, lineFeed - start) + QStringLiteral("</pre><pre>");
        start = lineFeed;
    }
    split += shown.mid(start);
    return split;
}

QString SlipTemplate::resolveLineEndsAndBytes(QString slip)
{
    // Line ends are converted before byte escapes, so an "&10&" escape stays a bare line feed.
    slip.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    qsizetype from = 0;
    QRegularExpressionMatch m;
    while ((m = rawByteRe().match(slip, from)).hasMatch()) {
        bool ok = false;
        uint number = m.captured(1).toUInt(&ok);
        if (!ok)
            number = 0;
        // Example: "&300&" gives byte 44; a number too large for uint gives 0.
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
    // Entities come last, so a byte escape that yields "&" can begin an entity.
    return SlipText::resolveEntities(slip);
}

QString SlipTemplate::printerText(const QString& slip, const SlipCodes& codes, bool withImage,
                                  const QByteArray& bitImage)
{
    // Template bold is judged on the "<B>" tags, which are still text here because the codes are
    // applied afterwards.
    QString text = withinTemplateBold(resolveLineEndsAndBytes(slip));
    text = codes.apply(text, withImage, bitImage);
    // Release comes last, so the protected characters of values never meet tag or code
    // replacement.
    return SlipText::release(text, codes.code(QStringLiteral("BOLD")), codes.code(QStringLiteral("BOLDOFF")));
}

QString SlipTemplate::withinTemplateBold(const QString& slip)
{
    if (!slip.contains(QChar(SlipText::BoldOn)))
        return slip;
    QString out;
    out.reserve(slip.size());
    bool templateBold = false;
    for (qsizetype i = 0; i < slip.size(); ++i) {
        const QStringView rest = QStringView(slip).mid(i);
        // Tags are tracked case-insensitively and by position only, with no nesting count.
        if (rest.startsWith(QLatin1String("<B>"), Qt::CaseInsensitive))
            templateBold = true;
        else if (rest.startsWith(QLatin1String("</B>"), Qt::CaseInsensitive))
            templateBold = false;
        const char16_t c = slip.at(i).unicode();
        if (templateBold && (c == SlipText::BoldOn || c == SlipText::BoldOff))
            continue;
        out += slip.at(i);
    }
    return out;
}
