#pragma once

#include <QPixmap>

// The small button pictures of the catalogue windows, drawn in code: the
// rank arrows (a round blue button with a white arrow, 16 x 16) and the
// magic wand of the stock recount (16 x 20).
class CataloguePictures
{
public:
    static QPixmap upArrow();
    static QPixmap downArrow();
    static QPixmap magicWand();
};
