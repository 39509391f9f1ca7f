#include "dayend/BackupRun.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/SqlDialect.h"
#include "core/widgets/LongPass.h"
#include "dayend/BackupFile.h"
#include "dayend/BackupWriter.h"
#include "dayend/MediaCommand.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Sales", text);
}

const char* const kCaption = "Brovanel Backup";

// Why the database could not be read, for "Backup aborted, %1".
QString readFailure(const QSqlError& error, bool lost)
{
    if (lost)
        return tr("the connection to the database was lost while the backup was reading it.\n"
                  "No backup file was written: try the backup again once the database answers.");
    return tr("the database could not be read: %1\nNo backup file was written.").arg(error.text());
}

// Why the SQLite database could not be copied where the backup reads it.
QString copyFailure(const ReadSnapshot::NoRoom& noRoom)
{
    return tr("the disk of the temporary folder %1 is full: the backup copies the database there "
              "before writing the file, and the copy needs about %2 (the size of the database).\n"
              "No backup file was written: make room there and try the backup again.")
        .arg(noRoom.folder,
             QLocale().formattedDataSize(noRoom.needed, 0, QLocale::DataSizeTraditionalFormat));
}

// Why the file could not be written.
QString writeFailure(BackupFile& file)
{
    if (file.diskFull())
        return tr("the disk that holds %1 is full.\n"
                  "No backup file was written: make room on it, or choose another destination.")
            .arg(file.path());
    return tr("%1 could not be written: %2\nNo backup file was written.")
        .arg(file.path(), file.errorString());
}

} // namespace

BackupRun::BackupRun(QWidget* window, std::function<void(const QString&)> status)
    : m_window(window), m_status(std::move(status))
{
}

void BackupRun::log(const QString& info, const QString& who, char status)
{
    utility->logAction(QStringLiteral("Backup"), info, who, status);
}

QString BackupRun::withExtension(const QString& path)
{
    return path.contains(QLatin1String(".qbk")) ? path : path + QStringLiteral(".qbk");
}

void BackupRun::run()
{
    if (LongPass::busy())
        return;
    log(QString());
    // The user's documents, not whatever folder the till was started from.
    const QString chosen =
        QFileDialog::getSaveFileName(m_window, tr("Choose a destination backup"), documentsFolder(),
                                     QStringLiteral("Brovanel Backup (*.qbk)"));
    if (chosen.isEmpty()) {
        QApplication::beep();
        m_status(tr("Backup aborted, no destination choosen"));
        log(QStringLiteral("Backup aborted, no destination choosen"));
        return;
    }
    const QString path = withExtension(chosen);
    if (writeFile(path))
        writeToMedia(path);
}

bool BackupRun::writeFile(const QString& path)
{
    BackupFile file(path);
    if (!file.begin()) {
        QApplication::beep();
        m_status(tr("Backup aborted, can't create %1").arg(path));
        log(QStringLiteral("Backup aborted, can't create %1").arg(path));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool brokeOff = false;
    std::optional<QString> failure = readInto(file, &brokeOff);
    // A deadlock undoes the snapshot's whole transaction: the read begins
    // once more from a new one and the file anew from its start, as a dump
    // tool starts over. Only a second failure ends the backup.
    if (failure && brokeOff && file.begin())
        failure = readInto(file, &brokeOff);
    QApplication::restoreOverrideCursor();
    if (!failure)
        return true;
    file.discard();
    QApplication::beep();
    MessageBox::warning(mainWidget(), QString::fromLatin1(kCaption), tr("Backup aborted, %1").arg(*failure));
    return false;
}

std::optional<QString> BackupRun::readInto(BackupFile& file, bool* brokeOff)
{
    *brokeOff = false;
    // Every table as the database stood when the backup started, while
    // the tills go on selling.
    ReadSnapshot snapshot;
    const auto readFailed = [&](const QSqlError& error) {
        *brokeOff = SqlDialect::fromDatabase().brokeOffForConflict(error);
        return readFailure(error, snapshot.lostWith(error));
    };
    if (!snapshot.open()) {
        if (const std::optional<ReadSnapshot::NoRoom> noRoom = snapshot.noRoom())
            return copyFailure(*noRoom);
        return readFailed(snapshot.error());
    }
    BackupWriter writer(snapshot.database(), [&snapshot] { return snapshot.endTableRead(); });
    const QStringList tables = writer.listedTables();
    // A connection that has gone lists no tables: that is no empty backup.
    if (std::none_of(tables.begin(), tables.end(), BackupWriter::isBackedUp))
        return tr("the database lists none of its tables (%1)").arg(snapshot.database().lastError().text());
    // The statement that failed: the end of a table's read, or the read.
    const auto queryFailed = [&] {
        return readFailed(snapshot.error().isValid() ? snapshot.error() : writer.failure().lastError());
    };
    if (!writer.readScreenOrders())
        return queryFailed();
    LongPass pass(m_window, QString::fromLatin1(kCaption), QString(), int(tables.size()));
    for (int i = 0; i < tables.size(); ++i) {
        const QString& table = tables.at(i);
        const QString processing = tr("Processing %1").arg(table);
        m_status(processing);
        pass.setLabel(processing);
        pass.step(i);
        if (!BackupWriter::isBackedUp(table))
            continue;
        const BackupWriter::Outcome outcome = writer.writeTable(table, file.device(), [&pass, i](int rows) {
            if (rows % 500 == 0)
                pass.step(i); // the window repaints through a long table
        });
        if (outcome == BackupWriter::Outcome::QueryFailed)
            return queryFailed();
        if (outcome == BackupWriter::Outcome::WriteFailed)
            return writeFailure(file);
    }
    // Read to its end on the session it began in, or no backup.
    if (!snapshot.stillOneMoment())
        return readFailure(snapshot.error(), true);
    pass.step(int(tables.size()));
    if (!file.commit())
        return writeFailure(file);
    return std::nullopt;
}

void BackupRun::writeToMedia(const QString& path)
{
    const QString command = settings->text(SettingsKeys::BackupCmd);
    // The default names a program the site may never have installed: then
    // there is no media step, as with an empty setting. A command someone
    // chose is run, and its failure told.
    const bool chosen = settings->hasEntry(SettingsKeys::BackupCmd);
    if (command.trimmed().isEmpty() || (!chosen && !MediaCommand::isInstalled(command))) {
        log(QStringLiteral("No Backup Media App"), QStringLiteral("Skiping Writing Backup to media"), '2');
        m_status(tr("Backup complete"));
        QApplication::beep();
        return;
    }
    m_status(tr("Writing Backup to media ..."));
    const QString step = QStringLiteral("Writing Backup to media ...");
    log(step);
    const MediaCommand::Result result = MediaCommand::run(command, path, m_window);
    switch (result.outcome) {
    case MediaCommand::Outcome::Done:
        log(step, QStringLiteral("Complete"), '3');
        m_status(tr("Backup complete"));
        break;
    case MediaCommand::Outcome::NotStarted:
        log(step, QStringLiteral("Failed"), '2');
        m_status(
            tr("Backup created, but the backup media command could not be started: %1").arg(result.reason));
        break;
    case MediaCommand::Outcome::Failed:
    case MediaCommand::Outcome::Cancelled:
        log(step, QStringLiteral("Failed"), '2');
        m_status(tr("Backup created, but writing to media failed."));
        break;
    }
    QApplication::beep();
}
