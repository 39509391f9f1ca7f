#include "CrashRun.h"

#include "TillFixture.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>

#include <unistd.h>

namespace {

const char* const kAction = "BROVANEL_CRASH_ACTION";
const char* const kPoint = "BROVANEL_CRASH_POINT";
const char* const kFolder = "BROVANEL_CRASH_FOLDER";
const char* const kEngine = "BROVANEL_CRASH_ENGINE";
const char* const kDatabase = "BROVANEL_CRASH_DATABASE";
const char* const kUser = "BROVANEL_CRASH_USER";
const char* const kPassword = "BROVANEL_CRASH_PASSWORD";

constexpr int ChildTimeoutMs = 90000;
const char* const kTillFile = "/till";

int g_crashAt = 0; // 0: never
int g_statements = 0;

void countStatement()
{
    if (++g_statements == g_crashAt)
        _exit(CrashRun::CrashedExit); // as a power cut: nothing flushed, nothing rolled back
}

} // namespace

CrashRun::CrashRun(const TestDatabaseInfo& info, const QString& folder) : m_info(info), m_folder(folder) {}

QString CrashRun::childFolder(int point) const
{
    return m_folder + QStringLiteral("/point%1").arg(point);
}

bool CrashRun::runEveryPoint(const Action& action, int limit)
{
    m_points = 0;
    for (int point = 1; point <= limit; ++point) {
        const QString where = QStringLiteral("%1, dying before statement %2: ").arg(action.name).arg(point);
        if (action.prepare && !action.prepare(point)) {
            m_error = where + QStringLiteral("the subject could not be prepared");
            return false;
        }
        const int code = runChild(action.name, point);
        if (code != 0 && code != CrashedExit) {
            m_error = where + QStringLiteral("the child till ended with %1").arg(code);
            return false;
        }
        // A child whose action came through ends without leaving its
        // presence either (its screen may hold what it took): the next till
        // meets it as it meets a dead one.
        if (!waitUntilStopped(point)) {
            m_error = where + QStringLiteral("the server still holds the dead till's session");
            return false;
        }
        const bool finished = code == 0;
        const QStringList faults = action.check ? action.check(point, finished) : QStringList();
        if (!faults.isEmpty()) {
            m_error = (finished ? action.name + QStringLiteral(", whole run: ") : where) +
                      faults.join(QStringLiteral("; "));
            return false;
        }
        if (finished) {
            // A timer of the window (its upkeep) may run a statement of its
            // own in a run, so the count is told, not required.
            QFile ran(childFolder(point) + QStringLiteral("/statements"));
            if (ran.open(QIODevice::ReadOnly) && ran.readAll().trimmed().toInt() != point - 1)
                qInfo("%s: the whole run counted differently from the runs that died",
                      qPrintable(action.name));
            m_points = point - 1;
            return true;
        }
    }
    m_error = action.name + QStringLiteral(": still dying after %1 statements").arg(limit);
    return false;
}

int CrashRun::runChild(const QString& name, int point)
{
    const QString folder = childFolder(point);
    QDir().mkpath(folder);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAction), name);
    environment.insert(QString::fromLatin1(kPoint), QString::number(point));
    environment.insert(QString::fromLatin1(kFolder), folder);
    environment.insert(QString::fromLatin1(kEngine), m_info.engine.name);
    environment.insert(QString::fromLatin1(kDatabase), m_info.databaseName);
    environment.insert(QString::fromLatin1(kUser), m_info.user);
    environment.insert(QString::fromLatin1(kPassword), m_info.password);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(ChildTimeoutMs)) {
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
    g_crashAt = qEnvironmentVariableIntValue(kPoint);
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable(kEngine));
    info.databaseName = qEnvironmentVariable(kDatabase);
    info.user = qEnvironmentVariable(kUser);
    info.password = qEnvironmentVariable(kPassword);
    const QString folder = qEnvironmentVariable(kFolder);
    const int code = action(info, folder);
    StatementHook::set(nullptr);
    if (code == 0) {
        QFile ran(folder + QStringLiteral("/statements"));
        if (ran.open(QIODevice::WriteOnly))
            ran.write(QByteArray::number(g_statements));
    }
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
    g_statements = 0;
    StatementHook::set(&countStatement);
}

int CrashRun::point()
{
    return g_crashAt;
}

int CrashRun::statementsRun()
{
    return g_statements;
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
