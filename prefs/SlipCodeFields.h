#pragma once

#include "prefs/FieldRefusal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class PrefsGui;
class QComboBox;
class QLineEdit;

// The control codes of the 80- and 40-column slip printers: a list of
// decimal bytes per code ("27,69"), and the bit-image command of the QR
// code, stored as the command itself whatever language shows it. A list
// that was edited must be such a list (at most 31 bytes of 0 to 255); one
// stored otherwise and left alone is kept as it is.
class SlipCodeFields
{
public:
    explicit SlipCodeFields(PrefsGui& form);

    void fill();
    std::optional<FieldRefusal> check() const;
    // Writes what changed; a change of the bold and emphasis codes is
    // recorded.
    void save();

    // Whether a code text is a list the printer can take.
    static bool isByteList(const QString& text);

private:
    struct Field
    {
        QString key;
        QLineEdit* edit;
        QString caption;
        const char* record; // the change record, or null
    };

    void fillBitImage(QComboBox* box, const QString& key);
    static QString bitImageCode(const QComboBox* box);

    PrefsGui& m_form;
    QList<Field> m_fields;
    QHash<QLineEdit*, QString> m_loaded;
};
