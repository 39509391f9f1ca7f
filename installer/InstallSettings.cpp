#include "InstallSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString normalised(const QString& key)
{
    QString result = key;
    while (result.startsWith(QLatin1Char('/')))
        result.remove(0, 1);
    return result;
}

// Every spelling of the key in the file, in the store's own key order. The
// first is the one entry that both programs read and write.
QStringList spellingsOf(const QSettings& settings, const QString& key)
{
    const QString wanted = normalised(key);
    QStringList found;
    const QStringList keys = settings.allKeys();
    for (const QString& existing : keys) {
        if (existing.compare(wanted, Qt::CaseInsensitive) == 0)
            found << existing;
    }
    return found;
}

// Creates the file owner-only before QSettings writes the password into it.
void ensurePrivateFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(path, kOwnerOnly);
}

} // namespace

QString InstallSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Velkora/Brovanel.conf");
}

QString InstallSettings::readEntry(const QString& key, const QString& defaultValue)
{
    const QSettings settings(filePath(), QSettings::IniFormat);
    const QStringList spellings = spellingsOf(settings, key);
    if (spellings.isEmpty())
        return defaultValue;
    const QVariant value = settings.value(spellings.first());
    // An unquoted value with commas comes back from the INI reader as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool InstallSettings::writeEntry(const QString& key, const QString& value)
{
    const QString path = filePath();
    ensurePrivateFile(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        QStringList spellings = spellingsOf(settings, key);
        const QString target = spellings.isEmpty() ? normalised(key) : spellings.takeFirst();
        // Other spellings of the key go, so the file keeps one entry.
        for (const QString& other : std::as_const(spellings))
            settings.remove(other);
        settings.setValue(target, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(path, kOwnerOnly);
}

QString InstallSettings::installDir()
{
    QDir programDir(QCoreApplication::applicationDirPath());
    programDir.cdUp();
    return readEntry(QStringLiteral("/Global/InstallDir"), programDir.absolutePath());
}

QString InstallSettings::documentsFolder()
{
    // A dialog told to start in a folder that is not there starts in the
    // folder the program was started from: then the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString InstallSettings::defaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velkora/Brovanel.db");
}
