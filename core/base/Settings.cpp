/*
 * Wraps a native-format, user-scope QSettings store with key lookup that ignores letter case.
 * indexKeys() maps each case-folded key to its stored spelling. Every read and write goes through
 * storedKey() to reach that spelling, and store() also removes the key's other spellings.
 * protectFile() gives the file owner-only rights before the store first writes it and again after
 * each sync. snapshot() and restore() copy all entries so that a failed save can be rolled back,
 * and restore() rebuilds the index afterwards.
 */
#include "core/base/Settings.h"

#include "core/base/SettingsCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// A key with or without leading slashes yields the same text, so "/Global/DBDriver" and
// "Global/DBDriver" reach the same index entry.
QString normalisedKey(const QString& key)
{
    QString k = key;
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    return k;
}

QString foldedKey(const QString& key)
{
    return normalisedKey(key).toCaseFolded();
}

} // namespace

Settings::Settings()
    : m_store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
              QStringLiteral("Brovanel"))
{
    // The file is created with owner-only rights before the index reads the store's keys.
    protectFile();
    indexKeys();
}

void Settings::indexKeys()
{
    // Where the file spells a key in several ways, the first spelling in the
    // store's key order is the entry, as the installer reads it too.
    m_keysByFolded.clear();
    const QStringList keys = m_store.allKeys();
    for (const QString& k : keys) {
        // The contains() check keeps the first spelling; a plain insert would let the last one
        // win.
        if (!m_keysByFolded.contains(k.toCaseFolded()))
            m_keysByFolded.insert(k.toCaseFolded(), k);
    }
}

Settings::~Settings()
{
    // Also re-applies the owner-only rights through sync().
    sync();
}

QString Settings::storedKey(const QString& key) const
{
    // Empty when the folded key is not indexed; every reader treats that as an absent key.
    return m_keysByFolded.value(foldedKey(key));
}

bool Settings::hasEntry(const QString& key) const
{
    return !storedKey(key).isEmpty();
}

QString Settings::readEntry(const QString& key, const QString& defaultValue) const
{
    const QString k = storedKey(key);
    if (k.isEmpty())
        return defaultValue;
    const QVariant v = m_store.value(k);
    // A hand-written "27,64" comes back from the INI reader as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    // A value that cannot become text gives the default.
    if (!v.canConvert<QString>())
        return defaultValue;
    // A stored empty text is a value of its own, not the default.
    const QString text = v.toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

int Settings::readNumEntry(const QString& key, int defaultValue) const
{
    const QString k = storedKey(key);
    if (k.isEmpty())
        return defaultValue;
    bool ok = false;
    // Trimmed first, so " 25 " reads as 25; "25abc" or an empty value fails and gives the default.
    const int value = m_store.value(k).toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool Settings::readBoolEntry(const QString& key, bool defaultValue) const
{
    const QString k = storedKey(key);
    if (k.isEmpty())
        return defaultValue;
    const QString text = m_store.value(k).toString().trimmed().toLower();
    // The comparison ignores case after toLower(), so "Yes" and "ON" are true; any other text,
    // such as "2", gives the default.
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes") ||
        text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no") ||
        text == QLatin1String("off"))
        return false;
    return defaultValue;
}

double Settings::readDoubleEntry(const QString& key, double defaultValue) const
{
    const QString k = storedKey(key);
    if (k.isEmpty())
        return defaultValue;
    bool ok = false;
    // Parsed in the C locale whatever the till's locale is: "0.6" reads as 0.6, while "0,6" fails
    // and gives the default.
    const double value = QLocale::c().toDouble(m_store.value(k).toString().trimmed(), &ok);
    return ok ? value : defaultValue;
}

QString Settings::text(const QString& key) const
{
    // The catalogue supplies the default, and a computed default is worked out again on each read.
    return readEntry(key, SettingsCatalogue::defaultText(key));
}

int Settings::number(const QString& key) const
{
    return readNumEntry(key, SettingsCatalogue::defaultNumber(key));
}

bool Settings::flag(const QString& key) const
{
    return readBoolEntry(key, SettingsCatalogue::defaultFlag(key));
}

double Settings::decimal(const QString& key) const
{
    return readDoubleEntry(key, SettingsCatalogue::defaultDecimal(key));
}

void Settings::store(const QString& key, const QString& text)
{
    QString k = storedKey(key);
    if (k.isEmpty()) {
        // A new key is stored without leading slashes and indexed at once, so reads find it before
        // the index is next rebuilt.
        k = normalisedKey(key);
        m_keysByFolded.insert(k.toCaseFolded(), k);
    }
    // Other spellings of the key go, so the file keeps one entry.
    const QStringList keys = m_store.allKeys();
    for (const QString& other : keys) {
        if (other != k && other.compare(k, Qt::CaseInsensitive) == 0)
            m_store.remove(other);
    }
    m_store.setValue(k, text);
}

void Settings::writeEntry(const QString& key, const QString& value)
{
    // A null text is stored as an empty one, which readEntry() then returns instead of the
    // caller's default.
    store(key, value.isNull() ? QString(QLatin1String("")) : value);
}

void Settings::writeEntry(const QString& key, const char* value)
{
    store(key, QString::fromUtf8(value));
}

void Settings::writeEntry(const QString& key, int value)
{
    store(key, QString::number(value));
}

void Settings::writeEntry(const QString& key, bool value)
{
    // readBoolEntry() reads "true" and "false" back.
    store(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Settings::writeEntry(const QString& key, double value)
{
    // The shortest C-locale form round-trips: 0.6 is stored as "0.6" and readDoubleEntry() reads
    // back the same double.
    store(key, QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest));
}

Settings::Snapshot Settings::snapshot() const
{
    Snapshot entries;
    const QStringList keys = m_store.allKeys();
    // Keys keep the store's own spelling, so restore() compares and removes exactly those
    // spellings.
    for (const QString& k : keys)
        entries.insert(k, m_store.value(k));
    return entries;
}

void Settings::restore(const Snapshot& snapshot)
{
    const QStringList keys = m_store.allKeys();
    for (const QString& k : keys) {
        if (!snapshot.contains(k))
            m_store.remove(k);
    }
    for (auto entry = snapshot.cbegin(); entry != snapshot.cend(); ++entry) {
        // Only values that differ are written again; entries removed since the snapshot are
        // written back here.
        if (m_store.value(entry.key()) != entry.value())
            m_store.setValue(entry.key(), entry.value());
    }
    // Writes and removals change which spellings exist; without a rebuild storedKey() could return
    // a spelling that is gone.
    indexKeys();
}

void Settings::sync()
{
    m_store.sync();
    // Runs after the store's sync, which may have rewritten the file.
    protectFile();
}

QString Settings::fileName() const
{
    return m_store.fileName();
}

void Settings::protectFile()
{
    // Create the file ourselves with owner-only rights before the store
    // writes into it; the store's atomic rewrite keeps those rights.
    const QString path = m_store.fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists()) {
        // If the file cannot be created, no rights are set here and the store later creates the
        // file with default rights.
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    if (file.exists())
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
