#include "dayend/BackupFile.h"

#include <QFileInfo>
#include <QSaveFile>

BackupFile::BackupFile(const QString& path) : m_path(path) {}

BackupFile::~BackupFile()
{
    discard();
}

bool BackupFile::begin()
{
    discard();
    const QFileInfo destination(m_path);
    if (destination.exists() && !destination.isFile() && !destination.isDir()) {
        m_device = std::make_unique<QFile>(m_path);
        return m_device->open(QIODevice::WriteOnly);
    }
    auto file = std::make_unique<QSaveFile>(m_path);
    const bool opened = file->open(QIODevice::WriteOnly) &&
                        file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_device = std::move(file);
    return opened;
}

bool BackupFile::commit()
{
    if (!m_device->flush())
        return false;
    if (auto* file = qobject_cast<QSaveFile*>(m_device.get()))
        return file->commit();
    m_device->close();
    return m_device->error() == QFileDevice::NoError;
}

void BackupFile::discard()
{
    // A QSaveFile not committed removes what it wrote as it goes.
    if (auto* file = qobject_cast<QSaveFile*>(m_device.get()))
        file->cancelWriting();
    m_device.reset();
}

bool BackupFile::diskFull()
{
    if (!m_device)
        return false;
    // A failed write of a QSaveFile keeps no reason of its own ("Unknown
    // error"): the flush of what it still holds meets the disk's answer.
    if (m_device->isOpen() && m_device->error() != QFileDevice::ResourceError)
        m_device->flush();
    // Qt's word for a write the disk refused for want of room (ENOSPC).
    return m_device->error() == QFileDevice::ResourceError;
}

QString BackupFile::errorString() const
{
    return m_device ? m_device->errorString() : QString();
}
