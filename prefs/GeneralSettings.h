#pragma once

#include "prefs/FieldRefusal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class PrefsGui;
class QCheckBox;
class QSpinBox;

// Mail, the backup media command, the five general switches and the sizes
// of the document and report previews. Each shows what its readers see now
// and is written only when it was changed; the mail settings and the backup
// command record their changes.
class GeneralSettings
{
public:
    explicit GeneralSettings(PrefsGui& form);

    void fillMail();
    void fillPreviews();
    std::optional<FieldRefusal> check() const;
    void saveMail();
    void savePreviews();

private:
    struct Switch
    {
        QCheckBox* box;
        QString key;
    };
    struct Size
    {
        QSpinBox* box;
        QString key;
    };

    // A spin box shows a stored value outside its range at the nearer end;
    // left as shown, the stored value stays.
    void show(const Size& size);
    bool changed(const QSpinBox* box) const;

    PrefsGui& m_form;
    QList<Switch> m_switches;
    QList<Size> m_sizes;
    QHash<const QSpinBox*, int> m_shown;
};
