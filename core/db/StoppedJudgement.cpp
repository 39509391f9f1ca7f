/*
 * Weighs one till's evidence by the header's six rules in order, the first that applies deciding.
 * The lock is looked at only through the callback, and only once a later rule could still stop the
 * till. stops() turns the deciding rule into a verdict, and quietSeconds() caps how long a beat
 * counts as still.
 */
#include "core/db/StoppedJudgement.h"

#include <algorithm>

StoppedJudgement::StoppedJudgement(int staleAfter, int freeLockAfter)
    : m_staleAfter(staleAfter), m_freeLockAfter(freeLockAfter)
{
}

StoppedJudgement::Rule StoppedJudgement::decidingRule(const Evidence& evidence,
                                                      const LockLook& lookAtLock) const
{
    if (!evidence.rowFound)
        return Rule::RowGone;
    if (evidence.quietSeconds > m_staleAfter)
        return Rule::BeatStoodStill;
    // A gone process counts only when the till ran in this process space; elsewhere it proves
    // nothing.
    const bool processGone = evidence.sameProcessSpace && evidence.processGone;
    const bool quiet = evidence.quietSeconds > m_freeLockAfter;
    // Nothing below could stop it: its lock need not be looked at.
    if (!processGone && !quiet)
        return Rule::NothingAgainstIt;
    // Example: staleAfter 60, freeLockAfter 20, quiet 30, process alive: the lock is looked at
    // here. Free gives LockFreeAndQuiet, NoLocks falls through to NothingAgainstIt.
    const Lock lock = lookAtLock();
    if (lock == Lock::Held || lock == Lock::Unknown)
        return Rule::LockHeld;
    if (processGone)
        return Rule::ProcessGone;
    if (lock == Lock::Free && quiet)
        return Rule::LockFreeAndQuiet;
    return Rule::NothingAgainstIt;
}

bool StoppedJudgement::stops(Rule rule)
{
    switch (rule) {
    case Rule::RowGone:
    case Rule::BeatStoodStill:
    case Rule::ProcessGone:
    case Rule::LockFreeAndQuiet:
        return true;
    case Rule::LockHeld:
    case Rule::NothingAgainstIt:
        break;
    }
    return false;
}

qint64 StoppedJudgement::quietSeconds(qint64 seenStill, std::optional<qint64> judgeConnected)
{
    if (!judgeConnected)
        return seenStill;
    // A negative connection age counts as zero; seen still 90 s on a connection opened 15 s ago
    // gives 15.
    return std::min(seenStill, std::max<qint64>(*judgeConnected, 0));
}
