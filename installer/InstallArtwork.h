#pragma once

#include <QPixmap>

// The wizard's pictures, drawn by the program itself.
class InstallArtwork
{
public:
    static QPixmap windowIcon();  // 74 x 86
    static QPixmap sidePicture(); // 162 x 105
    static QPixmap banner();      // 423 x 96
    static QPixmap browseIcon();  // 16 x 16
};
