/*
 * Times four operations against one test database. The first is a backup written by the till's own
 * BackupRun, and the second is its replay by DatabaseInstaller into a freshly created database.
 * The other two are the engine's command-line dump and restore of the same database. Each public
 * step returns elapsed milliseconds, or -1 with m_error set. replay reads the file that backup
 * wrote, and engineRestore reads the file that engineDump wrote, so each pair must run in that
 * order. External tools run through runTool.
 */
#include "BackupBench.h"

#include "DatabaseInstaller.h"
#include "dayend/BackupRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>

namespace {

// Converts nanoseconds to fractional milliseconds; 2,500,000 ns gives 2.5 ms.
double since(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

BackupBench::BackupBench(const TestDatabaseInfo& database, const QString& folder)
    : m_database(database), m_folder(folder), m_backupFile(QDir(folder).filePath(QStringLiteral("year.qbk"))),
      m_dumpFile(QDir(folder).filePath(QStringLiteral("year.sql")))
{
}

QString BackupBench::scratchName(const QString& what) const
{
    return TestEnvironment::uniqueDatabaseName(what);
}

double BackupBench::backup(QWidget* window)
{
    // Removed first, so a file left by an earlier call cannot pass for this call's output.
    QFile::remove(m_backupFile);
    QElapsedTimer clock;
    clock.start();
    // The string callback is a no-op, so nothing is reported during the timed write.
    BackupRun run(window, [](const QString&) {});
    if (!run.writeFile(m_backupFile)) {
        m_error = QStringLiteral("the backup was not written");
        return -1.0;
    }
    return since(clock);
}

double BackupBench::replay()
{
    const QString connection = QStringLiteral("replay");
    TestDatabaseInfo target;
    QString error;
    // A new, empty database on the "replay" connection receives the restore, and its details come
    // back in target.
    if (!TestDatabase::create(m_database.engine, m_folder, connection, &target, &error)) {
        m_error = error;
        return -1.0;
    }
    InstallRequest request = TestDatabase::installRequest(target);
    // The database already exists and settings are left alone, so the installer only restores from
    // the backup file.
    request.create = false;
    request.updateSettings = false;
    request.restore = true;
    request.backupFile = m_backupFile;
    double ms = -1.0;
    {
        DatabaseInstaller installer(connection);
        QElapsedTimer clock;
        // Only installer.run is timed, not the creation or the release of the target database.
        clock.start();
        const DatabaseInstaller::Outcome outcome = installer.run(request);
        ms = since(clock);
        if (outcome != DatabaseInstaller::Outcome::Done) {
            m_error = QStringLiteral("the replay ended with %1 failed statements: %2")
                          .arg(installer.failedStatements())
                          .arg(installer.fatalText());
            ms = -1.0;
        }
    }
    // Released only after the installer's scope has ended. An SQLite target is also a file in the
    // folder, and that file is deleted.
    TestDatabase::release(connection, &target);
    if (target.engine.name == QLatin1String("sqlite"))
        QFile::remove(target.databaseName);
    return ms;
}

bool BackupBench::runTool(const QString& program, const QStringList& arguments, const QString& input,
                          const QString& output)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both client password variables are filled from the admin password, so no tool needs the
    // password on its command line.
    environment.insert(QStringLiteral("MYSQL_PWD"), m_database.engine.adminPassword);
    environment.insert(QStringLiteral("PGPASSWORD"), m_database.engine.adminPassword);
    tool.setProcessEnvironment(environment);
    if (!input.isEmpty())
        tool.setStandardInputFile(input);
    if (!output.isEmpty())
        tool.setStandardOutputFile(output);
    tool.start(program, arguments);
    // There is no time-out, so the call blocks until the tool exits. A crash or a nonzero exit
    // counts as a failure, with up to 300 characters of the tool's stderr as the error.
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_error =
            program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAllStandardError()).left(300);
        return false;
    }
    return true;
}

