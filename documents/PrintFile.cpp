#include "documents/PrintFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Far beyond any day's documents; only a folder that refuses every name
// gets this far.
constexpr int kLastNumber = 100000;

} // namespace

QString PrintFile::numbered(const QString& path, int number)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString name = info.completeBaseName() + QLatin1Char('-') + QString::number(number);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return info.dir().filePath(name);
}

bool PrintFile::openNext(const QString& path, QFile* file)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        file->setFileName(path);
        return file->open(QIODevice::WriteOnly);
    }
    for (int number = 1; number <= kLastNumber; ++number) {
        const QString name = number == 1 ? path : numbered(path, number);
        file->setFileName(name);
        // NewOnly: two tills printing to one folder never share a name.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(name)) {
            file->setFileName(path);
            return false; // the folder refuses the file, not a name taken
        }
    }
    file->setFileName(path);
    return false;
}
