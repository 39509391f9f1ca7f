#pragma once

#include "TestDatabase.h"
#include "Timing.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Backups taken one after the other by a second till on the same database,
// in a process of its own (this program started again), while this process
// times its own till's actions. The other till writes what it does to
// loop.txt in its folder, one line each:
//   READY                 the till is open and logged in
//   BEGIN <ns>            a backup starts (steady clock)
//   END <ns> <ms>         it ended, written in <ms>
//   FAILED <reason>       the till did not open or a backup failed; the loop ends
//   MESSAGE <text>        a box the till showed
// and stops after the backup under way once the file "stop" appears there.
class BackupLoop
{
public:
    BackupLoop(const TestDatabaseInfo& database, const QString& folder);
    ~BackupLoop();
    BackupLoop(const BackupLoop&) = delete;
    BackupLoop& operator=(const BackupLoop&) = delete;

    // Starts the other till and waits for its first backup to begin.
    bool start();
    // Waits for the next backup to begin, then for `phase` (0 to 1) of the
    // backups' median time so far: the runs of an action spread over a
    // backup's course meet each of its steps. False when the loop has ended.
    bool waitForBackup(double phase = 0.0);
    // `act`, keeping the start and end of each call under `key`.
    std::function<void()> watched(const QString& key, std::function<void()> act);
    // Tells the other till to stop and waits for its last backup to end.
    bool stop();

    // The backups that ended, and the size of the last one's file.
    const Timing& backups() const { return m_backups; }
    qint64 fileBytes() const;
    // Of the calls under `key` but the first (Timing's uncounted run), how
    // many began and ended within one backup, and how many there were.
    int callsInside(const QString& key) const;
    int calls(const QString& key) const;
    QStringList messages() const { return m_messages; }
    QString error() const { return m_error; }

    // The start of the other till's process: runs its loop and gives its
    // exit code; nothing when this process is not that till.
    static std::optional<int> runIfStarted();

private:
    struct Span
    {
        qint64 begin = 0;
        qint64 end = 0;
    };

    static int runLoop(const TestDatabaseInfo& database, const QString& folder);
    // Reads the lines the other till wrote since the last call.
    void readLog();
    void take(const QString& line);

    TestDatabaseInfo m_database;
    QString m_folder;
    QProcess m_process;
    QFile m_log;
    QByteArray m_partial;
    qint64 m_underWay = 0; // the begin of the backup under way
    QList<Span> m_backupSpans;
    QHash<QString, QList<Span>> m_calls;
    Timing m_backups;
    QStringList m_messages;
    QString m_error;
    bool m_failed = false;
};
