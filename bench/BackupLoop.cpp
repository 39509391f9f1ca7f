/*
 * Drives a second till process that backs up the database over and over, while the benchmark acts
 * in this process and measures how its actions overlap those backups. The parent starts the child
 * with the folder in an environment variable. The child, entered through runIfStarted, writes
 * steady-clock-stamped BEGIN, END, FAILED and MESSAGE lines to loop.txt until a stop file appears.
 * The parent reads that log as it grows, waits for a backup to reach a chosen phase, records its
 * own calls through watched and compares the spans. start must come before any wait, and stop ends
 * the child and collects its last lines.
 */
#include "BackupLoop.h"

#include "BackupBench.h"
#include "BenchProcess.h"
#include "BenchTill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <chrono>

namespace {

// Both processes read the same steady clock, so their times compare.
qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value of this environment variable in the child is the folder; an empty value means the
// process is not the loop.
const char* const kFolderVariable = "BROVANEL_BACKUP_LOOP";

// The other till opens and logs in within seconds; a year's backup on a
// server can take minutes.
constexpr int kFirstBackupMs = 120000;
// How long stop waits for the child to finish the backup it is in.
constexpr int kLastBackupMs = 600000;

QString logName(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("loop.txt"));
}

QString stopName(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("stop"));
}

} // namespace

BackupLoop::BackupLoop(const TestDatabaseInfo& database, const QString& folder)
    : m_database(database), m_folder(folder), m_log(logName(folder))
{
}

BackupLoop::~BackupLoop()
{
    if (m_process.state() != QProcess::NotRunning)
        stop();
}

bool BackupLoop::start()
{
    // Stale stop and log files are removed, so the child does not stop at once and old lines are
    // not read back.
    QDir().mkpath(m_folder);
    QFile::remove(stopName(m_folder));
    QFile::remove(logName(m_folder));
    BenchProcess::start(&m_process, kFolderVariable, m_folder, m_database);
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("the backing-up till did not start: ") + m_process.errorString();
        return false;
    }
    if (waitForBackup())
        return true;
    m_process.kill(); // it may be stuck at its login
    m_process.waitForFinished();
    return false;
}

bool BackupLoop::waitForBackup(double phase)
{
    // Only a BEGIN stamped after this moment counts, so a backup already under way is not taken.
    const qint64 from = steadyNow();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        readLog();
        if (m_failed)
            return false;
        if (m_underWay >= from) {
            // Waits into the backup for phase times the median backup so far. With a median of 800
            // ms and phase 0.5 it returns 400 ms after BEGIN, sleeping in 100 µs steps to stay
            // precise.
            const qint64 at = m_underWay + qint64(phase * m_backups.median() * 1e6);
            while (steadyNow() < at)
                QThread::usleep(100);
            return true;
        }
        // Also the pause between two polls.
        if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(1)) {
            readLog();
            // An error the child logged before it ended is kept in place of the exit-code message.
            if (m_error.isEmpty())
                m_error = QStringLiteral("the backing-up till ended with %1").arg(m_process.exitCode());
            return false;
        }
        if (waited.elapsed() > kFirstBackupMs) {
            m_error = QStringLiteral("no backup began");
            return false;
        }
    }
}

std::function<void()> BackupLoop::watched(const QString& key, std::function<void()> act)
{
    // Each call appends its begin and end under key, in the same nanosecond units as the backup
    // spans.
    return [this, key, act = std::move(act)] {
        const qint64 begin = steadyNow();
        act();
        const qint64 end = steadyNow();
        m_calls[key] << Span{begin, end};
    };
}

bool BackupLoop::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return !m_failed;
    QFile stop(stopName(m_folder));
    // An empty file is the signal. The child checks for it only between backups, so the current
    // backup finishes first.
    stop.open(QIODevice::WriteOnly);
    stop.close();
    if (!m_process.waitForFinished(kLastBackupMs)) {
        m_process.kill();
        m_process.waitForFinished();
        m_error = QStringLiteral("the backing-up till did not stop");
        m_failed = true;
    }
    // Collects the END and MESSAGE lines written during shutdown.
    readLog();
    return !m_failed && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