double BackupBench::engineDump()
{
    const TestEngine& engine = m_database.engine;
    const QString port = QString::number(engine.port);
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // sqlite3 and mariadb-dump write the dump to standard output, which runTool sends to
    // m_dumpFile; pg_dump writes the file itself through -f.
    if (engine.name == QLatin1String("sqlite"))
        done = runTool(QStringLiteral("sqlite3"), {m_database.databaseName, QStringLiteral(".dump")}, {},
                       m_dumpFile);
    else if (engine.name == QLatin1String("mysql"))
        done =
            runTool(QStringLiteral("mariadb-dump"),
                    {QStringLiteral("--no-defaults"), QStringLiteral("-h"), engine.host, QStringLiteral("-P"),
                     port, QStringLiteral("-u"), engine.adminUser, m_database.databaseName},
                    {}, m_dumpFile);
    else
        done = runTool(QStringLiteral("pg_dump"),
                       {QStringLiteral("-h"), engine.host, QStringLiteral("-p"), port, QStringLiteral("-U"),
                        engine.adminUser, QStringLiteral("-f"), m_dumpFile, m_database.databaseName});
    return done ? since(clock) : -1.0;
}

double BackupBench::engineRestore()
{
    const TestEngine& engine = m_database.engine;
    const QString port = QString::number(engine.port);
    // A unique scratch name, so the restore never lands in the benchmarked database.
    const QString name = scratchName(QStringLiteral("restore"));
    double ms = -1.0;
    if (engine.name == QLatin1String("sqlite")) {
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".db"));
        QElapsedTimer clock;
        clock.start();
        // sqlite3 runs the .read dot command against a new file. The file is removed whether or
        // not the restore succeeded.
        if (runTool(QStringLiteral("sqlite3"), {file, QStringLiteral(".read ") + m_dumpFile}))
            ms = since(clock);
        QFile::remove(file);
        return ms;
    }
    if (engine.name == QLatin1String("mysql")) {
        const QStringList server = {QStringLiteral("--no-defaults"),
                                    QStringLiteral("-h"),
                                    engine.host,
                                    QStringLiteral("-P"),
                                    port,
                                    QStringLiteral("-u"),
                                    engine.adminUser};
        // Creating the database falls outside the timed span; only loading the dump through stdin
        // is measured.
        if (!runTool(QStringLiteral("mariadb"),
                     server +
                         QStringList{QStringLiteral("-e"), QStringLiteral("CREATE DATABASE %1").arg(name)}))
            return -1.0;
        QElapsedTimer clock;
        clock.start();
        if (runTool(QStringLiteral("mariadb"), server + QStringList{name}, m_dumpFile))
            ms = since(clock);
        // The drop runs after a failed load too, and its own result is ignored.
        runTool(QStringLiteral("mariadb"),
                server + QStringList{QStringLiteral("-e"), QStringLiteral("DROP DATABASE %1").arg(name)});
        return ms;
    }
    const QStringList server = {
        QStringLiteral("-q"), QStringLiteral("-h"), engine.host, QStringLiteral("-p"), port,
        QStringLiteral("-U"), engine.adminUser};
    // psql must connect to an existing database before it can create another, hence postgres.
    if (!runTool(QStringLiteral("psql"),
                 server + QStringList{QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                                      QStringLiteral("CREATE DATABASE %1").arg(name)}))
        return -1.0;
    QElapsedTimer clock;
    clock.start();
    // ON_ERROR_STOP=1 makes psql exit nonzero at the first failed statement, so a broken restore
    // shows up as a failure instead of as a time.
    if (runTool(QStringLiteral("psql"),
                server + QStringList{QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                     QStringLiteral("-d"), name, QStringLiteral("-f"), m_dumpFile}))
        ms = since(clock);
    runTool(QStringLiteral("psql"),
            server + QStringList{QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                                 QStringLiteral("DROP DATABASE %1").arg(name)});
    return ms;
}
