#pragma once

#include "BackupLine.h"
#include "InstallDialect.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

class InstallObserver;

// Replays a backup file (".qbk"): one SQL statement per line, UTF-8 (or
// Latin-1 in older backups), each line ended by LF or CRLF (the last one may
// have none). Only the row statements a backup holds are run; any other
// line, like a failed one, is reported and the replay goes on.
class BackupReplay
{
public:
    BackupReplay(const QSqlDatabase& database, const InstallDialect& dialect, InstallObserver* observer);

    // False only when the file cannot be read.
    bool run(const QString& path);

    int linesRead() const { return m_linesRead; }
    int failures() const { return m_failures; }

    // The statement a raw line holds: its line end removed, decoded as UTF-8
    // when it is valid UTF-8, otherwise as Latin-1.
    static QString statementOf(const QByteArray& line);

private:
    // How this connection reads a backslash in a quoted text.
    BackupLine::Backslash backslashRule() const;
    // How this connection is handed an escape text E'...'.
    BackupLine::EscapeText escapeTextRule() const;
    void replayLine(const QString& statement);
    // PostgreSQL: a replayed key does not move its sequence; do it here so
    // the next new row does not collide with a restored one.
    void advanceSequences();

    QSqlDatabase m_database;
    InstallDialect m_dialect;
    InstallObserver* m_observer;
    int m_linesRead = 0;
    int m_failures = 0;
    BackupLine::Backslash m_backslash = BackupLine::Backslash::Plain;
};
