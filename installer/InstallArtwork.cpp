/*
 * Paints the wizard's pictures in code with QPainter. Each public function makes a transparent
 * pixmap of its size through blank, turns on antialiasing and paints on it. All of them share the
 * three colours below. The plate mark from drawPlate appears in the icon, the side picture and the
 * banner, and the side picture and the banner also lay the cream gradient from fillBackground
 * under the program's name.
 */
#include "InstallArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kDeepRed(140, 28, 36);
const QColor kWarm(232, 132, 48);
const QColor kCream(252, 244, 228);

// A new QPixmap's contents are undefined, so it is filled as transparent; whatever is left
// unpainted, such as the icon's rounded corners, then shows what lies behind it.
QPixmap blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A plate with a fork and a knife: the product's mark.
void drawPlate(QPainter& painter, const QRectF& area)
{
    // Everything scales from the smaller side, so the plate stays round in an area that is not
    // square. For a 58 by 58 area the rim has a radius of 20.88 and a pen of 2.9.
    const qreal size = std::min(area.width(), area.height());
    const QPointF centre = area.center();
    painter.setPen(QPen(kDeepRed, size * 0.05));
    painter.setBrush(kCream);
    painter.drawEllipse(centre, size * 0.36, size * 0.36);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kWarm, size * 0.03));
    painter.drawEllipse(centre, size * 0.24, size * 0.24);
    painter.setPen(QPen(kDeepRed, size * 0.05, Qt::SolidLine, Qt::RoundCap));
    // The fork and the knife stand 0.48 of the size to each side of the centre, outside the rim at
    // 0.36, and each runs from 0.3 of the size above the centre to 0.3 below it.
    const qreal side = size * 0.48;
    painter.drawLine(QPointF(centre.x() - side, centre.y() - size * 0.3),
                     QPointF(centre.x() - side, centre.y() + size * 0.3));
    painter.drawLine(QPointF(centre.x() + side, centre.y() - size * 0.3),
                     QPointF(centre.x() + side, centre.y() + size * 0.3));
    // Three tines sit at -0.05, 0 and +0.05 of the size around the fork's line, at the top of the
    // handle.
    for (int tine = -1; tine <= 1; ++tine) {
        const qreal x = centre.x() - side + tine * size * 0.05;
        painter.drawLine(QPointF(x, centre.y() - size * 0.3), QPointF(x, centre.y() - size * 0.18));
    }
}

void fillBackground(QPainter& painter, const QRect& rect)
{
    // The gradient runs along the diagonal, from cream at the top left to tan at the bottom right.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, kCream);
    gradient.setColorAt(1, QColor(246, 214, 170));
    painter.fillRect(rect, gradient);
}

} // namespace

QPixmap InstallArtwork::windowIcon()
{
    QPixmap pixmap = blank(74, 86);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The shape is inset by 2 px inside the 74 by 86 pixmap; the plate's area, starting at x 8
    // with a width of 58, is centred across the 74 px width.
    shape.addRoundedRect(QRectF(2, 2, 70, 82), 12, 12);
    painter.fillPath(shape, kDeepRed);
    drawPlate(painter, QRectF(8, 12, 58, 58));
    return pixmap;
}

QPixmap InstallArtwork::sidePicture()
{
    QPixmap pixmap = blank(162, 105);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    fillBackground(painter, pixmap.rect());
    // The plate fills the left part, and both lines of text are centred in the 90 px column that
    // starts at x 70.
    drawPlate(painter, QRectF(4, 8, 70, 70));
    painter.setPen(kDeepRed);
    QFont font(QStringLiteral("Helvetica"), 14, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRectF(70, 20, 90, 40), Qt::AlignCenter, QStringLiteral("Brovanel"));
    // The same font is reused at 7 points and normal weight for the smaller line below the name.
    font.setPointSize(7);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.drawText(QRectF(70, 50, 90, 20), Qt::AlignCenter, QStringLiteral("Database Setup"));
    return pixmap;
}

QPixmap InstallArtwork::banner()
{
    QPixmap pixmap = blank(423, 96);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    fillBackground(painter, pixmap.rect());
    drawPlate(painter, QRectF(10, 8, 80, 80));
    painter.setPen(kDeepRed);
    painter.setFont(QFont(QStringLiteral("Helvetica"), 28, QFont::Bold));
    // The text box ends at x 413, which leaves a 10 px margin at the right of the 423 px banner.
    painter.drawText(QRectF(100, 6, 313, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brovanel"));
    painter.setPen(kWarm.darker(140));
    painter.setFont(QFont(QStringLiteral("Helvetica"), 10));
    painter.drawText(QRectF(102, 58, 313, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Point of sale for restaurants, bars and take-aways"));
    return pixmap;
}

QPixmap InstallArtwork::browseIcon()
{
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kDeepRed.darker(120));
    painter.setBrush(kWarm);
    QPainterPath folder;
    // The coordinates end in .5 so that the one-pixel outline falls on pixel centres and stays
    // sharp under antialiasing; the step from 6.5 to 8 draws the folder's tab.
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6.5, 3.5);
    folder.lineTo(8, 5);
    folder.lineTo(14.5, 5);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    painter.drawPath(folder);
    return pixmap;
}
