/*
 * Runs an external command taken from a setting on a given path, with its standard streams tied to
 * the null device, while a progress pass lets the user cancel. commandLine splits the setting the
 * way QProcess splits a command and appends the path as the last argument. isInstalled looks for
 * the setting's program on the search path, or checks it as an executable file when it contains a
 * slash.
 */
#include "dayend/MediaCommand.h"

#include "core/widgets/LongPass.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList MediaCommand::commandLine(const QString& setting, const QString& path)
{
    QStringList parts = QProcess::splitCommand(setting);
    parts << path;
    return parts;
}

bool MediaCommand::isInstalled(const QString& setting)
{
    const QStringList parts = QProcess::splitCommand(setting);
    if (parts.isEmpty() || parts.first().isEmpty())
        return false;
    const QString& program = parts.first();
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable();
}

MediaCommand::Result MediaCommand::run(const QString& setting, const QString& path, QWidget* parent)
{
    Result result;
    QStringList parts = commandLine(setting, path);
    const QString program = parts.takeFirst();
    // An empty program returns the default Result without starting anything.
    if (program.isEmpty())
        return result;

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, parts);
    // A failure to start stores QProcess's error text in reason.
    if (!process.waitForStarted()) {
        result.reason = process.errorString();
        return result;
    }

    LongPass pass(parent, QCoreApplication::translate("Sales", "Brovanel Backup"),
                  QCoreApplication::translate("Sales", "Writing Backup to media ..."), 0, true);
    // Polls every 100 ms. A cancelled pass kills the process and waits for it to end before
    // reporting Cancelled.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (pass.isRunning() && !pass.step(0)) {
            process.kill();
            process.waitForFinished();
            result.outcome = Outcome::Cancelled;
            return result;
        }
    }
    // Only a normal exit with code 0 counts as Done; a crash or a nonzero code is Failed.
    const bool done = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.outcome = done ? Outcome::Done : Outcome::Failed;
    return result;
}
