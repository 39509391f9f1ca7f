#pragma once

#include <QRect>

class QWidget;

// A window placed from stored numbers stays reachable: the layout a user
// saved on a large screen, or the default one, is moved and if need be
// shrunk onto the screen the till has now, so no button lies off screen.
class ScreenFit
{
public:
    // `wanted` moved, and shrunk where it is larger, to lie inside
    // `available`; unchanged where it already does.
    static QRect fitted(const QRect& wanted, const QRect& available);
    // Sets the window's geometry to `wanted`, fitted to the screen that
    // holds its centre (the primary screen if none does).
    static void place(QWidget* window, const QRect& wanted);
};
