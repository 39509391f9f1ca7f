/*
 * Loads the settings of the SnapScan and Semper payment links into the preferences form and writes
 * back what the form changed. fill copies the stored flags, hosts, ids and Semper port into the
 * form and remembers the port as shown. save compares each group's tick with its stored flag, logs
 * and writes a switch, and hands the field values to SettingChange with a caption for the record.
 * fill must run before save so that m_shownPort holds the loaded port.
 */
#include "prefs/PaymentLinks.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "prefs/PrefsGui.h"
#include "prefs/SettingChange.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

namespace K = SettingsKeys;

} // namespace

void PaymentLinks::fill()
{
    m_form.groupBoxSnapScan->setChecked(settings->flag(K::SnapScanEnabled));
    m_form.snapScanServer->setText(settings->text(K::SnapScanHost));
    m_form.snapScanMerchantId->setText(settings->text(K::SnapScanMerchantId));
    m_form.groupBox27->setChecked(settings->flag(K::SemperEnabled));
    m_form.semperServer->setText(settings->text(K::SemperHost));
    m_form.semperPort->setValue(settings->number(K::SemperPort));
    // The spin box clamps a stored number to its range, so the shown value is remembered, not the
    // stored one; save writes the port only when the user moved it away from this value.
    m_shownPort = m_form.semperPort->value();
    m_form.semperTerm->setText(settings->text(K::SemperTerm));
    m_form.semperVers->setChecked(settings->flag(K::SemperNewVersion));
}

void PaymentLinks::recordSwitch(bool on, const char* enabled, const char* disabled)
{
    // Callers pass both texts marked with QT_TRANSLATE_NOOP; the one matching the new state is
    // translated only here, in the "Prefs" context.
    utility->logAction(QCoreApplication::translate("Prefs", on ? enabled : disabled), QString(),
                       utility->currentUser, '2');
}

void PaymentLinks::save()
{
    const bool snapScan = m_form.groupBoxSnapScan->isChecked();
    if (settings->flag(K::SnapScanEnabled) != snapScan) {
        recordSwitch(snapScan, QT_TRANSLATE_NOOP("Prefs", "Enabled SnapScan interface"),
                     QT_TRANSLATE_NOOP("Prefs", "Disabled SnapScan interface"));
        settings->writeEntry(K::SnapScanEnabled, snapScan);
    }
    // An unticked group keeps its stored host and merchant id as they were; only the switch itself
    // is written.
    if (snapScan) {
        SettingChange::text(K::SnapScanHost, m_form.snapScanServer->text().trimmed(),
                            QCoreApplication::translate("Prefs", "Changed SnapScan Server"));
        SettingChange::text(K::SnapScanMerchantId, m_form.snapScanMerchantId->text().trimmed(),
                            QCoreApplication::translate("Prefs", "Changed SnapScan Merchant Id"),
                            SettingChange::Record::ValuesHidden);
    }

    const bool semper = m_form.groupBox27->isChecked();
    if (settings->flag(K::SemperEnabled) != semper) {
        recordSwitch(semper, QT_TRANSLATE_NOOP("Prefs", "Enabled Semper interface"),
                     QT_TRANSLATE_NOOP("Prefs", "Disabled Semper interface"));
        settings->writeEntry(K::SemperEnabled, semper);
    }
    // With Semper off, its server, port, terminal id and version stay as stored.
    if (!semper)
        return;
    if (m_form.semperPort->value() != m_shownPort)
        SettingChange::number(K::SemperPort, m_form.semperPort->value(),
                              QCoreApplication::translate("Prefs", "Changed Semper port"));
    SettingChange::text(K::SemperHost, m_form.semperServer->text().trimmed(),
                        QCoreApplication::translate("Prefs", "Changed Semper Server"));
    // Unlike the server names, the terminal id is passed untrimmed.
    SettingChange::text(K::SemperTerm, m_form.semperTerm->text(),
                        QCoreApplication::translate("Prefs", "Changed Semper Terminal Id"),
                        SettingChange::Record::ValuesHidden);
    const bool newVersion = m_form.semperVers->isChecked();
    if (settings->flag(K::SemperNewVersion) != newVersion) {
        recordSwitch(newVersion, QT_TRANSLATE_NOOP("Prefs", "Enabled New Semper Version"),
                     QT_TRANSLATE_NOOP("Prefs", "Disabled New Semper Version"));
        settings->writeEntry(K::SemperNewVersion, newVersion);
    }
}