qint64 BackupLoop::fileBytes() const
{
    return QFileInfo(QDir(m_folder).filePath(QStringLiteral("year.qbk"))).size();
}

int BackupLoop::calls(const QString& key) const
{
    // The first recorded call under a key is left out, so two calls give 1 and none gives 0;
    // callsInside skips it the same way.
    return std::max(0, int(m_calls.value(key).size()) - 1);
}

int BackupLoop::callsInside(const QString& key) const
{
    const QList<Span> spans = m_calls.value(key).mid(1);
    int inside = 0;
    for (const Span& call : spans) {
        for (const Span& backup : m_backupSpans) {
            // A call counts only when it lies wholly within one backup's span; a call that crosses
            // a span's edge does not.
            if (backup.begin <= call.begin && call.end <= backup.end) {
                ++inside;
                break;
            }
        }
    }
    return inside;
}

void BackupLoop::readLog()
{
    if (!m_log.isOpen() && !m_log.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return; // not written yet
    // Bytes after the last newline stay in m_partial until the rest of their line arrives.
    m_partial += m_log.readAll();
    for (qsizetype newline = m_partial.indexOf('\n'); newline >= 0; newline = m_partial.indexOf('\n')) {
        take(QString::fromUtf8(m_partial.left(newline)));
        m_partial.remove(0, newline + 1);
    }
}

void BackupLoop::take(const QString& line)
{
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    if (word == QLatin1String("BEGIN")) {
        // m_underWay holds the open backup's start; END and FAILED reset it to 0, so waitForBackup
        // then sees no backup under way.
        m_underWay = rest.toLongLong();
    } else if (word == QLatin1String("END")) {
        // In an END line, the first field is the end stamp and the second is the backup's
        // milliseconds; the span starts at the last BEGIN.
        m_backupSpans << Span{m_underWay, rest.section(QLatin1Char(' '), 0, 0).toLongLong()};
        m_backups.add(rest.section(QLatin1Char(' '), 1, 1).toDouble());
        m_underWay = 0;
    } else if (word == QLatin1String("FAILED")) {
        m_failed = true;
        m_error = rest;
        m_underWay = 0;
    } else if (word == QLatin1String("MESSAGE")) {
        m_messages << rest;
    }
}

std::optional<int> BackupLoop::runIfStarted()
{
    const QString folder = BenchProcess::folder(kFolderVariable);
    if (folder.isEmpty())
        return std::nullopt;
    return runLoop(BenchProcess::database(), folder);
}

int BackupLoop::runLoop(const TestDatabaseInfo& database, const QString& folder)
{
    QFile log(logName(folder));
    // Exit codes: 2 when the log cannot be opened, 3 when the till does not open, 4 after a failed
    // backup, and 0 after a stop.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    const auto write = [&log](const QString& line) {
        // Newlines are flattened to spaces, so each record stays on one line for readLog.
        log.write(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n');
    };
    BenchTill till(database, 1); // the timed till logs in as the first waiter
    if (!till.open()) {
        write(QStringLiteral("FAILED the backing-up till did not open: ") + till.error());
        return 3;
    }
    write(QStringLiteral("READY"));
    BackupBench backup(database, folder);
    int result = 0;
    // The stop file is checked only between backups.
    while (!QFile::exists(stopName(folder))) {
        write(QStringLiteral("BEGIN %1").arg(steadyNow()));
        const double ms = backup.backup(till.window());
        // Stamped right after backup returns, so the span covers the whole call and not only the
        // part that backup timed.
        const qint64 end = steadyNow();
        if (ms < 0) {
            write(QStringLiteral("FAILED ") + backup.error());
            result = 4;
            break;
        }
        write(QStringLiteral("END %1 %2").arg(end).arg(ms, 0, 'f', 3));
        QCoreApplication::processEvents(); // the till's upkeep, as between any two commands
    }
    // The till's collected messages are logged only once, at the end, before the till closes.
    const QStringList messages = till.messages();
    for (const QString& message : messages)
        write(QStringLiteral("MESSAGE ") + message);
    till.close();
    return result;
}
