#pragma once

#include "BackupLine.h"
#include "InstallDialect.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class InstallObserver;
class QIODevice;

// Replays a backup file (".qbk"): one SQL statement per line, UTF-8 (or
// Latin-1 in older backups), each line ended by LF or CRLF (the last one may
// have none). Only the row statements a backup holds are run; any other
// line, like a failed one, is reported and the replay goes on. A line that
// carries a changed bill's reversal (ReversalLine) makes that reversal.
//
// The lines run in batches of one transaction each: a commit per line costs
// a flush of the server's log per row, and a year of sales has millions. A
// batch in which a statement fails is rolled back and run again line by
// line, each line in a savepoint of its own, so every line that fails is
// reported and counted once and every other line stays.
//
// A row that leaves its key to the table's counter is numbered after the
// restored rows on every engine: a replayed key does not move a PostgreSQL
// sequence, so there the sequence is moved past the table's keys first.
class BackupReplay
{
public:
    // Enough lines to make the commits rare, few enough that a batch run
    // again line by line after a failure stays short.
    static constexpr int DefaultBatchLines = 10000;

    BackupReplay(const QSqlDatabase& database, const InstallDialect& dialect, InstallObserver* observer,
                 int batchLines = DefaultBatchLines);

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
    enum class Pass
    {
        Batch,   // one transaction; stops at the first failed statement
        EachLine // every line on its own, every failure reported
    };
    // Replays the next batch of lines from `file`. False when a Batch pass
    // met a failed statement (or its commit failed) and rolled back.
    bool replayBatch(QIODevice& file, InstallObserver* observer, Pass pass);
    // The statement a line runs, the table it writes and whether the row
    // leaves its key to the counter, or empty after counting and reporting
    // a line that is refused (at once, or through `refusals` to report once
    // the batch stands).
    QString runnableOf(const QString& statement, QStringList* refusals, QString* table, bool* keyless);
    // Runs a line of `table`; its first that stands empties the table first.
    bool executeRow(const QString& sql, const QString& table, bool keyless, bool report);
    // PostgreSQL: the sequence that numbers `table` moved past the keys its
    // tables hold, so the next number it hands out is free.
    bool passRestoredKeys(const QString& table, bool report);
    void reportRefused(const QString& statement);
    // Runs one statement; false with the failure reported when `report`.
    bool execute(const QString& sql, bool report);
    // Makes a reversal a line carries (ReversalLine), the same way.
    bool addReversal(const QVariantList& values, bool report);
    // Counts and reports a failure: the wizard's words, then the server's.
    void reportFailure(const QString& words, const QString& answer, const QString& statement);

    // A replayed key does not move a PostgreSQL sequence, and a file may
    // hold rows of bills it lacks: the numbering of new rows is moved past
    // every restored one (RestoredNumbering), with a notice when it had to
    // pass such bills.
    void advanceNumbering();

    QSqlDatabase m_database;
    InstallDialect m_dialect;
    InstallObserver* m_observer;
    int m_batchLines;
    int m_linesRead = 0;
    int m_failures = 0;
    BackupLine::Backslash m_backslash = BackupLine::Backslash::Plain;
    bool m_carriesReversals = false;    // the file holds a reversal's line somewhere
    QSet<QString> m_replaced;           // tables whose own rows are gone, for the backup's
    QHash<QString, QString> m_passKeys; // PostgreSQL: by table, the statement of passRestoredKeys()
};
