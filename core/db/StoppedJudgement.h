#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// Whether another till has stopped, from what this till knows of it, its
// evidence weighed in one stated order: the first rule that applies
// decides.
//   1. RowGone           its presence row is gone (it ended and said so,
//                        or another till found it stopped): stopped.
//   2. BeatStoodStill    its beat has stood still staleAfter seconds:
//                        stopped (switched off at the wall, frozen: a
//                        server may keep its session, and lock, for long).
//   3. LockHeld          its session lock is held (servers; only that till
//                        ever takes it), or could not be looked at: runs,
//                        whatever its process seems to say.
//   4. ProcessGone       it ran in this process space (this machine, this
//                        boot, this process namespace) and its process is
//                        gone or is another: stopped at once.
//   5. LockFreeAndQuiet  its lock is free and its beat has stood still
//                        freeLockAfter seconds: stopped.
//   6. NothingAgainstIt  runs.
// A beat's stillness is how long the judging till has seen the same beat
// on its own steady clock, never the difference of two wall-clock readings
// (a server's clock put right would move that), and counts at most from
// the moment the judging till's connection was opened or came back
// (quietSeconds()): a server's absence frees every lock and holds up every
// beat, and counts against no till until each has had the time to connect
// and beat again. The lock is looked at only where a rule below it could
// stop the till.
class StoppedJudgement
{
public:
    enum class Rule
    {
        RowGone,
        BeatStoodStill,
        LockHeld,
        ProcessGone,
        LockFreeAndQuiet,
        NothingAgainstIt
    };
    enum class Lock
    {
        NoLocks, // SQLite has no session locks
        Held,
        Free,
        Unknown // the look failed: nothing can be told
    };
    struct Evidence
    {
        bool rowFound = true;
        qint64 quietSeconds = 0; // as quietSeconds() counts them
        bool sameProcessSpace = false;
        bool processGone = false;
    };
    using LockLook = std::function<Lock()>;

    StoppedJudgement(int staleAfter, int freeLockAfter);

    Rule decidingRule(const Evidence& evidence, const LockLook& lookAtLock) const;
    static bool stops(Rule rule);

    // How long a beat has stood still as judged: the seconds the judging
    // till has seen it unchanged, at most the seconds since the judging
    // connection was opened or opened anew (nullopt when unknown).
    static qint64 quietSeconds(qint64 seenStill, std::optional<qint64> judgeConnected);

private:
    int m_staleAfter;
    int m_freeLockAfter;
};
