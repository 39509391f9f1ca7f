#pragma once

#include <QList>
#include <QString>

class PrefsGui;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The printers page of the preferences: each role's printer with its page
// set-up (stored at once by the set-up dialog), its output mode and preview
// switch (stored by OK), and the print logo (shown when chosen, stored by
// OK). A stored mode the role does not offer is kept until another is
// chosen.
class PrinterRoles
{
public:
    enum Role
    {
        Invoice,
        Receipt,
        Mail,
        Label,
        Kitchen
    };

    explicit PrinterRoles(PrefsGui& form);

    void fill();
    // The set-up dialog for the role; an accepted one stores the role's
    // printer and page set-up at once.
    void setUp(Role role);
    void chooseLogo();
    void save();

    QString logoPath() const { return m_logoPath; }

private:
    struct RoleWidgets
    {
        QString group; // "/InvoicePrinter/"
        QString caption;
        QLineEdit* field;
        QRadioButton* radios[4];
        QCheckBox* preview;    // null for the mail role
        const char* firstMode; // "logo" or "off"
    };

    static QStringList modes(const RoleWidgets& role);
    void showLogo();

    PrefsGui& m_form;
    QList<RoleWidgets> m_roles;
    QString m_logoPath;
};
