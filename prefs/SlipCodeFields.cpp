/*
 * Pairs each slip control code with its 80- and 40-column line edits and settings keys, fills them
 * from the settings, checks edited ones and writes them back. fill must run before check, since
 * check compares each edit with the text fill remembered in m_loaded and validates only edits that
 * differ. A stored value that is not a byte list therefore passes unless it was changed. The two
 * bit-image combo boxes are filled and saved alongside the code lists.
 */
#include "prefs/SlipCodeFields.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "prefs/PrefsGui.h"
#include "prefs/SettingChange.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The most comma-separated values a code list may hold; the refusal text in check states the same
// 31.
constexpr int MaxBytes = 31;

} // namespace

SlipCodeFields::SlipCodeFields(PrefsGui& form) : m_form(form)
{
    // One table row describes a code once for both printer widths; the constructor expands it into
    // two Field entries.
    struct Row
    {
        const char* name;
        const char* caption;
        QLineEdit* slip80;
        QLineEdit* slip40;
        const char* record80;
        // Null change texts mean the code is saved without a change record; only the bold and
        // emphasis rows give one.
        const char* record40;
    };
    PrefsGui& f = form;
    const Row rows[] = {
        {"BOLD", QT_TRANSLATE_NOOP("Prefs", "Bold on"), f.boldEdit, f.boldEdit_2,
         QT_TRANSLATE_NOOP("Prefs", "Changed slip printer Bold codes"),
         QT_TRANSLATE_NOOP("Prefs", "Changed slip40 printer Bold codes")},
        {"BOLDOFF", QT_TRANSLATE_NOOP("Prefs", "Bold off"), f.boldOffEdit, f.boldOffEdit_2,
         QT_TRANSLATE_NOOP("Prefs", "Changed slip printer BoldOff codes"),
         QT_TRANSLATE_NOOP("Prefs", "Changed slip40 printer BoldOff codes")},
        {"EMP", QT_TRANSLATE_NOOP("Prefs", "Emphasis on"), f.empEdit, f.empEdit_2,
         QT_TRANSLATE_NOOP("Prefs", "Changed slip printer Emp. codes"),
         QT_TRANSLATE_NOOP("Prefs", "Changed slip40 printer Emp. codes")},
        {"EMPOFF", QT_TRANSLATE_NOOP("Prefs", "Emphasis off"), f.empOffEdit, f.empOffEdit_2,
         QT_TRANSLATE_NOOP("Prefs", "Changed slip printer Emp. Off codes"),
         QT_TRANSLATE_NOOP("Prefs", "Changed slip40 printer Emp. Off codes")},
        {"INIT", QT_TRANSLATE_NOOP("Prefs", "Printer Init"), f.printerInitEdit, f.printerInitEdit_2, nullptr,
         nullptr},
        {"EOP", QT_TRANSLATE_NOOP("Prefs", "End of page"), f.endOfPageEdit, f.endOfPageEdit_2, nullptr,
         nullptr},
        {"DOUBLE", QT_TRANSLATE_NOOP("Prefs", "Double size on"), f.doubleEdit, f.doubleEdit_2, nullptr,
         nullptr},
        {"DOUBLEOFF", QT_TRANSLATE_NOOP("Prefs", "Double size off"), f.doubleOffEdit, f.doubleOffEdit_2,
         nullptr, nullptr},
        {"KICK", QT_TRANSLATE_NOOP("Prefs", "Cash Draw"), f.lineEdit97, f.lineEdit96, nullptr, nullptr},
        {"CUT", QT_TRANSLATE_NOOP("Prefs", "Paper Cut"), f.lineEdit69, f.lineEdit67, nullptr, nullptr},
        {"LOGO", QT_TRANSLATE_NOOP("Prefs", "Logo (NV)"), f.lineEdit70, f.lineEdit68, nullptr, nullptr},
    };
    // The 80 columns first, as the codes have always been saved.
    for (const Row& row : rows)
        m_fields.append({QString(SettingsKeys::SlipCodesGroup) + QLatin1String(row.name), row.slip80,
                         QCoreApplication::translate("Prefs", "Slip80 Codes") + QStringLiteral(": ") +
                             QCoreApplication::translate("Prefs", row.caption),
                         row.record80});
    // The 40-column fields follow all the 80-column ones, so m_fields holds 22 entries and check
    // reports a bad 80-column field before any 40-column one.
    for (const Row& row : rows)
        m_fields.append({QString(SettingsKeys::Slip40CodesGroup) + QLatin1String(row.name), row.slip40,
                         QCoreApplication::translate("Prefs", "Slip40 Codes") + QStringLiteral(": ") +
                             QCoreApplication::translate("Prefs", row.caption),
                         row.record40});
}

