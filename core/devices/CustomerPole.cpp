/*
 * Turns two texts into the pole's two 20-byte Latin-1 lines and writes them to the pole's serial
 * line after a fixed prefix and a till mark. poleText makes each character take one printable
 * position. lines() pads, cuts and carries over a long first line. frame() adds the fixed bytes,
 * and show() logs and sends them.
 */
#include "core/devices/CustomerPole.h"

#include "core/devices/SerialLine.h"

namespace {

// Characters per display line; each line is padded or cut to exactly this many.
constexpr int kWidth = 20;

// One pole character per character of the text: control characters would
// drive the display (a line feed moves its cursor, ESC starts a command), so
// they show as blanks; a character beyond Latin-1 becomes one substitute.
QString poleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character held in two QChars. Both halves are consumed, so it
        // takes one position, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            out.append(QLatin1Char('?'));
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out.append(QLatin1Char(' '));
        } else {
            // A character above Latin-1 that is not in a surrogate pair stays here and becomes '?'
            // in toLatin1() later, still one position.
            out.append(c);
        }
    }
    return out;
}

} // namespace

QPair<QByteArray, QByteArray> CustomerPole::lines(const QString& line1, const QString& line2)
{
    const QString text1 = poleText(line1);
    // With truncation on, a text over 20 characters keeps only its first 20 here; the rest is
    // handled below.
    const QString first = text1.rightJustified(kWidth, QLatin1Char(' '), true);
    QString second = poleText(line2).rightJustified(kWidth, QLatin1Char(' '), true);
    if (text1.length() > kWidth) {
        const int lastBlank = second.lastIndexOf(QLatin1Char(' '));
        // Example: line2 "5.00" pads to 16 blanks followed by the text, so lastBlank is 15 and
        // room is 13. A 25-character line1 then puts its last 5 characters and 8 blanks in
        // positions 0 to 12, which leaves blanks at 13 to 15 before "5.00". When lastBlank is
        // under 3, the overflow is dropped.
        if (lastBlank >= 3) {
            const int room = lastBlank - 2;
            second.replace(0, room, text1.mid(kWidth, room).leftJustified(room, QLatin1Char(' '), true));
        }
    }
    return {first.toLatin1(), second.toLatin1()};
}

QByteArray CustomerPole::frame(const QString& line1, const QString& line2, bool tillClosed)
{
    QByteArray bytes("\x1b\x3d\x00\x1b\x3d\x02\x0c\x1f\x43\x00\x1f\x58", 12);
    bytes.append(tillClosed ? '\x01' : '\x04');
    const auto shown = lines(line1, line2);
    // No separator goes between the lines; each is exactly 20 bytes, one per character left by
    // poleText.
    bytes.append(shown.first);
    bytes.append(shown.second);
    return bytes;
}

void CustomerPole::show(QSerialPort* port, const QString& line1, const QString& line2, bool tillClosed,
                        bool debug)
{
    if (!port)
        return;
    // The log shows the lines built the same way frame() builds them.
    if (debug) {
        const auto shown = lines(line1, line2);
        qDebug("POLE1 >%s<", shown.first.constData());
        qDebug("POLE2 >%s<", shown.second.constData());
    }
    SerialLine::write(port, frame(line1, line2, tillClosed));
}
