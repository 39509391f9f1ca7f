#pragma once

#include <QPixmap>

// The six pictures of the main window's form, drawn in code so they travel
// inside the program. Sizes are fixed by the form's layout; the art is ours.
class SalesGuiPictures
{
public:
    static QPixmap windowIcon();  // 74 x 86, transparent background
    static QPixmap logo();        // 353 x 100
    static QPixmap addArrow();    // 16 x 17, points right, towards the order list
    static QPixmap removeArrow(); // 16 x 17, points left
    static QPixmap pendingMark(); // 32 x 32, a pencil on a page
    static QPixmap tenderPad();   // 36 x 36, a keypad of twelve keys, one of them green
};
