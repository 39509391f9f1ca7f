#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Every key of the settings store in one table: its type, who writes it,
// who reads it, and the one default that every reader falls back on while
// the key is absent. Readers take their default from here (through
// Settings::text(), number(), flag() and decimal()), and the preferences
// dialog shows the same default for a key it finds absent, so an untouched
// key reads alike everywhere and saving it unchanged changes nothing.
//
// A few defaults depend on the machine or on another key (the install
// folder, the logo and backup command beneath it, the Semper terminal of
// the posting form in use); those entries compute theirs when asked.
//
// A family of keys ("/Personal/left/" followed by a user's name, the mail
// history "/Global/Email" followed by an index) is one entry, found by its
// prefix. Keys are matched without regard to letter case, as the store
// matches them.
class SettingsCatalogue
{
public:
    enum class Type
    {
        Text,
        Integer,
        YesNo,
        Decimal
    };

    struct Entry
    {
        QString key; // the whole key, or the prefix of a family
        Type type = Type::Text;
        QVariant fixedDefault;
        QVariant (*computedDefault)() = nullptr; // when the default is not fixed
        const char* writers = "";
        const char* readers = "";
        bool family = false;

        QVariant defaultValue() const;
    };

    static const QList<Entry>& entries();
    // The entry of a key, a family by its prefix; null for a key the
    // catalogue does not know.
    static const Entry* find(const QString& key);
    static bool knows(const QString& key) { return find(key) != nullptr; }

    // The default of a key, as its type. A key the catalogue does not know
    // (a fault of the caller, caught in debug builds) gives the empty text,
    // 0 or false.
    static QString defaultText(const QString& key);
    static int defaultNumber(const QString& key);
    static bool defaultFlag(const QString& key);
    static double defaultDecimal(const QString& key);

    // The terminal id a Semper posting sends while none is stored: the newer
    // posting form carries the separator of the field that follows.
    static QString semperTerminal(bool newVersion);
};
