#pragma once

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <optional>

class SqlDialect;

// An invoice's lines read through the scratch table `temp`, the lock that
// documents take between tills: wait for the table, copy the lines in
// (with the archived ones when asked), select them, and drop the table
// again before the rows are used, so other tills wait only for the copy
// (one transaction where the engine allows it: ScratchTable::Brief).
class ScratchLines
{
public:
    // The columns of the scratch table, in types this engine accepts.
    static QString columns(const SqlDialect& dialect);

    // What a step run under the table made of the rows.
    enum class Step
    {
        NothingWritten, // nothing to keep: the hold ends without a commit
        Written,        // its writes stand with the hold (one commit)
        Failed          // undone; the failure is reported once the table is given up
    };
    // Runs while the table is still held, in the hold's transaction (one of
    // its own on MySQL): writes that stand or fall with what was read, like
    // a docket's claims on its lines. A failed statement goes to *failure.
    using UnderHold = std::function<Step(const QList<QSqlRecord>& rows, QSqlQuery* failure)>;

    // `select` lists the columns wanted from temp; the rows come in line
    // order. nullopt after a reported failure; the table is dropped then too.
    static std::optional<QList<QSqlRecord>> read(int invoice, bool withArchive, const QString& select,
                                                 const UnderHold& underHold = {});

    // Waits for the table and fills it with the invoice's lines; the caller
    // selects and releases. False after a reported failure.
    static bool take(int invoice, bool withArchive);
};
