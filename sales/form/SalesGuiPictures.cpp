/*
 * Paints the main form's pictures with QPainter at run time, so no image files are needed. The
 * pictures are a dome-over-plate emblem shared by the window icon and the logo, left and right
 * arrows, a page with a pencil, and a small keypad. Helpers in an unnamed namespace, private to
 * this file, make a transparent pixmap, draw the emblem into any box and draw either arrow. Each
 * public function creates its pixmap, paints it with a local painter and returns it. Coordinates
 * are pixels within the fixed size each function creates.
 */
#include "sales/form/SalesGuiPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

QPixmap transparentPixmap(int width, int height)
{
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing; the
    // logo and the keypad fill opaque colours instead.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A cloche over a plate: the emblem of the window icon and the logo.
void drawEmblem(QPainter& painter, const QRectF& box)
{
    const QColor dome(196, 40, 40);
    const QColor rim(120, 20, 20);
    const qreal w = box.width();
    const qreal h = box.height();

    QLinearGradient shine(box.topLeft(), box.topRight());
    shine.setColorAt(0.0, dome.lighter(150));
    shine.setColorAt(1.0, dome.darker(120));

    QPainterPath cloche;
    // Every proportion follows the box. For the icon's box (4, 6, 66, 66), the dome rectangle
    // starts at (10.6, 19.2) and measures 52.8 by 59.4, so its middle line, where the base falls,
    // is at y 48.9.
    const QRectF domeRect(box.left() + w * 0.1, box.top() + h * 0.2, w * 0.8, h * 0.9);
    cloche.moveTo(domeRect.left(), domeRect.center().y());
    // Starting at 180 degrees, a sweep of -180 runs clockwise on screen over the top to 0 degrees,
    // tracing only the upper half of the ellipse; closing the subpath adds the flat base.
    cloche.arcTo(domeRect, 180, -180);
    cloche.closeSubpath();
    // The outline grows with the box but never drops below one pixel: 66 / 40 gives 1.65 for the
    // icon and 84 / 40 gives 2.1 for the logo.
    painter.setPen(QPen(rim, qMax<qreal>(1.0, w / 40)));
    painter.setBrush(shine);
    painter.drawPath(cloche);

    // The knob on top and the plate below.
    painter.setBrush(rim);
    // For the icon, the knob's centre is at y 6 + 11.22 = 17.22 with a vertical radius of 3.96, so
    // it overlaps the dome top at 19.2. The plate starts at y 49.56, just under the base line.
    painter.drawEllipse(QPointF(box.center().x(), box.top() + h * 0.17), w * 0.07, h * 0.06);
    painter.setBrush(QColor(230, 230, 230));
    painter.setPen(QPen(QColor(90, 90, 90), qMax<qreal>(1.0, w / 50)));
    painter.drawRoundedRect(QRectF(box.left(), box.top() + h * 0.66, w, h * 0.1), w * 0.05, w * 0.05);
}

void drawArrow(QPainter& painter, bool pointsRight)
{
    const QColor fill(30, 140, 50);
    // Points fit the 16 by 17 pixmap from arrowPixmap. The left arrow is the right one mirrored by
    // x to 16 - x, so both span x 1 to 15 and y 1 to 16, with the tip at y 8.5.
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(fill);
    QPolygonF arrow;
    if (pointsRight)
        arrow << QPointF(1, 5.5) << QPointF(8, 5.5) << QPointF(8, 1) << QPointF(15, 8.5) << QPointF(8, 16)
              << QPointF(8, 11.5) << QPointF(1, 11.5);
    else
        arrow << QPointF(15, 5.5) << QPointF(8, 5.5) << QPointF(8, 1) << QPointF(1, 8.5) << QPointF(8, 16)
              << QPointF(8, 11.5) << QPointF(15, 11.5);
    painter.drawPolygon(arrow);
}

QPixmap arrowPixmap(bool pointsRight)
{
    QPixmap pixmap = transparentPixmap(16, 17);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawArrow(painter, pointsRight);
    return pixmap;
}

} // namespace

