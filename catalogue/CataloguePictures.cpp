/*
 * Draws the catalogue's small button pictures into transparent, antialiased pixmaps. Both rank
 * arrows come from one routine, which paints a round blue gradient disc and a white arrow mirrored
 * top to bottom. The wand is a dark stick with a white tip and an eight-ray gold star.
 */
#include "catalogue/CataloguePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap roundArrow(bool up)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre at (6, 5) sits up and to the left of the disc's middle (8, 8), so the
    // disc looks lit from that side.
    QRadialGradient face(QPointF(6, 5), 10);
    face.setColorAt(0, QColor(120, 170, 255));
    face.setColorAt(1, QColor(0, 50, 190));
    painter.setPen(QColor(0, 30, 120));
    painter.setBrush(face);
    // The ellipse is inset by half a pixel so its one-pixel outline falls inside the 16 x 16
    // pixmap.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPainterPath arrow;
    // The arrow is seven points closed back to the tip: a head whose base runs along y 8.5 and a
    // stem from x 6.5 to 9.5. The down arrow mirrors each y about 8, so 3 becomes 13 and 8.5
    // becomes 7.5.
    if (up) {
        arrow.moveTo(8, 3);
        arrow.lineTo(12.5, 8.5);
        arrow.lineTo(9.5, 8.5);
        arrow.lineTo(9.5, 12.5);
        arrow.lineTo(6.5, 12.5);
        arrow.lineTo(6.5, 8.5);
        arrow.lineTo(3.5, 8.5);
    } else {
        arrow.moveTo(8, 13);
        arrow.lineTo(12.5, 7.5);
        arrow.lineTo(9.5, 7.5);
        arrow.lineTo(9.5, 3.5);
        arrow.lineTo(6.5, 3.5);
        arrow.lineTo(6.5, 7.5);
        arrow.lineTo(3.5, 7.5);
    }
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    return pixmap;
}

} // namespace

QPixmap CataloguePictures::upArrow()
{
    return roundArrow(true);
}

QPixmap CataloguePictures::downArrow()
{
    return roundArrow(false);
}

QPixmap CataloguePictures::magicWand()
{
    QPixmap pixmap(16, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3, 18), QPointF(10, 7));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 7), QPointF(11.2, 5.2));
    painter.setPen(QPen(QColor(230, 170, 0), 1.2));
    const QPointF star(12, 4);
    // There are four straight rays of 3.5 and four diagonal ones of 2.4 on each axis; since 2.4
    // times √2 is about 3.4, all eight are nearly the same length.
    for (const QPointF& ray :
         {QPointF(0, -3.5), QPointF(3.5, 0), QPointF(0, 3.5), QPointF(-3.5, 0), QPointF(2.4, -2.4),
          QPointF(-2.4, 2.4), QPointF(2.4, 2.4), QPointF(-2.4, -2.4)})
        painter.drawLine(star, star + ray);
    return pixmap;
}
