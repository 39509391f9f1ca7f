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
// pictures, the large key look, the keys, the caption row above them and the
// entry row below them.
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

    struct EntryRow
    {
        QHBoxLayout* layout;
        QPushButton* clear;
        QLineEdit* entry;
    };

    KeypadParts() = delete;

    // Registers the keypad pictures once, however many keypads are built.
    static void initPictures();
    // The dialog's grid with the keypads' margins and spacing.
    static QGridLayout* makeGrid(QWidget* dialog, const QString& objectName);
    static QFont keyFont(const QWidget* dialog);
    static QPushButton* makeButton(QWidget* dialog, const QString& objectName, const QFont& font);
    // Keys 1 to 9 (pushButton1 to pushButton9) in rows 1 to 3 of the grid;
    // the 0 key and the bottom row differ between the keypads.
    static void addDigitGrid(QWidget* dialog, QGridLayout* grid, const QFont& font,
                             DigitButtons& digitButtons);
    // The 0 key (pushButton10) and the green OK key (pushButton11), for the
    // caller to place.
    static QPushButton* makeZeroKey(QWidget* dialog, const QFont& font);
    static QPushButton* makeOkKey(QWidget* dialog, const QFont& font);
    // The picture and the white-on-blue caption above the keys.
    static CaptionRow makeCaptionRow(QWidget* dialog);
    // The red CLR key and the line the keys type into, below the keys.
    static EntryRow makeEntryRow(QWidget* dialog, const QFont& font);
    // Entry, 1 to 9, 0, OK, CLR.
    static void setKeyTabOrder(QLineEdit* entry, const DigitButtons& digitButtons, QPushButton* ok,
                               QPushButton* clear);

private:
    static void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
};
