/*
 * Describes the database engines a test may use and prepares the process around them. SQLite is
 * always configured; the MySQL and PostgreSQL entries are read from BROVANEL_TEST_* environment
 * variables on every call and count as configured only with a host and a positive port. engines()
 * feeds engine(), the QTest data rows and the skip-or-fail decision of
 * TestStep::engineAvailable(). isolateSettings() points the XDG folders and QSettings at a test
 * folder, and uniqueDatabaseName() gives names for new databases.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <atomic>

namespace {

// The variables are read anew on each call. A missing or non-numeric port reads as 0, so, for
// example, a set BROVANEL_TEST_PGSQL_HOST without _PORT leaves the engine unconfigured.
TestEngine serverFromEnvironment(const QString& name, const QString& prefix, const QString& specDriver,
                                 const QString& qtDriver)
{
    TestEngine engine;
    engine.name = name;
    engine.specDriver = specDriver;
    engine.qtDriver = qtDriver;
    engine.host = qEnvironmentVariable((prefix + QStringLiteral("_HOST")).toLatin1().constData());
    engine.port = qEnvironmentVariableIntValue((prefix + QStringLiteral("_PORT")).toLatin1().constData());
    engine.adminUser = qEnvironmentVariable((prefix + QStringLiteral("_USER")).toLatin1().constData());
    engine.adminPassword =
        qEnvironmentVariable((prefix + QStringLiteral("_PASSWORD")).toLatin1().constData());
    engine.configured = !engine.host.isEmpty() && engine.port > 0;
    return engine;
}

// A test run straight from the build folder, not through CTest, finds the
// staged share folder and the test data as CTest would give them.
void defaultFolders()
{
    // Only variables not yet set take the compiled-in defaults, so values given by CTest or the
    // shell win.
    const struct
    {
        const char* name;
        const char* value;
    } folders[] = {{"BROVANEL_STAGE_DIR", BROVANEL_DEFAULT_STAGE_DIR},
                   {"BROVANEL_TEST_DATA", BROVANEL_DEFAULT_SOURCE_DIR "/tests/data"},
                   {"BROVANEL_SOURCE_DIR", BROVANEL_DEFAULT_SOURCE_DIR}};
    for (const auto& folder : folders)
        if (!qEnvironmentVariableIsSet(folder.name))
            qputenv(folder.name, folder.value);
}
// Q_CONSTRUCTOR_FUNCTION runs defaultFolders() when the program loads, before main() and before
// any test reads the variables.
Q_CONSTRUCTOR_FUNCTION(defaultFolders)

} // namespace

TestEngine TestEnvironment::sqlite()
{
    TestEngine engine;
    engine.name = QStringLiteral("sqlite");
    engine.specDriver = QStringLiteral("QSQLITE");
    engine.qtDriver = QStringLiteral("QSQLITE");
    engine.configured = true;
    return engine;
}

TestEngine TestEnvironment::mysql()
{
    return serverFromEnvironment(QStringLiteral("mysql"), QStringLiteral("BROVANEL_TEST_MYSQL"),
                                 QStringLiteral("QMYSQL3"), QStringLiteral("QMYSQL"));
}

TestEngine TestEnvironment::pgsql()
{
    return serverFromEnvironment(QStringLiteral("pgsql"), QStringLiteral("BROVANEL_TEST_PGSQL"),
                                 QStringLiteral("QPSQL7"), QStringLiteral("QPSQL"));
}

QList<TestEngine> TestEnvironment::engines()
{
    return {sqlite(), mysql(), pgsql()};
}

TestEngine TestEnvironment::engine(const QString& name)
{
    // An unknown name yields a default TestEngine, unconfigured, which engineAvailable() turns
    // into a skip or a failure.
    for (const TestEngine& candidate : engines()) {
        if (candidate.name == name)
            return candidate;
    }
    return {};
}

void TestEnvironment::addEngineRows(const char* column)
{
    // Every engine gets a row, configured or not; an absent server is skipped or failed at set-up
    // instead of leaving out the row.
    QTest::addColumn<QString>(column);
    for (const TestEngine& candidate : engines())
        QTest::newRow(qPrintable(candidate.name)) << candidate.name;
}

void TestEnvironment::addServerRows(const char* column)
{
    QTest::addColumn<QString>(column);
    for (const TestEngine& candidate : engines()) {
        if (candidate.name != QLatin1String("sqlite"))
            QTest::newRow(qPrintable(candidate.name)) << candidate.name;
    }
}

bool TestEnvironment::serversRequired()
{
    // Only the exact value 1 counts; unset or any other number leaves the servers optional.
    return qEnvironmentVariableIntValue("BROVANEL_TEST_REQUIRE_SERVERS") == 1;
}

void TestEnvironment::isolateSettings(const QString& folder)
{
    // The folders are made before the environment points at them.
    QDir().mkpath(folder + QStringLiteral("/config"));
    QDir().mkpath(folder + QStringLiteral("/data"));
    QDir().mkpath(folder + QStringLiteral("/documents"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(folder + QStringLiteral("/documents")));
    // The documents folder is read from the user's folder list, not from
    // the environment.
    QFile dirs(folder + QStringLiteral("/config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder + QStringLiteral("/documents")) +
                   "\"\n");
    // QSettings reads XDG_CONFIG_HOME only once a process: point it there too.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder + QStringLiteral("/config"));
}

void TestEnvironment::clearSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                    QStringLiteral("Brovanel"));
    // sync() writes the emptied store out at once instead of when the object is destroyed.
    store.clear();
    store.sync();
}

QString TestEnvironment::uniqueDatabaseName(const QString& prefix)
{
    // The count keeps names apart within a process, whose SQLite files stay
    // until it ends; the random part keeps them apart from a dead process's
    // leftovers on a server whose number has come round again.
    static std::atomic<int> made{0};
    // For example prefix "p", process 4242, third call and random part 17 give "p_4242_3_17".
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(++made)
        .arg(QRandomGenerator::global()->bounded(1000000));
}

TestStep TestStep::engineAvailable(const TestEngine& engine)
{
    // An unconfigured engine fails with "<name> server not started", turned into a skip unless the
    // servers are required.
    if (engine.configured)
        return done();
    TestStep step = failed(engine.name + QStringLiteral(" server not started"));
    step.skip = !TestEnvironment::serversRequired();
    return step;
}
