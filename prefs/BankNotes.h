#pragma once

#include "prefs/FieldRefusal.h"

#include <QSize>
#include <QString>

#include <optional>

class PrefsGui;
class QLineEdit;
class QPushButton;

// The six bank-note buttons of the tender panel: each note's picture (a
// file path, stored as soon as it is chosen) and its value (stored by OK).
// A value is shown and kept whether its picture can be read or not.
class BankNotes
{
public:
    static constexpr int Count = 6;
    static constexpr double MaxValue = 99999999.99;

    explicit BankNotes(PrefsGui& form);

    void fill();
    // Chooses the picture of note 1 to 6; cancelling the chooser offers to
    // take the note off the till.
    void browse(int note);
    std::optional<FieldRefusal> check() const;
    void save();

private:
    QPushButton* button(int note) const;
    QLineEdit* value(int note) const;
    void showPicture(int note, const QString& path);
    QString pictureFolder() const;

    PrefsGui& m_form;
    QSize m_formSize;
};
