/*
 * Keeps four colour swatches and the button-colour-mode radio group in step with their settings.
 * fill loads stored colour names into m_swatches and paints each swatch, pick changes only the
 * colour in memory, and save writes each colour that differs from the stored one, with a change
 * record, and the checked mode. A swatch index is its position in the constructor's list: 0 text,
 * 1 red, 2 blue, 3 dark blue.
 */
#include "prefs/ColourSwatches.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "prefs/ChangeRecord.h"
#include "prefs/PrefsGui.h"
#include "prefs/SettingChange.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>

// Record texts are only marked for translation here and translated when save writes them. Each
// colour stays invalid until fill reads it.
ColourSwatches::ColourSwatches(PrefsGui& form)
    : m_form(form),
      m_swatches{
          {form.TextColor, SettingsKeys::TextColor, QT_TRANSLATE_NOOP("Prefs", "Changed printer black"), {}},
          {form.RedBg, SettingsKeys::RedBg, QT_TRANSLATE_NOOP("Prefs", "Changed printer Red"), {}},
          {form.BlueBg, SettingsKeys::BlueBg, QT_TRANSLATE_NOOP("Prefs", "Changed printer Blue"), {}},
          {form.DarkBlueBg,
           SettingsKeys::DarkBlueBg,
           QT_TRANSLATE_NOOP("Prefs", "Changed printer DarkBlue"),
           {}}}
{
}

void ColourSwatches::show(const Swatch& swatch)
{
    QPalette palette = swatch.button->palette();
    palette.setColor(QPalette::Button, swatch.colour);
    swatch.button->setPalette(palette);
    QPixmap sample(20, 20);
    // An invalid colour, from an empty or unreadable stored name, shows a transparent sample.
    sample.fill(swatch.colour.isValid() ? swatch.colour : QColor(Qt::transparent));
    swatch.button->setIcon(QIcon(sample));
}

void ColourSwatches::fill()
{
    for (Swatch& swatch : m_swatches) {
        swatch.colour = QColor(settings->text(swatch.key));
        show(swatch);
    }
    const int mode = settings->number(SettingsKeys::ButtonColourMode);
    // A mode the dialog does not offer checks no radio and stays stored.
    QButtonGroup* modes = m_form.buttonModeButtons;
    // An exclusive group will not uncheck its last checked radio, so exclusivity is lifted while
    // all radios are set, letting a stored mode that matches no radio leave them all unchecked.
    modes->setExclusive(false);
    for (QAbstractButton* radio : modes->buttons())
        radio->setChecked(modes->id(radio) == mode);
    modes->setExclusive(true);
}

void ColourSwatches::pick(int index)
{
    Swatch& swatch = m_swatches[index];
    // The text colour's chooser is a window of its own, the others open over
    // the preferences.
    QColorDialog chooser(swatch.colour, index == 0 ? nullptr : &m_form);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    // A cancelled chooser or an invalid selection leaves the swatch unchanged.
    if (chooser.exec() != QDialog::Accepted || !chooser.selectedColor().isValid())
        return;
    swatch.colour = chooser.selectedColor();
    show(swatch);
}

void ColourSwatches::save()
{
    for (const Swatch& swatch : m_swatches) {
        const QString stored = settings->text(swatch.key);
        // Compared as colours: "#F8BFBF" and "#f8bfbf" are one colour.
        if (!swatch.colour.isValid() || QColor(stored) == swatch.colour)
            continue;
        ChangeRecord::write(QCoreApplication::translate("Prefs", swatch.record), stored,
                            swatch.colour.name());
        settings->writeEntry(swatch.key, swatch.colour.name());
    }
    const int mode = m_form.buttonModeButtons->checkedId();
    // checkedId is -1 when no radio is checked, so an unmatched stored mode is kept.
    if (mode >= 0)
        SettingChange::number(SettingsKeys::ButtonColourMode, mode);
}
