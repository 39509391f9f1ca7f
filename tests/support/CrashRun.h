#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A till that dies in the middle of an action, at each point the action
// can die: this test program is started again as a child till on the
// test's database, runs the action through the real classes and ends
// itself with _exit (no clean-up, no rollback, no goodbye to the server)
// just before a chosen statement or commit. A whole run comes first and
// notes what each of its statements is (CrashTrace); the till then dies
// once before each statement that leaves something distinct behind (a
// write done, a transaction begun or committed, a print, a statement of a
// kind not met before), in a run of its own. After each child the test
// process, another till on the same database, checks what the dead till
// left and carries on from there (the next action of the same kind).
//
// The child's side: main() hands runIfStarted() the actions by name; an
// action sets up its till (TillFixture::attach or a window), calls arm()
// just before the action's first statement and returns its exit code.
class CrashRun
{
public:
    static constexpr int CrashedExit = 77;

    struct Action
    {
        QString name; // the child's action, as runIfStarted() is handed it
        // Before each child, in the test process: the subject of the next
        // run (a bill to pay, a delivery to receive); false stops the run.
        // `point` numbers the runs from 1 (the whole one).
        std::function<bool(int point)> prepare;
        // After each child: the faults in what it left (empty: none) and the
        // next action of the same kind, which must succeed. `finished` is
        // true for a run that came through whole: the first, and one that
        // ended before the statement it was to die at.
        std::function<QStringList(int point, bool finished)> check;
    };

    CrashRun(const TestDatabaseInfo& info, const QString& folder);

    // Runs `action` once whole, then dying at each distinct point of it;
    // false at the first fault, with error() telling what and where. A
    // whole run of more than `limit` statements is a fault.
    bool runEveryPoint(const Action& action, int limit = 400);
    // Runs `name` once in a child till that dies nowhere: another till at
    // work beside the test's own. Its exit code; `run` numbers its folder
    // (childFolder).
    int runWhole(const QString& name, int run) { return runChild(name, run, 0); }
    // The crash points tried, and the statements of the whole run.
    int points() const { return m_points; }
    int statements() const { return m_statements; }
    QString error() const { return m_error; }
    // The folder of a child run: its settings and its printer files.
    QString childFolder(int point) const;

    // In a child: a map from action name to the action; nothing when this
    // process is no child.
    using ChildAction = std::function<int(const TestDatabaseInfo& info, const QString& folder)>;
    static std::optional<int> runIfStarted(const std::function<ChildAction(const QString& name)>& actions);
    // In a child: from here on the statements count, and the chosen one
    // ends the process.
    static void arm();
    // In a child whose action came through: how many statements it ran.
    static int statementsRun();
    // In a child: its run's number (from 1); 0 in the test process.
    static int point();

    // For the checks: the first value of a statement's first row as text
    // (empty without a row), and a count as a number.
    static QString text(const QString& sql, const QVariantList& values = {});
    static int count(const QString& sql, const QVariantList& values = {});
    // A fault text when `actual` is not `expected`.
    static QStringList expect(const QString& what, const QString& actual, const QString& expected);

private:
    // Runs, checks and, for a run dying at `dieAt`, tells where; false at a
    // fault. `finished`: whether it came through whole.
    bool runOnce(const Action& action, int point, int dieAt, bool* finished);
    int runChild(const QString& name, int point, int dieAt);
    bool waitUntilStopped(int point) const;

    TestDatabaseInfo m_info;
    QString m_folder;
    int m_points = 0;
    int m_statements = 0;
    int m_childTimeoutMs;
    QString m_error;
};
