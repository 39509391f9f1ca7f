/*
 * Binds the six bank-note buttons and value fields of the preferences form to their settings,
 * addressing each by note number 1 to 6 through button and value. fill loads each note's picture
 * path and amount. browse stores a new picture path at once, with an action-log entry, while the
 * amounts are written only by save. check refuses the first amount that does not parse, which
 * keeps save's fallback to 0 from hiding a bad entry when check runs first.
 */
#include "prefs/BankNotes.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/widgets/MoneyValidator.h"
#include "prefs/NumberField.h"
#include "prefs/PictureChooser.h"
#include "prefs/PrefsGui.h"
#include "prefs/SettingChange.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

// Taken at construction, before any picture resizes the button, so a note without a picture can
// return to the form's size.
BankNotes::BankNotes(PrefsGui& form) : m_form(form), m_formSize(form.bankNoteButton1->sizeHint()) {}

QPushButton* BankNotes::button(int note) const
{
    QPushButton* const buttons[] = {m_form.bankNoteButton1, m_form.bankNoteButton2, m_form.bankNoteButton3,
                                    m_form.bankNoteButton4, m_form.bankNoteButton5, m_form.bankNoteButton6};
    // Note 1 maps to index 0.
    return buttons[note - 1];
}

QLineEdit* BankNotes::value(int note) const
{
    QLineEdit* const values[] = {m_form.Value1Edit, m_form.Value2Edit, m_form.Value3Edit,
                                 m_form.Value4Edit, m_form.Value5Edit, m_form.Value6Edit};
    return values[note - 1];
}

QString BankNotes::pictureFolder() const
{
    // The folder the picture chooser opens in.
    return settings->text(SettingsKeys::InstallDir) + QStringLiteral("/share/Brovanel/BankNotes");
}

// The picture at its own size; without one the button keeps its size from
// the form and names the file it could not show.
void BankNotes::showPicture(int note, const QString& path)
{
    QPushButton* b = button(note);
    const QPixmap picture(path);
    if (picture.isNull()) {
        b->setIcon(QIcon());
        b->setFixedSize(m_formSize);
        b->setToolTip(
            path.isEmpty()
                ? QCoreApplication::translate("Prefs", "No picture: the till shows no button for this note")
                : QCoreApplication::translate("Prefs", "The picture %1 cannot be read").arg(path));
        return;
    }
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    // Adds a 4-pixel margin on each side: a 100x50 picture gives a 108x58 button.
    b->setFixedSize(picture.size() + QSize(8, 8));
    b->setToolTip(path);
}

void BankNotes::fill()
{
    for (int note = 1; note <= Count; ++note) {
        // The validator is parented to the form, which owns and deletes it.
        value(note)->setValidator(new MoneyValidator(&m_form));
        showPicture(note, settings->text(SettingsKeys::bankNoteLogo(note)));
        // Shown with two decimals.
        value(note)->setText(NumberField::show(settings->decimal(SettingsKeys::bankNoteValue(note)), 2));
    }
}

void BankNotes::browse(int note)
{
    QString path = PictureChooser::choose(&m_form, pictureFolder());
    // An empty path means the chooser was cancelled. Answer 0 is Yes, the default is No (1) and
    // Escape gives -1; only Yes goes on, storing the empty path, which showPicture reports as no
    // button for the note.
    if (path.isEmpty()) {
        const int answer = MessageBox::ask(
            &m_form, QMessageBox::Question, QStringLiteral("Brovanel"),
            QCoreApplication::translate("Prefs", "Do you wish to remove the Bank Note ?"),
            {QCoreApplication::translate("Prefs", "&Yes"), QCoreApplication::translate("Prefs", "&No")}, 1,
            -1);
        if (answer != 0)
            return;
    }
    // Logged with status '0', then the path is written and synced at once instead of waiting for
    // the dialog's OK.
    utility->logAction(QStringLiteral("Config"),
                       QCoreApplication::translate("Prefs", "BankNote%1 changed to %2").arg(note).arg(path),
                       utility->currentUser, '0');
    showPicture(note, path);
    settings->writeEntry(SettingsKeys::bankNoteLogo(note), path);
    settings->sync();
}

std::optional<FieldRefusal> BankNotes::check() const
{
    for (int note = 1; note <= Count; ++note) {
        // An amount must lie between 0 and MaxValue; notes after the first refused one are not
        // checked.
        if (!NumberField::decimal(value(note)->text(), 0.0, MaxValue))
            return FieldRefusal{value(note),
                                QCoreApplication::translate("Prefs", "Bank note %1: \"%2\" is not an amount.")
                                    .arg(note)
                                    .arg(value(note)->text())};
    }
    return std::nullopt;
}

void BankNotes::save()
{
    for (int note = 1; note <= Count; ++note) {
        // A value that does not parse is stored as 0.
        const double amount = NumberField::decimal(value(note)->text(), 0.0, MaxValue).value_or(0.0);
        SettingChange::decimal(SettingsKeys::bankNoteValue(note), amount);
    }
}
