/*
 * Draws the table picker's pictures with QPainter onto transparent pixmaps of
 * TablePictures::size(), antialiased, so they scale cleanly on a touch screen. Each picture starts
 * as a blank canvas, then gets a table or a room shape in the colours its kind selects. Busy kinds
 * get a red top or door. A free table is brown, a free room has a green door, and the window icon
 * is a blue table.
 */
#include "sales/orders/TablePictures.h"

#include <QPainter>

namespace {

// Each call returns a new transparent pixmap, so every shape is drawn over nothing rather than
// over an earlier picture.
QPixmap blank()
{
    QPixmap picture(TablePictures::size());
    picture.fill(Qt::transparent);
    return picture;
}

// A round-cornered table top seen slightly from above, with four legs.
void drawTable(QPainter& painter, const QColor& top, const QColor& legs)
{
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(legs);
    // The legs are drawn before the top so that the top covers their upper ends: the legs start at
    // y 34, and the top spans y 20 to 38.
    for (int x : {12, 22, 42, 52})
        painter.drawRect(QRectF(x, 34, 4, 26));
    painter.setBrush(top);
    painter.drawRoundedRect(QRectF(4, 20, 60, 18), 6, 6);
}

// A door in its frame with a window pane over it.
void drawRoom(QPainter& painter, const QColor& door, const QColor& frame)
{
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(frame);
    painter.drawRect(QRectF(12, 4, 44, 60));
    painter.setBrush(door);
    painter.drawRect(QRectF(19, 14, 30, 50));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(43, 40), 3, 3);
}

} // namespace

QPixmap TablePictures::picture(Kind kind)
{
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The switch has no default, so a value outside the four kinds returns the blank transparent
    // picture.
    switch (kind) {
    case TableBusy:
        drawTable(painter, QColor(220, 30, 30), QColor(120, 20, 20));
        break;
    case TableFree:
        drawTable(painter, QColor(190, 140, 80), QColor(110, 75, 40));
        break;
    case RoomBusy:
        drawRoom(painter, QColor(220, 30, 30), QColor(40, 70, 190));
        break;
    case RoomFree:
        drawRoom(painter, QColor(40, 170, 60), QColor(40, 70, 190));
        break;
    }
    return picture;
}

QPixmap TablePictures::windowIcon()
{
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTable(painter, QColor(40, 70, 190), QColor(20, 35, 95));
    return picture;
}
