#pragma once

#include "core/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>

// A transaction the engine broke off to end a deadlock with another till
// or a backup (SqlDialect::brokeOffForConflict) was undone whole, and the
// engine's advice is to run it again. run() runs an action's transaction
// once more, from its start, when its first attempt met such a break:
// nothing of that attempt's failures is said (what followed the break in
// it is its echo, such as PostgreSQL's refusal of the rest of an aborted
// transaction). A failure of the second attempt is said as any failure is.
// Inside a transaction begun around it, nothing runs again: the break undid
// that one too, and its owner says so.
//
//     return ConflictRetry::run([&] { return giveBackOnce(invoice); });
class ConflictRetry
{
public:
    template <typename Attempt>
    static auto run(Attempt attempt, const QSqlDatabase& db = QSqlDatabase::database())
    {
        if (!mayRunAgain(db))
            return attempt();
        {
            const Scope first(&db);
            auto result = attempt();
            if (!first.brokenOff())
                return result;
        }
        const Scope second(nullptr);
        return attempt();
    }

    // For SqlStatement's reports: true when `error` (or what came before
    // it) broke off the first attempt running now, which then says nothing.
    static bool keepsQuiet(const QSqlError& error);

private:
    // An attempt running: with `db`, a first one, whose failures are
    // watched for a break; without, a second one, whose failures are said
    // whatever attempt runs around it.
    class Scope
    {
    public:
        explicit Scope(const QSqlDatabase* db);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool brokenOff() const { return m_brokenOff; }

    private:
        friend class ConflictRetry;
        SqlDialect m_dialect;
        bool m_first;
        bool m_brokenOff = false;
        Scope* m_outer;
    };

    static bool mayRunAgain(const QSqlDatabase& db);
    // The attempt running innermost in this thread (the till's work runs
    // in one; a helper thread's connection has attempts of its own).
    static Scope*& innermost();
};
