#pragma once

#include <QString>

#include <functional>
#include <optional>

class BackupFile;
class QWidget;

// The main window's Backup command: the whole database but the sessions of
// logged-in users into a backup file (".qbk") of the user's choice, then
// the file handed to the backup media command. The file is written beside
// its destination and renamed into place only when it is complete, and is
// readable by its owner alone (it holds the users' codes).
class BackupRun
{
public:
    // `status` shows a text in the window's status bar.
    BackupRun(QWidget* window, std::function<void(const QString&)> status);

    // The whole command: the destination dialog, the file, the media step.
    void run();

    // The destination as it is written: ".qbk" added unless the path holds
    // it somewhere already.
    static QString withExtension(const QString& path);
    // Writes the file; false after a failure, which has been shown.
    bool writeFile(const QString& path);
    // Hands the written file to the media command, or says there is none.
    void writeToMedia(const QString& path);

private:
    void log(const QString& info, const QString& who = QString(), char status = '0');
    // One read of the whole database into `file`, from a snapshot of its
    // own: nullopt once written, else why not (for "Backup aborted, %1"),
    // with *brokeOff set when the engine broke the read off to end a
    // deadlock.
    std::optional<QString> readInto(BackupFile& file, bool* brokeOff);

    QWidget* m_window;
    std::function<void(const QString&)> m_status;
};
