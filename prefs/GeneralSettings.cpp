/*
 * Maps the general page's check boxes and spin boxes to settings keys through the m_switches and
 * m_sizes tables. fillMail and fillPreviews load the values and record in m_shown what each spin
 * box showed. saveMail and savePreviews write a spin box only when its value differs from that
 * record, so the fills must run before the saves. Text and flag values go to SettingChange on
 * every save, and check validates the mail fields before any of it.
 */
#include "prefs/GeneralSettings.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "documents/Smtp.h"
#include "prefs/PrefsGui.h"
#include "prefs/SettingChange.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>

namespace {

namespace K = SettingsKeys;

} // namespace

GeneralSettings::GeneralSettings(PrefsGui& form)
    : m_form(form), m_switches{{form.checkBox37_2, K::QtyCheck},
                               {form.checkBox40, K::TakeOutChange},
                               {form.checkBox42, K::FullScreen},
                               {form.checkBox43, K::LogActions},
                               {form.checkBox45, K::PrintReceipt}},
      m_sizes{{form.spinBox3, K::PreviewFontSize}, {form.spinBox4, K::PreviewWidth},
              {form.spinBox5, K::PreviewHeight},   {form.spinBox3_2, K::RichTextFontSize},
              {form.spinBox4_2, K::RichTextWidth}, {form.spinBox5_2, K::RichTextHeight},
              {form.spinBox9, K::RichTextZoom},    {form.spinBox10, K::RichTextLines}}
{
}

void GeneralSettings::show(const Size& size)
{
    size.box->setValue(settings->number(size.key));
    // The value recorded is the one after setValue has clamped it: stored 200 in a box limited to
    // 100 records 100, so an untouched box counts as unchanged.
    m_shown.insert(size.box, size.box->value());
}

bool GeneralSettings::changed(const QSpinBox* box) const
{
    // A box that was never shown compares against 0.
    return box->value() != m_shown.value(box);
}

void GeneralSettings::fillMail()
{
    m_form.SmtpServer->setText(settings->text(K::SmtpServer));
    // The port goes through show so that it, too, is written only when changed.
    show({m_form.SmtpPort, K::SmtpPort});
    m_form.EmailAddress->setText(settings->text(K::FromEmail));
    for (const Switch& s : m_switches)
        s.box->setChecked(settings->flag(s.key));
    m_form.BackupEdit->setText(settings->text(K::BackupCmd));
}

void GeneralSettings::fillPreviews()
{
    for (const Size& size : m_sizes)
        show(size);
}

std::optional<FieldRefusal> GeneralSettings::check() const
{
    const QString address = m_form.EmailAddress->text().trimmed();
    // An empty address is accepted.
    if (!address.isEmpty() && !Smtp::isAcceptableAddress(address))
        return FieldRefusal{
            m_form.EmailAddress,
            QCoreApplication::translate("Prefs", "\"%1\" cannot be used as the sender's mail address.")
                .arg(address)};
    // Trimmed first, so only blanks inside the name are refused.
    if (m_form.SmtpServer->text().trimmed().contains(QLatin1Char(' ')))
        return FieldRefusal{m_form.SmtpServer,
                            QCoreApplication::translate("Prefs", "A mail server's name has no blanks.")};
    return std::nullopt;
}

void GeneralSettings::saveMail()
{
    // Every switch and text goes to SettingChange on each save, the text ones with the action text
    // of their change record.
    for (const Switch& s : m_switches)
        SettingChange::flag(s.key, s.box->isChecked());
    SettingChange::text(K::SmtpServer, m_form.SmtpServer->text().trimmed(),
                        QCoreApplication::translate("Prefs", "Changed SMTP Server"));
    // The port is passed on only when it differs from what fillMail showed.
    if (changed(m_form.SmtpPort))
        SettingChange::number(K::SmtpPort, m_form.SmtpPort->value(),
                              QCoreApplication::translate("Prefs", "Changed SMTP Port"));
    SettingChange::text(K::FromEmail, m_form.EmailAddress->text().trimmed(),
                        QCoreApplication::translate("Prefs", "Changed Email Address"));
    SettingChange::text(K::BackupCmd, m_form.BackupEdit->text(),
                        QCoreApplication::translate("Prefs", "Changed Backup Media App"));
}

void GeneralSettings::savePreviews()
{
    for (const Size& size : m_sizes) {
        // Only sizes whose box differs from what fillPreviews showed are passed on.
        if (changed(size.box))
            SettingChange::number(size.key, size.box->value());
    }
}
