/*
 * Holds one process-wide record: the installed asker, whether the current action was given up, and
 * how many AskedByCaller scopes live. waitAgain asks the cashier only when the wait ran out at a
 * point that may run again. A Give Up latches until actionOver, and ShortWait then cuts each
 * statement's lock wait.
 */
#include "core/db/HeldUp.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/LockWaitLimit.h"
#include "core/db/SqlDialect.h"

namespace {

struct HeldUpState
{
    HeldUp::Asker asker;
    bool givenUp = false;
    int askedByCaller = 0; // scopes whose owner asks its own question
};

HeldUpState& heldUp()
{
    static HeldUpState stored;
    return stored;
}

// The shortest wait an engine keeps: the statement fails at once when held up.
constexpr int kNoWaitMs = 1;

bool runsAgain(const QSqlDatabase& db, HeldUp::Point point)
{
    switch (point) {
    case HeldUp::Point::Statement:
        // A statement inside a transaction is never run again on its own; the action fails
        // instead.
        return !ConnectionKeeper::inTransaction(db);
    case HeldUp::Point::Start:
        return true;
    case HeldUp::Point::Commit:
        return SqlDialect::fromDatabase(db).isSqlite();
    }
    return false;
}

} // namespace

void HeldUp::setAsker(Asker asker)
{
    heldUp().asker = std::move(asker);
}

bool HeldUp::waitAgain(const QSqlDatabase& db, const QSqlError& error, Point point)
{
    if (!heldUp().asker || heldUp().givenUp || heldUp().askedByCaller > 0 ||
        !SqlDialect::fromDatabase(db).waitRanOut(error) || !runsAgain(db, point))
        return false;
    if (heldUp().asker() == Answer::WaitAgain)
        return true;
    // From here to actionOver, each later hold-up returns false without asking, and ShortWait
    // limits each statement's wait to 1 ms.
    heldUp().givenUp = true;
    return false;
}

bool HeldUp::givenUp()
{
    return heldUp().givenUp;
}

void HeldUp::actionOver()
{
    heldUp().givenUp = false;
}

HeldUp::AskedByCaller::AskedByCaller()
{
    ++heldUp().askedByCaller;
}

HeldUp::AskedByCaller::~AskedByCaller()
{
    --heldUp().askedByCaller;
}

HeldUp::ShortWait::ShortWait(const QSqlDatabase& db)
{
    if (heldUp().givenUp)
        m_limit = std::make_unique<LockWaitLimit>(db, kNoWaitMs);
}

HeldUp::ShortWait::~ShortWait() = default;
