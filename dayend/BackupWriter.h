#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDevice;

// Writes the rows of the till's tables as backup lines (BackupText), one
// table at a time, each read by its own SELECT while other tills may go on
// writing. The lines name the table and its columns as the schema spells
// them (BackupNames), whichever engine the database runs on.
class BackupWriter
{
public:
    enum class Outcome
    {
        Written,
        QueryFailed, // reported through SqlStatement
        WriteFailed  // the file's errorString() tells why
    };

    explicit BackupWriter(QSqlDatabase db = QSqlDatabase::database());

    // The database's tables in the order it lists them.
    QStringList listedTables() const;
    // Whether a listed table goes into the backup: the till's own tables,
    // but not the sessions of logged-in users (Login), whatever the letter
    // case the engine reports the names in. A table of some other program,
    // or the scratch table of a till at work, stays out, since the
    // installer's replay takes the till's own tables only.
    static bool isBackedUp(const QString& table);

    // Writes every row of `table` to `out`; `rowWritten` is told the count
    // so far after each row. The action log's rows are followed by the
    // reversals still to be counted (BackupReversals), which travel as
    // lines of that table.
    Outcome writeTable(const QString& table, QFileDevice* out,
                       const std::function<void(int)>& rowWritten = {}) const;

private:
    Outcome writeReversals(QFileDevice* out) const;

    QSqlDatabase m_db;
};