bool SlipCodeFields::isByteList(const QString& text)
{
    // An empty or blank text is accepted and means no code.
    if (text.trimmed().isEmpty())
        return true;
    // "27,69" gives 2 values; "27,,69" or a trailing comma yields an empty value whose toInt
    // fails, so the text is refused.
    const QStringList values = text.split(QLatin1Char(','));
    if (values.size() > MaxBytes)
        return false;
    for (const QString& value : values) {
        bool ok = false;
        // Each value is trimmed first, so "27, 69" passes; 256 or -1 is refused by the range
        // check.
        const int byte = value.trimmed().toInt(&ok);
        if (!ok || byte < 0 || byte > 255)
            return false;
    }
    return true;
}

void SlipCodeFields::fill()
{
    for (const Field& field : m_fields) {
        const QString stored = settings->text(field.key);
        field.edit->setText(stored);
        // The text is remembered as loaded, keyed by its edit, so check can tell an untouched
        // value from an edited one.
        m_loaded.insert(field.edit, stored);
    }
    fillBitImage(m_form.comboBox10, QString(SettingsKeys::SlipCodesGroup) + QStringLiteral("BitImage"));
    fillBitImage(m_form.comboBox9, QString(SettingsKeys::Slip40CodesGroup) + QStringLiteral("BitImage"));
}

// The form offers the one command the printers know; another stored value
// is shown beside it, as it is, and kept unless the command is chosen.
void SlipCodeFields::fillBitImage(QComboBox* box, const QString& key)
{
    const QString stored = settings->text(key);
    // Every item after the first is dropped, so repeated fills do not pile up earlier stored
    // values.
    while (box->count() > 1)
        box->removeItem(1);
    // Matched by data; a stored value that no item carries is added with itself as both text and
    // data.
    int index = box->findData(stored);
    if (index < 0) {
        box->addItem(stored, stored);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

QString SlipCodeFields::bitImageCode(const QComboBox* box)
{
    // The data, not the shown text, is stored, so a translated caption never reaches the settings.
    return box->currentData().toString();
}

std::optional<FieldRefusal> SlipCodeFields::check() const
{
    for (const Field& field : m_fields) {
        const QString text = field.edit->text();
        // Unchanged texts are never validated; saving one back finds it equal in SettingChange and
        // writes nothing.
        if (text != m_loaded.value(field.edit) && !isByteList(text))
            return FieldRefusal{field.edit,
                                QCoreApplication::translate(
                                    "Prefs", "%1: \"%2\" is not a list of at most 31 byte values from 0 to "
                                             "255, separated by commas, such as 27,69.")
                                    .arg(field.caption, text)};
    }
    return std::nullopt;
}

void SlipCodeFields::save()
{
    // SettingChange writes only texts that differ from the stored ones; the record text is
    // translated at save time.
    for (const Field& field : m_fields)
        SettingChange::text(field.key, field.edit->text(),
                            field.record ? QCoreApplication::translate("Prefs", field.record) : QString());
    SettingChange::text(QString(SettingsKeys::SlipCodesGroup) + QStringLiteral("BitImage"),
                        bitImageCode(m_form.comboBox10));
    SettingChange::text(QString(SettingsKeys::Slip40CodesGroup) + QStringLiteral("BitImage"),
                        bitImageCode(m_form.comboBox9));
}
