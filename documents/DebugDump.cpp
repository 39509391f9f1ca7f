#include "documents/DebugDump.h"

#include <QFileInfo>
#include <QSaveFile>

bool DebugDump::write(const QString& path, const QByteArray& data)
{
    // QSaveFile would write through a link to its target: refuse links.
    if (QFileInfo(path).isSymLink())
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
