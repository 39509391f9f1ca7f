#include "CrashRun.h"

#include "CrashTrace.h"
#include "StatementCountdown.h"
#include "TillFixture.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>

#include <unistd.h>

namespace {

const char* const kAction = "BROVANEL_CRASH_ACTION";
const char* const kPoint = "BROVANEL_CRASH_POINT";
const char* const kDieAt = "BROVANEL_CRASH_STATEMENT";
const char* const kFolder = "BROVANEL_CRASH_FOLDER";
const char* const kEngine = "BROVANEL_CRASH_ENGINE";
const char* const kDatabase = "BROVANEL_CRASH_DATABASE";
const char* const kUser = "BROVANEL_CRASH_USER";
const char* const kPassword = "BROVANEL_CRASH_PASSWORD";

// A child's own limit, and as many times its whole run's time: a slower
// machine gives a longer one.
constexpr int ChildTimeoutMs = 90000;
constexpr int ChildTimeoutTimes = 10;
const char* const kTillFile = "/till";
const char* const kTraceFile = "/trace";

int g_point = 0; // the run's number; 0 in the test process
StatementCountdown g_countdown;
CrashTrace* g_trace = nullptr; // in a whole run only
QString g_folder;

// What the child has put on paper so far: the files its printers (and its
// shown documents) write to its folder.
qint64 paperSoFar()
{
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(g_folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

void seeStatement(const QString& statement)
{
    if (g_countdown.tick())
        _exit(CrashRun::CrashedExit); // as a power cut: nothing flushed, nothing rolled back
    if (g_trace)
        g_trace->note(statement, ConnectionKeeper::inTransaction(QSqlDatabase::database()), paperSoFar());
}

} // namespace

CrashRun::CrashRun(const TestDatabaseInfo& info, const QString& folder)
    : m_info(info), m_folder(folder), m_childTimeoutMs(ChildTimeoutMs)
{
}

QString CrashRun::childFolder(int point) const
{
    return m_folder + QStringLiteral("/point%1").arg(point);
}

bool CrashRun::runEveryPoint(const Action& action, int limit)
{
    m_points = 0;
    m_statements = 0;
    m_childTimeoutMs = ChildTimeoutMs;
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    if (!runOnce(action, 1, 0, &finished))
        return false;
    m_childTimeoutMs = std::max<qint64>(ChildTimeoutMs, ChildTimeoutTimes * clock.elapsed());
    const CrashTrace trace = CrashTrace::load(childFolder(1) + QLatin1String(kTraceFile));
    m_statements = trace.size();
    if (m_statements == 0 || m_statements > limit) {
        m_error = action.name + QStringLiteral(", whole run: %1 statements").arg(m_statements);
        return false;
    }
    const QList<int> points = trace.deathPoints();
    QStringList where;
    for (int index = 0; index < points.size(); ++index) {
        if (!runOnce(action, index + 2, points.at(index), &finished))
            return false;
        where << QString::number(points.at(index)) + (finished ? QStringLiteral(" (whole)") : QString());
    }
    m_points = int(points.size());
    qInfo("%s: died before %d of the whole run's %d statements: %s", qPrintable(action.name), m_points,
          m_statements, qPrintable(where.join(QLatin1Char(' '))));
    return true;
}

bool CrashRun::runOnce(const Action& action, int point, int dieAt, bool* finished)
{
    const QString where = dieAt > 0 ? QStringLiteral("%1, dying before statement %2 of %3: ")
                                          .arg(action.name)
                                          .arg(dieAt)
                                          .arg(m_statements)
                                    : action.name + QStringLiteral(", whole run: ");
    if (action.prepare && !action.prepare(point)) {
        m_error = where + QStringLiteral("the subject could not be prepared");
        return false;
    }
    const int code = runChild(action.name, point, dieAt);
    if (code != 0 && (code != CrashedExit || dieAt == 0)) {
        m_error = where + QStringLiteral("the child till ended with %1").arg(code);
        return false;
    }
    // A child whose action came through ends without leaving its presence
    // either (its screen may hold what it took): the next till meets it as
    // it meets a dead one.
    if (!waitUntilStopped(point)) {
        m_error = where + QStringLiteral("the server still holds the dead till's session");
        return false;
    }
    // One that ended before its statement sent fewer than the whole run (a
    // timer of the window, its beat or upkeep, sends statements in some
    // runs only): it came through whole, and is checked as a whole run.
    *finished = code == 0;
    const QStringList faults = action.check ? action.check(point, *finished) : QStringList();
    if (!faults.isEmpty()) {
        m_error = (*finished && dieAt > 0 ? where + QStringLiteral("came through whole: ") : where) +
                  faults.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

int CrashRun::runChild(const QString& name, int point, int dieAt)
{
    const QString folder = childFolder(point);
    QDir().mkpath(folder);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAction), name);
    environment.insert(QString::fromLatin1(kPoint), QString::number(point));
    environment.insert(QString::fromLatin1(kDieAt), QString::number(dieAt));
    environment.insert(QString::fromLatin1(kFolder), folder);
    environment.insert(QString::fromLatin1(kEngine), m_info.engine.name);
    environment.insert(QString::fromLatin1(kDatabase), m_info.databaseName);
    environment.insert(QString::fromLatin1(kUser), m_info.user);
    environment.insert(QString::fromLatin1(kPassword), m_info.password);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(m_childTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

std::optional<int> CrashRun::runIfStarted(const std::function<ChildAction(const QString& name)>& actions)
{
    const QString name = qEnvironmentVariable(kAction);
    if (name.isEmpty())
        return std::nullopt;
    const ChildAction action = actions(name);
    if (!action)
        return 4;
    g_point = qEnvironmentVariableIntValue(kPoint);
    const int dieAt = qEnvironmentVariableIntValue(kDieAt);
    g_countdown.arm(dieAt);
    CrashTrace trace;
    if (dieAt == 0)
        g_trace = &trace;
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable(kEngine));
    info.databaseName = qEnvironmentVariable(kDatabase);
    info.user = qEnvironmentVariable(kUser);
    info.password = qEnvironmentVariable(kPassword);
    const QString folder = qEnvironmentVariable(kFolder);
    g_folder = folder;
    const int code = action(info, folder);
    StatementHook::setTracer(nullptr);
    g_trace = nullptr;
    if (code == 0 && dieAt == 0 && !trace.save(folder + QLatin1String(kTraceFile)))
        return 6;
    return code;
}

// A server ends a dead client's session a moment after the process is gone
// (sooner or later, as it is loaded); only then does a till see it stopped,
// as a restaurant's next till does at its next upkeep.
bool CrashRun::waitUntilStopped(int point) const
{
    QFile till(childFolder(point) + QLatin1String(kTillFile));
    if (!till.open(QIODevice::ReadOnly))
        return true; // died before it was armed
    const QString token = QString::fromUtf8(till.readAll().trimmed());
    // Without the table no till has a row, and none holds anything.
    const bool registered =
        QSqlDatabase::database().tables().contains(QLatin1String(TillPresence::table), Qt::CaseInsensitive);
    return !registered || TillFixture::waitUntilStopped(token);
}

void CrashRun::arm()
{
    QFile till(qEnvironmentVariable(kFolder) + QLatin1String(kTillFile));
    if (till.open(QIODevice::WriteOnly))
        till.write(TillPresence::current().token().toUtf8());
    g_countdown.arm(g_countdown.at());
    StatementHook::setTracer(&seeStatement);
}

int CrashRun::point()
{
    return g_point;
}

int CrashRun::statementsRun()
{
    return g_countdown.seen();
}

QString CrashRun::text(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toString();
}

int CrashRun::count(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toInt();
}

QStringList CrashRun::expect(const QString& what, const QString& actual, const QString& expected)
{
    if (actual == expected)
        return {};
    return {QStringLiteral("%1 is %2, not %3").arg(what, actual, expected)};
}