QPixmap SalesGuiPictures::windowIcon()
{
    QPixmap pixmap = transparentPixmap(74, 86);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The emblem fills the upper 66-pixel square; the caption band from y 64 to 86 starts below
    // the plate, which ends near y 56.
    drawEmblem(painter, QRectF(4, 6, 66, 66));
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(120, 20, 20));
    painter.drawText(QRectF(0, 64, 74, 22), Qt::AlignCenter, QStringLiteral("POS"));
    return pixmap;
}

QPixmap SalesGuiPictures::logo()
{
    // Opaque white rather than transparent, with the emblem on the left in an 84-pixel box and the
    // text to its right from x 100.
    QPixmap pixmap(353, 100);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawEmblem(painter, QRectF(10, 8, 84, 84));

    QFont name(QStringLiteral("Serif"));
    name.setPixelSize(46);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(QColor(120, 20, 20));
    painter.drawText(QRectF(100, 8, 250, 58), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brovanel"));

    QFont motto(QStringLiteral("Sans Serif"));
    motto.setPixelSize(15);
    painter.setFont(motto);
    painter.setPen(QColor(70, 70, 70));
    painter.drawText(QRectF(102, 64, 250, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Restaurant Point of Sale"));
    painter.setPen(QPen(QColor(196, 40, 40), 2));
    // The rule at y 64 marks where the name band (y 8 to 66) gives way to the motto band (y 64 to
    // 90).
    painter.drawLine(QPointF(102, 64), QPointF(340, 64));
    return pixmap;
}

QPixmap SalesGuiPictures::addArrow()
{
    return arrowPixmap(true);
}

QPixmap SalesGuiPictures::removeArrow()
{
    return arrowPixmap(false);
}

QPixmap SalesGuiPictures::pendingMark()
{
    QPixmap pixmap = transparentPixmap(32, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The page, with a folded corner and a few written lines.
    QPolygonF page;
    // The top-right corner is cut from (20, 2) to (26, 8); the two lines after the fill draw the
    // fold as a small right angle.
    page << QPointF(4, 2) << QPointF(20, 2) << QPointF(26, 8) << QPointF(26, 30) << QPointF(4, 30);
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.setBrush(QColor(250, 250, 240));
    painter.drawPolygon(page);
    painter.drawLine(QPointF(20, 2), QPointF(20, 8));
    painter.drawLine(QPointF(20, 8), QPointF(26, 8));
    painter.setPen(QPen(QColor(70, 110, 200), 1));
    // Draws lines at y 12, 16, 20 and 24; the two lower ones stop at x 15 instead of 22, leaving
    // room where the pencil lies.
    for (int y = 12; y <= 24; y += 4)
        painter.drawLine(QPointF(7, y), QPointF(y < 20 ? 22 : 15, y));

    // The pencil lying across the page.
    painter.translate(17, 20);
    painter.rotate(-45);
    painter.setPen(QPen(QColor(90, 60, 0), 1));
    painter.setBrush(QColor(240, 190, 40));
    painter.drawRect(QRectF(-2, -3, 16, 6));
    painter.setBrush(QColor(230, 120, 120));
    painter.drawRect(QRectF(14, -3, 3, 6));
    QPolygonF tip;
    tip << QPointF(-2, -3) << QPointF(-8, 0) << QPointF(-2, 3);
    painter.setBrush(QColor(240, 215, 170));
    painter.drawPolygon(tip);
    return pixmap;
}

QPixmap SalesGuiPictures::tenderPad()
{
    QPixmap pixmap(36, 36);
    pixmap.fill(QColor(210, 210, 210));
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(90, 90, 90));
    // No antialiasing is set here, so the keys come out as sharp whole-pixel rectangles outlined
    // by the grey pen set above.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 33, 33), 3, 3);

    // Three columns by four rows of keys; the last key is the green Enter.
    const int keyWidth = 8;
    const int keyHeight = 6;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const bool enter = row == 3 && column == 2;
            painter.setBrush(enter ? QColor(40, 170, 60) : QColor(235, 235, 235));
            // Each step adds a one-pixel gap plus one more pixel, so key columns start at x 5, 15
            // and 25 and rows at y 5, 13, 21 and 29; the green key is the one at (25, 29).
            painter.drawRect(QRect(5 + column * (keyWidth + 1) + column, 5 + row * (keyHeight + 1) + row,
                                   keyWidth, keyHeight));
        }
    }
    return pixmap;
}
