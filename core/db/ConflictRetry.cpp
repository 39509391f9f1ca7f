/*
 * Keeps a per-thread chain of running attempts, each Scope linking to the one it covers.
 * keepsQuiet looks only at the innermost attempt and latches its break.
 */
#include "core/db/ConflictRetry.h"

#include "core/db/ConnectionKeeper.h"

ConflictRetry::Scope*& ConflictRetry::innermost()
{
    thread_local Scope* running = nullptr;
    return running;
}

ConflictRetry::Scope::Scope(const QSqlDatabase* db)
    : m_dialect(db ? SqlDialect::fromDatabase(*db) : SqlDialect()), m_first(db != nullptr),
      m_outer(innermost())
{
    innermost() = this;
}

ConflictRetry::Scope::~Scope()
{
    innermost() = m_outer;
}

bool ConflictRetry::mayRunAgain(const QSqlDatabase& db)
{
    return !ConnectionKeeper::inTransaction(db);
}

bool ConflictRetry::keepsQuiet(const QSqlError& error)
{
    Scope* attempt = innermost();
    // No scope, or a second attempt innermost, means the failure is reported.
    if (!attempt || !attempt->m_first)
        return false;
    // Once set, the break stays, so the failures that echo it in the same attempt stay quiet
    // without asking the dialect again.
    if (!attempt->m_brokenOff)
        attempt->m_brokenOff = attempt->m_dialect.brokeOffForConflict(error);
    return attempt->m_brokenOff;
}
