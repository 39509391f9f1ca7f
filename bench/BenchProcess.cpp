/*
 * Starts this same program as a second till and reads, inside that till, what it was started with.
 * The parent passes the folder under the caller's role variable and the database's engine, name,
 * user and password under fixed variables; database() rebuilds the record from those.
 */
#include "BenchProcess.h"

#include "TestEnvironment.h"

#include <QCoreApplication>

void BenchProcess::start(QProcess* process, const char* roleVariable, const QString& folder,
                         const TestDatabaseInfo& database)
{
    // The parent's whole environment is copied, so the child starts with the same settings plus
    // the handed-over values.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(roleVariable), folder);
    environment.insert(QStringLiteral("BROVANEL_BENCH_ENGINE"), database.engine.name);
    environment.insert(QStringLiteral("BROVANEL_BENCH_DATABASE"), database.databaseName);
    environment.insert(QStringLiteral("BROVANEL_BENCH_USER"), database.user);
    environment.insert(QStringLiteral("BROVANEL_BENCH_PASSWORD"), database.password);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child's standard output is discarded and its errors share this program's stream. It is
    // started with no arguments, so the environment alone tells it what to do.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QCoreApplication::applicationFilePath(), {});
}

QString BenchProcess::folder(const char* roleVariable)
{
    return qEnvironmentVariable(roleVariable);
}

// The engine is looked up by the name passed in, so the child gets the same driver, host and port
// as the parent.
TestDatabaseInfo BenchProcess::database()
{
    TestDatabaseInfo database;
    database.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_BENCH_ENGINE"));
    database.databaseName = qEnvironmentVariable("BROVANEL_BENCH_DATABASE");
    database.user = qEnvironmentVariable("BROVANEL_BENCH_USER");
    database.password = qEnvironmentVariable("BROVANEL_BENCH_PASSWORD");
    return database;
}
