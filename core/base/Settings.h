#pragma once

#include <QHash>
#include <QSettings>
#include <QString>
#include <QVariant>

// The one settings store of the till: a user-scope INI file
// (~/.config/Velkora/Brovanel.conf). Keys such as "/Global/DBDriver" match
// without regard to letter case, so "/Global/Semper/Port" and
// "/Global/Semper/port" name one entry: where the file spells a key in
// several ways, the first spelling in the store's key order is the entry,
// as for the installer, and a write leaves only that one. The file holds
// the database password and is kept with mode 0600.
class Settings
{
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads return the caller's default when the key is absent or its value
    // cannot be read as the asked type. A read never creates a key.
    QString readEntry(const QString& key, const QString& defaultValue = QString()) const;
    int readNumEntry(const QString& key, int defaultValue = 0) const;
    bool readBoolEntry(const QString& key, bool defaultValue = false) const;
    double readDoubleEntry(const QString& key, double defaultValue = 0.0) const;
    bool hasEntry(const QString& key) const;

    // Reads with the key's one default from SettingsCatalogue; the key must
    // be catalogued with that type.
    QString text(const QString& key) const;
    int number(const QString& key) const;
    bool flag(const QString& key) const;
    double decimal(const QString& key) const;

    void writeEntry(const QString& key, const QString& value);
    void writeEntry(const QString& key, const char* value);
    void writeEntry(const QString& key, int value);
    void writeEntry(const QString& key, bool value);
    void writeEntry(const QString& key, double value);

    // Every entry as it stands, to be put back when a save that writes
    // several entries fails half-way.
    using Snapshot = QHash<QString, QVariant>;
    Snapshot snapshot() const;
    // The store as it was at `snapshot`: entries written since get their
    // values back, entries added since go.
    void restore(const Snapshot& snapshot);

    // Writes pending changes to the file (also done by the destructor).
    void sync();
    QString fileName() const;

private:
    // Fills m_keysByFolded from the store's keys.
    void indexKeys();
    QString storedKey(const QString& key) const;
    void store(const QString& key, const QString& text);
    void protectFile();

    QSettings m_store;
    QHash<QString, QString> m_keysByFolded; // folded key -> key as stored
};
