/*
 * Compares each new value with what the settings object reads for the key, writes only a
 * difference, and returns whether it wrote. text and number can record the change before the
 * write; flag and decimal never record.
 */
#include "prefs/SettingChange.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "prefs/ChangeRecord.h"
#include "till/Utility.h"

#include <QCoreApplication>

bool SettingChange::text(const QString& key, const QString& value, const QString& action, Record record)
{
    const QString stored = settings->text(key);
    if (stored == value)
        return false;
    // With Values the old and new texts go to the change record; with ValuesHidden the action is
    // logged with a fixed note instead; Record::None or an empty action writes without any record.
    if (!action.isEmpty() && record == Record::Values)
        ChangeRecord::write(action, stored, value);
    else if (!action.isEmpty() && record == Record::ValuesHidden)
        utility->logAction(action, QCoreApplication::translate("Prefs", "Changed, not shown"),
                           utility->currentUser, '2');
    settings->writeEntry(key, value);
    return true;
}

bool SettingChange::number(const QString& key, int value, const QString& action)
{
    const int stored = settings->number(key);
    if (stored == value)
        return false;
    if (!action.isEmpty())
        ChangeRecord::write(action, QString::number(stored), QString::number(value));
    settings->writeEntry(key, value);
    return true;
}

bool SettingChange::flag(const QString& key, bool value)
{
    if (settings->flag(key) == value)
        return false;
    settings->writeEntry(key, value);
    return true;
}

bool SettingChange::decimal(const QString& key, double value)
{
    // The 1.0 offset keeps qFuzzyCompare usable near zero, where its relative tolerance would
    // vanish: 0.0 against 1e-15 counts as unchanged.
    if (qFuzzyCompare(1.0 + settings->decimal(key), 1.0 + value))
        return false;
    settings->writeEntry(key, value);
    return true;
}
