#pragma once

#include <QFont>
#include <QPalette>
#include <array>

class QColor;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// The pieces the touch keypads (NumEntry, PadEntry) build alike: the keypad
// pictures, the large key look, the caption row and the 1 to 9 digit grid.
class KeypadParts
{
public:
    using DigitButtons = std::array<QPushButton*, 10>;

    struct CaptionRow
    {
        QHBoxLayout* layout;
        QLabel* logo;
        QLabel* text;
    };

    KeypadParts() = delete;

    // Registers the keypad pictures once, however many keypads are built.
    static void initPictures();
    static QFont keyFont(const QWidget* dialog);
    static void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
    static QPushButton* makeButton(QWidget* dialog, const QString& objectName, const QFont& font);
    // Keys 1 to 9 (pushButton1 to pushButton9) in rows 1 to 3 of the grid;
    // the 0 key and the bottom row differ between the keypads.
    static void addDigitGrid(QWidget* dialog, QGridLayout* grid, const QFont& font,
                             DigitButtons& digitButtons);
    // The picture and the white-on-blue caption above the keys.
    static CaptionRow makeCaptionRow(QWidget* dialog);
    // Entry, 1 to 9, 0, OK, CLR.
    static void setKeyTabOrder(QLineEdit* entry, const DigitButtons& digitButtons, QPushButton* ok,
                               QPushButton* clear);
};
