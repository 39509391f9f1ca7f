#pragma once

#include <QString>

// Writes one setting of the preferences when its value differs from what
// the key's readers see now (the stored value, or the catalogued default
// while none is stored): an unchanged value is not written, so a default
// stays a default. With an action text the change is recorded first; a
// secret's record says that it changed, never its values.
class SettingChange
{
public:
    enum class Record
    {
        None,
        Values,      // "Old:'..' New:'..'"
        ValuesHidden // a secret: the values stay out of the log
    };

    static bool text(const QString& key, const QString& value, const QString& action = QString(),
                     Record record = Record::Values);
    static bool number(const QString& key, int value, const QString& action = QString());
    static bool flag(const QString& key, bool value);
    static bool decimal(const QString& key, double value);
};
