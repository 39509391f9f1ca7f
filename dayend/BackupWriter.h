#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BackupScreenOrders;
class QFileDevice;

// Writes the rows of the till's tables as backup lines (BackupText), one
// table at a time, from a connection that reads the database as it stood at
// one moment (ReadSnapshot), with the orders the tills held on their
// screens then (BackupScreenOrders). The lines name the table and its
// columns as the schema spells them (BackupNames), whichever engine the
// database runs on. Every read touches one table, and `endRead`
// (ReadSnapshot::endTableRead) ends it before the next begins.
class BackupWriter
{
public:
    enum class Outcome
    {
        Written,
        QueryFailed, // failure() tells why, or endRead's own failure
        WriteFailed  // the file's errorString() tells why
    };

    explicit BackupWriter(QSqlDatabase db = QSqlDatabase::database(), std::function<bool()> endRead = {});
    ~BackupWriter();

    // Reads what the tills held on their screens; false after a failure.
    bool readScreenOrders();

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
    // open cash sales' lines and then the reversals still to be counted
    // (BackupReversals), which travel as lines of that table.
    Outcome writeTable(const QString& table, QFileDevice* out,
                       const std::function<void(int)>& rowWritten = {});

    // The statement that failed, after QueryFailed.
    const QSqlQuery& failure() const { return m_failure; }

private:
    Outcome writeLines(const QStringList& lines, QFileDevice* out);
    bool readEnded() const { return !m_endRead || m_endRead(); }

    QSqlDatabase m_db;
    std::function<bool()> m_endRead;
    std::unique_ptr<BackupScreenOrders> m_screenOrders;
    QSqlQuery m_failure;
};
