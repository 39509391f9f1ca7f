#pragma once

#include <QColor>
#include <QList>
#include <QString>

class PrefsGui;
class QToolButton;

// The four page colours, each on a swatch that opens a colour chooser, and
// the button colour mode. A colour is stored as its name ("#f8bfbf") when
// it differs from the colour stored, with a change record; a mode is stored
// when one is chosen.
class ColourSwatches
{
public:
    explicit ColourSwatches(PrefsGui& form);

    void fill();
    // The chooser for swatch 0 (text) to 3 (dark blue); cancelling changes
    // nothing.
    void pick(int swatch);
    void save();

    QColor colour(int swatch) const { return m_swatches.at(swatch).colour; }

private:
    struct Swatch
    {
        QToolButton* button;
        QString key;
        const char* record;
        QColor colour;
    };

    static void show(const Swatch& swatch);

    PrefsGui& m_form;
    QList<Swatch> m_swatches;
};
