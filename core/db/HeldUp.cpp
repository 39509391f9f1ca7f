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

HeldUpState& state()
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
    state().asker = std::move(asker);
}

bool HeldUp::waitAgain(const QSqlDatabase& db, const QSqlError& error, Point point)
{
    if (!state().asker || state().givenUp || state().askedByCaller > 0 ||
        !SqlDialect::fromDatabase(db).waitRanOut(error) || !runsAgain(db, point))
        return false;
    if (state().asker() == Answer::WaitAgain)
        return true;
    state().givenUp = true;
    return false;
}

bool HeldUp::givenUp()
{
    return state().givenUp;
}

void HeldUp::actionOver()
{
    state().givenUp = false;
}

HeldUp::AskedByCaller::AskedByCaller()
{
    ++state().askedByCaller;
}

HeldUp::AskedByCaller::~AskedByCaller()
{
    --state().askedByCaller;
}

HeldUp::ShortWait::ShortWait(const QSqlDatabase& db)
{
    if (state().givenUp)
        m_limit = std::make_unique<LockWaitLimit>(db, kNoWaitMs);
}

HeldUp::ShortWait::~ShortWait() = default;
