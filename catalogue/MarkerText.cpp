/*
 * Fills the %1 to %9 markers of a text with arguments, giving the arguments to markers in order of
 * marker number rather than position. Only one digit is read, so "%10" is %1 followed by "0".
 * Output is built from the original text, so an argument containing "%2" is never filled in turn.
 * Markers left without an argument stay as typed.
 */
#include "catalogue/MarkerText.h"

#include <QList>

#include <algorithm>

QString MarkerText::fill(const QString& text, const QStringList& arguments)
{
    struct Marker
    {
        qsizetype position;
        int number;
    };
    QList<Marker> markers;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && text.at(i + 1) >= QLatin1Char('1') &&
            text.at(i + 1) <= QLatin1Char('9'))
            markers.append({i, text.at(i + 1).digitValue()});
    }
    QList<Marker> order = markers;
    // The stable sort keeps equal numbers in text order. "%2 of %1" with {"a","b"} gives "b of a",
    // and "%1 %1" with {"x","y"} gives "x y".
    std::stable_sort(order.begin(), order.end(),
                     [](const Marker& a, const Marker& b) { return a.number < b.number; });
    QList<qsizetype> filledAt;
    QStringList values;
    for (qsizetype i = 0; i < order.size() && i < arguments.size(); ++i) {
        filledAt.append(order.at(i).position);
        values.append(arguments.at(i));
    }
    QString out;
    qsizetype from = 0;
    for (const Marker& marker : markers) {
        const qsizetype index = filledAt.indexOf(marker.position);
        // A marker that got no argument is skipped, so its text, e.g. "%3", is copied unchanged
        // later.
        if (index < 0)
            continue;
        out += text.mid(from, marker.position - from) + values.at(index);
        from = marker.position + 2;
    }
    return out + text.mid(from);
}
