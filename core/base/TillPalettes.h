#pragma once

#include <QPalette>

// The coloured button palettes of the till, built from the site's
// "/Global/ButtonColourMode" (1: coloured text, 2: coloured faces). Windows
// of every layer read them from current(); the Utility object rebuilds them
// when the site settings load.
class TillPalettes
{
public:
    QPalette red, green, blue, lightBlue, pink, yellow, purple, paleGreen;

    static TillPalettes build(int colourMode);
    static const TillPalettes& current();
    static void setCurrent(const TillPalettes& palettes);
};
