// Whether another till has stopped, weighed in one order from what is
// known of it: each rule against the ones above and below it, the lock
// looked at only where it can change the verdict, and a beat's stillness
// as this till saw it, counted at most from its own connection's coming
// back.

#include "core/db/StoppedJudgement.h"

#include <QtTest>

using Rule = StoppedJudgement::Rule;
using Lock = StoppedJudgement::Lock;

class TestStoppedJudgement : public QObject
{
    Q_OBJECT

private slots:
    void rulesInOrder_data();
    void rulesInOrder();
    void quietFromComingBack_data();
    void quietFromComingBack();
};

namespace {

// The free-lock limit, 120, is shorter than the stale limit, 300. Rows use a limit plus one to
// land just past it.
constexpr int kStaleAfter = 300;
constexpr int kFreeLockAfter = 120;

// What a till of this process space, process gone, looks like.
StoppedJudgement::Evidence evidence(qint64 quiet, bool sameSpace = false, bool processGone = false)
{
    // Only the quiet seconds and the two process flags are set. Every other field keeps the
    // default Evidence gives it.
    StoppedJudgement::Evidence known;
    known.quietSeconds = quiet;
    known.sameProcessSpace = sameSpace;
    known.processGone = processGone;
    return known;
}

} // namespace

void TestStoppedJudgement::rulesInOrder_data()
{
    QTest::addColumn<StoppedJudgement::Evidence>("known");
    QTest::addColumn<Lock>("lock");
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<bool>("looked"); // whether the lock was looked at

    StoppedJudgement::Evidence gone;
    gone.rowFound = false;
    // A missing row decides before anything else, even with the lock held, and the lock is never
    // looked at.
    QTest::newRow("row gone") << gone << Lock::Held << Rule::RowGone << false;
    // A beat quiet for 301 seconds stops the till whatever the lock says, still without a look.
    QTest::newRow("beat still past the stale limit, lock held")
        << evidence(kStaleAfter + 1) << Lock::Held << Rule::BeatStoodStill << false;
    QTest::newRow("fresh beat, lock free (a restarted server)")
        << evidence(10) << Lock::Free << Rule::NothingAgainstIt << false;
    // Quiet for 121 seconds, between the two limits, is the point where the lock is looked at. A
    // free lock stops the till; a held lock, or a look that failed, keeps it running; an engine
    // without locks leaves nothing against it.
    QTest::newRow("quiet two beats, lock free")
        << evidence(kFreeLockAfter + 1) << Lock::Free << Rule::LockFreeAndQuiet << true;
    QTest::newRow("quiet two beats, lock held")
        << evidence(kFreeLockAfter + 1) << Lock::Held << Rule::LockHeld << true;
    QTest::newRow("quiet two beats, the look failed")
        << evidence(kFreeLockAfter + 1) << Lock::Unknown << Rule::LockHeld << true;
    QTest::newRow("quiet two beats, SQLite")
        << evidence(kFreeLockAfter + 1) << Lock::NoLocks << Rule::NothingAgainstIt << true;
    // A gone process in the same process space also calls for a look, even at 10 quiet seconds. A
    // held or unknown lock outweighs the gone process; a free lock or no locks lets ProcessGone
    // decide.
    QTest::newRow("process gone here, lock held")
        << evidence(10, true, true) << Lock::Held << Rule::LockHeld << true;
    QTest::newRow("process gone here, the look failed")
        << evidence(10, true, true) << Lock::Unknown << Rule::LockHeld << true;
    QTest::newRow("process gone here, lock free")
        << evidence(10, true, true) << Lock::Free << Rule::ProcessGone << true;
    QTest::newRow("process gone here, SQLite")
        << evidence(10, true, true) << Lock::NoLocks << Rule::ProcessGone << true;
    // A gone process reported from another process space is ignored, and the lock is not looked
    // at.
    QTest::newRow("process number of another process space")
        << evidence(10, false, true) << Lock::Free << Rule::NothingAgainstIt << false;
    QTest::newRow("process running here, lock free")
        << evidence(10, true, false) << Lock::Free << Rule::NothingAgainstIt << false;
}

void TestStoppedJudgement::rulesInOrder()
{
    QFETCH(StoppedJudgement::Evidence, known);
    QFETCH(Lock, lock);
    QFETCH(Rule, rule);
    QFETCH(bool, looked);
    const StoppedJudgement judgement(kStaleAfter, kFreeLockAfter);
    int looks = 0;
    // The lock is read through a callback that counts its calls. This shows whether the lock was
    // looked at exactly once or never.
    const Rule decided = judgement.decidingRule(known, [&] {
        ++looks;
        return lock;
    });
    QCOMPARE(decided, rule);
    QCOMPARE(looks, looked ? 1 : 0);
    // Four rules stop a till. LockHeld and NothingAgainstIt leave it running.
    const bool stops = rule == Rule::RowGone || rule == Rule::BeatStoodStill || rule == Rule::ProcessGone ||
                       rule == Rule::LockFreeAndQuiet;
    QCOMPARE(StoppedJudgement::stops(decided), stops);
}

void TestStoppedJudgement::quietFromComingBack_data()
{
    QTest::addColumn<qint64>("seenStill");
    QTest::addColumn<std::optional<qint64>>("judgeConnected");
    QTest::addColumn<qint64>("quiet");
    // The quiet time is the lesser of the stillness seen and the time since the connection came
    // back. For example, 150 and 3 give 3, and 4 and 30 give 4. With no known connection, the 150
    // stands.
    QTest::newRow("connection not known") << qint64(150) << std::optional<qint64>() << qint64(150);
    QTest::newRow("connection open long") << qint64(150) << std::optional<qint64>(86400) << qint64(150);
    QTest::newRow("this till's connection came back") << qint64(150) << std::optional<qint64>(3) << qint64(3);
    QTest::newRow("a beat since it came back") << qint64(4) << std::optional<qint64>(30) << qint64(4);
}

void TestStoppedJudgement::quietFromComingBack()
{
    QFETCH(qint64, seenStill);
    QFETCH(std::optional<qint64>, judgeConnected);
    QFETCH(qint64, quiet);
    QCOMPARE(StoppedJudgement::quietSeconds(seenStill, judgeConnected), quiet);
    // A server that was away past both limits stops nobody that beats again.
    if (judgeConnected && *judgeConnected < kFreeLockAfter) {
        const StoppedJudgement judgement(kStaleAfter, kFreeLockAfter);
        QCOMPARE(judgement.decidingRule(evidence(quiet), [] { return Lock::Free; }), Rule::NothingAgainstIt);
    }
}

QTEST_APPLESS_MAIN(TestStoppedJudgement)

#include "tst_stoppedjudgement.moc"
