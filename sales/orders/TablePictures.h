#pragma once

#include <QPixmap>
#include <QSize>

// The 68 x 68 pictures of the table picker, drawn in code: a table and a
// room, each busy (red) or free, and the picker's window icon.
class TablePictures
{
public:
    enum Kind
    {
        TableBusy,
        TableFree,
        RoomBusy,
        RoomFree,
    };

    static QSize size() { return {68, 68}; }
    static QPixmap picture(Kind kind);
    static QPixmap windowIcon();
};
