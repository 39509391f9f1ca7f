#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// The reversals of changed bills no cash up has posted yet (BillReversals),
// carried in a backup so that the first cash up after a restore or a move
// counts such a bill by its difference, as the cash up here would have.
//
// The installer of an older release knows only the till's own tables, and
// a line it refuses marks the whole restore as incomplete. So each reversal
// travels as a line of the action log, which every installer takes:
//   REPLACE INTO Actions (MyDate,Action,Who,Info,Status) VALUES
//   ('<taken back>','Bill Reversal','billreversals','InvoiceNumber=300;...','0')
// without the log's key, so it adds a row and overwrites none. Info holds
// the reversal's columns as Name=value pairs joined by ';', in the order of
// `columns`; no value holds ';', '=' or an apostrophe. An installer that
// knows these lines makes the reversal of each instead of the log row; an
// older one keeps it as a log row, and the bill is then counted in full
// again, as before.
class BackupReversals
{
public:
    static constexpr const char* action = "Bill Reversal";
    static constexpr const char* who = "billreversals";
    // The reversal's columns, as Info names them.
    static const QStringList& columns();

    // The lines of the reversals still to be counted, each with its line
    // feed; none when the table was never made. It only reads (a backup's
    // snapshot is read-only): a table of an earlier release, without the
    // changes' names, gives empty ones. nullopt after a failure, kept in
    // *failure when one is given, else reported through SqlStatement.
    static std::optional<QStringList> lines(QSqlDatabase db = QSqlDatabase::database(),
                                            QSqlQuery* failure = nullptr);
};
