#pragma once

#include <QString>

#include <memory>

class QFileDevice;

// The backup file as it is written. A file is written beside its
// destination and renamed into place only when it is complete, readable by
// its owner alone (it holds the users' codes). A destination that is no
// file (a tape, a pipe, a device) is written in place: a rename would put
// a file where the device was.
class BackupFile
{
public:
    explicit BackupFile(const QString& path);
    ~BackupFile();
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    // Begins the file anew, dropping what was written before; false when it
    // cannot be created.
    bool begin();
    QFileDevice* device() const { return m_device.get(); }
    const QString& path() const { return m_path; }
    // Puts the complete file in place; false after a failure.
    bool commit();
    // Drops what was written: nothing is left that looks like a backup.
    void discard();

    // After a failed write or commit: whether the disk refused it for want
    // of room, and the reason the device gives.
    bool diskFull();
    QString errorString() const;

private:
    QString m_path;
    std::unique_ptr<QFileDevice> m_device;
};
