#include "documents/DebugDump.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

bool DebugDump::write(const QString& path, const QByteArray& data)
{
    // A private file (made new, owner-only) beside the path, renamed over
    // it when whole: the rename replaces whatever stands at the path, a
    // link included, and never writes through it.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(data) != data.size() || !file.flush())
        return false;
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}
