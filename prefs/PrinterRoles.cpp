/*
 * Binds the preferences form's five printer roles to their stored settings, each role under its
 * own settings group. The constructor records, per role, its caption, printer-name field, four
 * mode radios, optional preview checkbox and first mode value. fill() copies stored values into
 * those widgets and save() hands the checked mode, preview flag and logo path to SettingChange.
 * setUp() instead writes a role's dialog choice straight to settings and syncs. The logo path
 * lives in m_logoPath from fill() through chooseLogo() to save().
 */
#include "prefs/PrinterRoles.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "prefs/PictureChooser.h"
#include "prefs/PrefsGui.h"
#include "prefs/PrinterSetupDialog.h"
#include "prefs/SettingChange.h"
#include "till/Utility.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

namespace K = SettingsKeys;

// The log rows of an accepted set-up, as the roles have always written them.
struct SetupLog
{
    const char* action;
    const char* detail; // null: the printer's name
};
// setUp indexes this table with the same value it uses for m_roles, so both must keep the order
// invoice, receipt, mail, label, kitchen. Only the receipt row logs a fixed detail; the others log
// the chosen printer's name.
constexpr SetupLog setupLogs[] = {{"Config Invoice Printer", nullptr},
                                  {"Config", "Receipt printer config"},
                                  {"Config Mail Printer", nullptr},
                                  {"Config Label Printer", nullptr},
                                  {"Config KitchenPrinter", nullptr}};

// Shown in its field: the name, or what an empty name means.
void showPrinter(QLineEdit* field, const QString& name)
{
    field->setText(name);
    field->setPlaceholderText(QCoreApplication::translate("Prefs", "This machine's default printer"));
}

} // namespace

PrinterRoles::PrinterRoles(PrefsGui& form) : m_form(form)
{
    PrefsGui& f = form;
    // The mail role has no preview checkbox, so fill() and save() skip its preview setting. The
    // last field is the stored value of a role's first radio.
    m_roles = {
        {K::InvoicePrinterGroup,
         f.InvoiceGroupBox->title(),
         f.InvoicePr,
         {f.radioButton3, f.radioButton4, f.radioButton5, f.radioButton27},
         f.checkBox27,
         "logo"},
        {K::ReceiptPrinterGroup,
         f.GroupBox13->title(),
         f.ReceiptPr,
         {f.radioButton6, f.radioButton7, f.radioButton8, f.radioButton28},
         f.checkBox28,
         "logo"},
        {K::MailPrinterGroup,
         f.GroupBox14->title(),
         f.MailPr,
         {f.radioButton6_2, f.radioButton7_2, f.radioButton8_2, f.radioButton29},
         nullptr,
         "logo"},
        {K::LabelPrinterGroup,
         f.GroupBox15->title(),
         f.LabelPr,
         {f.radioButton21, f.radioButton7_2_2, f.radioButton8_2_2, f.radioButton29_2},
         f.checkBox28_2,
         "off"},
        {K::KitchenPrinterGroup,
         f.GroupBox15_2->title(),
         f.KitchenPr,
         {f.radioButton21_2, f.radioButton7_2_2_2, f.radioButton8_2_2_2, f.radioButton29_2_2},
         f.checkBox28_2_2,
         "off"},
    };
}

// The stored mode of each radio, in order.
QStringList PrinterRoles::modes(const RoleWidgets& role)
{
    // For the label role this yields {"off", "page", "slip", "slip40"}, so its first radio stores
    // "off" and its fourth "slip40".
    return {QLatin1String(role.firstMode), QStringLiteral("page"), QStringLiteral("slip"),
            QStringLiteral("slip40")};
}

