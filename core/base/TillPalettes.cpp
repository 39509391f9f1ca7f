/*
 * Builds the till's eight button palettes from the application palette and a colour mode, and
 * keeps one shared set that current() reads and setCurrent() replaces, built as mode 1 on first
 * use.
 */
#include "core/base/TillPalettes.h"

#include <QApplication>

namespace {
TillPalettes& stored()
{
    static TillPalettes palettes = TillPalettes::build(1);
    return palettes;
}
} // namespace

TillPalettes TillPalettes::build(int colourMode)
{
    TillPalettes p;
    const QPalette base = QApplication::palette();
    // Every palette starts as the application's, so a mode other than 1 or 2 leaves all eight
    // unchanged.
    QPalette* all[] = {&p.red, &p.green, &p.blue, &p.lightBlue, &p.pink, &p.yellow, &p.purple, &p.paleGreen};
    for (QPalette* palette : all)
        *palette = base;

    struct Colouring
    {
        QPalette* palette;
        QColor text1; // mode 1: button text
        QColor text2; // mode 2: button text (invalid = unchanged)
        QColor face2; // mode 2: button face
    };
    const Colouring table[] = {
        {&p.red, QColor(255, 0, 0), QColor(255, 255, 192), QColor(255, 0, 0)},
        {&p.green, QColor(0, 192, 0), QColor(), QColor(0, 192, 0)},
        {&p.blue, QColor(0, 0, 255), QColor(255, 255, 255), QColor(0, 0, 255)},
        {&p.lightBlue, QColor(0, 85, 255), QColor(), QColor(174, 231, 255)},
        {&p.pink, QColor(255, 0, 0), QColor(), QColor(255, 205, 205)},
        {&p.yellow, QColor(), QColor(), QColor(255, 255, 0)},
        {&p.purple, QColor(138, 46, 138), QColor(), QColor(228, 199, 255)},
        {&p.paleGreen, QColor(0, 192, 0), QColor(), QColor(211, 255, 219)},
    };
    for (const Colouring& c : table) {
        // Mode 1 recolours only the text; yellow has no valid text1, so it stays as the
        // application palette.
        if (colourMode == 1 && c.text1.isValid()) {
            c.palette->setColor(QPalette::ButtonText, c.text1);
        } else if (colourMode == 2) {
            if (c.text2.isValid())
                c.palette->setColor(QPalette::ButtonText, c.text2);
            // Mode 2 sets every face: red gets text (255,255,192) on a (255,0,0) face, while green
            // keeps its text.
            c.palette->setColor(QPalette::Button, c.face2);
        }
    }
    return p;
}

const TillPalettes& TillPalettes::current()
{
    return stored();
}

void TillPalettes::setCurrent(const TillPalettes& palettes)
{
    stored() = palettes;
}
