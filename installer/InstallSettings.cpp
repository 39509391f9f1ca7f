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

// The key as it is already spelled in the file, or the given spelling.
QString storedSpelling(const QSettings& settings, const QString& key)
{
    const QString wanted = normalised(key);
    const QStringList keys = settings.allKeys();
    for (const QString& existing : keys) {
        if (existing.compare(wanted, Qt::CaseInsensitive) == 0)
            return existing;
    }
    return wanted;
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
    const QVariant value = settings.value(storedSpelling(settings, key));
    return value.isValid() ? value.toString() : defaultValue;
}

bool InstallSettings::writeEntry(const QString& key, const QString& value)
{
    const QString path = filePath();
    ensurePrivateFile(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(storedSpelling(settings, key), value);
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

QString InstallSettings::defaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velkora/Brovanel.db");
}