void PrinterRoles::fill()
{
    m_logoPath = settings->text(K::PrintLogo);
    showLogo();
    for (const RoleWidgets& role : m_roles) {
        showPrinter(role.field, settings->text(role.group + K::PrinterName));
        // indexOf gives -1 when the stored mode is not in this role's list, for example "logo"
        // stored for the label role, so the loop below unchecks all four radios.
        const qsizetype mode = modes(role).indexOf(settings->text(role.group + K::PrinterMode));
        // A mode this role does not offer checks no radio and stays stored.
        QButtonGroup* group = role.radios[0]->group();
        // An exclusive QButtonGroup will not let its checked button be unchecked, which the
        // all-unchecked case needs.
        group->setExclusive(false);
        for (int i = 0; i < 4; ++i)
            role.radios[i]->setChecked(i == mode);
        group->setExclusive(true);
        if (role.preview)
            role.preview->setChecked(settings->text(role.group + K::PrinterPreview) == QLatin1String("ON"));
    }
}

void PrinterRoles::setUp(Role which)
{
    const RoleWidgets& role = m_roles.at(which);
    const QString& g = role.group;
    PrinterSetupDialog::Choice current{
        settings->text(g + K::PrinterName), settings->number(g + K::PrinterOrientation),
        settings->number(g + K::PrinterPageSize), settings->number(g + K::PrinterColorMode),
        settings->number(g + K::PrinterNumCopies)};
    // Ampersands mark keyboard mnemonics in the caption and are stripped so they don't show in the
    // dialog.
    PrinterSetupDialog dialog(QString(role.caption).remove(QLatin1Char('&')), current, &m_form);
    // A cancelled dialog leaves settings, field and log untouched.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PrinterSetupDialog::Choice chosen = dialog.choice();
    // All five for the role the dialog was opened for, whatever it held.
    settings->writeEntry(g + K::PrinterName, chosen.printerName);
    settings->writeEntry(g + K::PrinterOrientation, chosen.orientation);
    settings->writeEntry(g + K::PrinterPageSize, chosen.pageSize);
    settings->writeEntry(g + K::PrinterColorMode, chosen.colorMode);
    settings->writeEntry(g + K::PrinterNumCopies, chosen.copies);
    // These settings are written at once, not held back for save().
    settings->sync();
    showPrinter(role.field, chosen.printerName);
    const SetupLog& log = setupLogs[which];
    utility->logAction(QLatin1String(log.action), log.detail ? QLatin1String(log.detail) : chosen.printerName,
                       utility->currentUser, '0');
}

void PrinterRoles::chooseLogo()
{
    const QString chosen = PictureChooser::choose(&m_form);
    // An empty result means nothing was picked, so nothing is logged and the old path stays.
    if (chosen.isEmpty())
        return;
    // Logged before m_logoPath is replaced, so the message holds both the old and the new path.
    utility->logAction(QCoreApplication::translate("Prefs", "Logo changed"),
                       QCoreApplication::translate("Prefs", "Old %1 : New %2").arg(m_logoPath, chosen),
                       utility->currentUser, '0');
    m_logoPath = chosen;
    showLogo();
}

// Shown whole, but never larger than fits the group.
void PrinterRoles::showLogo()
{
    QPixmap logo(m_logoPath);
    // Null when the path names no loadable image.
    if (logo.isNull()) {
        m_form.PixmapLabel1->setPixmap(QPixmap());
        m_form.PixmapLabel1->setText(QCoreApplication::translate("Prefs", "No picture"));
        return;
    }
    // For example, 500×100 becomes 250×50 and 200×60 is shown as is. Smaller pictures are never
    // enlarged.
    if (logo.width() > 250 || logo.height() > 80)
        logo = logo.scaled(250, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_form.PixmapLabel1->setPixmap(logo);
}

void PrinterRoles::save()
{
    for (const RoleWidgets& role : m_roles) {
        const QStringList values = modes(role);
        for (int i = 0; i < 4; ++i) {
            // With no radio checked, as after an unknown stored mode, no mode is written and the
            // stored one stays.
            if (role.radios[i]->isChecked())
                SettingChange::text(role.group + K::PrinterMode, values.at(i));
        }
        if (role.preview)
            SettingChange::text(role.group + K::PrinterPreview,
                                role.preview->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
    SettingChange::text(K::PrintLogo, m_logoPath);
}
