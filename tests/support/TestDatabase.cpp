/*
 * Builds and removes a database per test through the installer, and runs SQL on it for the tests.
 * create() fills a TestDatabaseInfo with a unique name (a file path for SQLite; on a server also a
 * user and a random password), turns it into an InstallRequest with installRequest() and lets
 * DatabaseInstaller build the schema and rows. drop() later removes that database and user over a
 * superuser connection to the engine's maintenance database. exec() and scalar() share run() on a
 * named or default connection. withAdministrator() and runAsSuperuser() each open a throwaway
 * connection under a random name and remove it before returning.
 */
#include "TestDatabase.h"

#include "DatabaseInstaller.h"
#include "InstallDialect.h"
#include "InstallObserver.h"
#include "InstallSettings.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The 64-bit random number is written in base 36 after a fixed prefix, so each call gives a
// different password and the prefix always carries the quote and the backslash.
QString randomPassword()
{
    // Includes a quote and a backslash, so every test exercises the quoting.
    return QStringLiteral("pw'\\%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
}

// Runs statements as the engine's superuser on its maintenance database.
void runAsSuperuser(const TestEngine& engine, const QStringList& statements)
{
    // A random connection name keeps this throwaway connection apart from the test's own
    // connections and from other calls; it is the hex digits of a 32-bit random value.
    const QString name =
        QStringLiteral("testdatabase_admin_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    {
        // The handle lives in an inner block so it is gone before removeDatabase() below, which Qt
        // needs to let the connection go without a warning that it is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(engine.qtDriver, name);
        db.setHostName(engine.host);
        db.setPort(engine.port);
        db.setUserName(engine.adminUser);
        db.setPassword(engine.adminPassword);
        // The superuser works from the maintenance database ("postgres" for PostgreSQL, "mysql"
        // otherwise), because the test's own database may be the one being dropped.
        db.setDatabaseName(engine.name == QLatin1String("pgsql") ? QStringLiteral("postgres")
                                                                 : QStringLiteral("mysql"));
        // If the connection does not open, no statement runs and nothing is reported. Each
        // statement's result is not checked, so one that finds nothing to drop does not stop the
        // ones after it.
        if (db.open()) {
            for (const QString& statement : statements) {
                QSqlQuery query(db);
                query.exec(statement);
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// The first failed statement goes into the test's output, so a database
// that could not be made says why.
class FirstFailure : public InstallObserver
{
public:
    void statementFailed(const QString& caption, const QString& text, const QString& statement) override
    {
        // Only the first failure is written; m_told stays set for the observer's life, which here
        // is one create() call.
        if (m_told)
            return;
        m_told = true;
        // The statement is cut to 200 characters so a long one does not flood the test's output.
        qWarning("%s: %s %s", qPrintable(statement.left(200)), qPrintable(caption), qPrintable(text));
    }

private:
    bool m_told = false;
};

} // namespace

// The installer is asked to create the database and its user but not to update the settings;
// restore is on exactly when backupFile is non-empty. `info` is filled even when installation
// fails, so release() can still drop a half-made database. On failure `error` gets "caption: text"
// for a fatal outcome, or the count of failed statements otherwise, for example "3 statements
// failed".
bool TestDatabase::create(const TestEngine& engine, const QString& folder, const QString& connectionName,
                          TestDatabaseInfo* info, QString* error, const QString& backupFile)
{
    TestDatabaseInfo created;
    created.engine = engine;
    if (engine.name == QLatin1String("sqlite")) {
        // SQLite: the folder is made first, and the database is a .db file in it with no user or
        // password.
        QDir().mkpath(folder);
        created.databaseName = QDir(folder).filePath(
            TestEnvironment::uniqueDatabaseName(QStringLiteral("brovanel")) + QStringLiteral(".db"));
    } else {
        created.databaseName = TestEnvironment::uniqueDatabaseName(QStringLiteral("brovanel"));
        // The user's name is the database name with a "u" in front (database x gives user ux), so
        // it is as unique as the database.
        created.user = QStringLiteral("u") + created.databaseName;
        created.password = randomPassword();
    }
    InstallRequest request = installRequest(created);
    request.create = true;
    request.updateSettings = false;
    request.restore = !backupFile.isEmpty();
    request.backupFile = backupFile;

    FirstFailure failures;
    DatabaseInstaller installer(connectionName, &failures);
    const DatabaseInstaller::Outcome outcome = installer.run(request);
    if (info)
        *info = created;
    if (outcome == DatabaseInstaller::Outcome::Done)
        return true;
    if (error) {
        *error = outcome == DatabaseInstaller::Outcome::Fatal
                     ? installer.fatalCaption() + QStringLiteral(": ") + installer.fatalText()
                     : QStringLiteral("%1 statements failed").arg(installer.failedStatements());
    }
    return false;
}

bool TestDatabase::open(const TestDatabaseInfo& info, const QString& connectionName, QString* error)
{
    // The port is set only when positive, so SQLite and an engine with no port keep the driver's
    // default; on failure `error` gets the driver's last error text.
    QSqlDatabase db = QSqlDatabase::addDatabase(info.engine.qtDriver, connectionName);
    db.setHostName(info.engine.host);
    if (info.engine.port > 0)
        db.setPort(info.engine.port);
    db.setDatabaseName(info.databaseName);
    db.setUserName(info.user);
    db.setPassword(info.password);
    if (db.open())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

bool TestDatabase::createOrWarn(const TestEngine& engine, const QString& folder,
                                const QString& connectionName, TestDatabaseInfo* info)
{
    QString error;
    const bool created = create(engine, folder, connectionName, info, &error);
    if (!created)
        qWarning("%s", qPrintable(error));
    return created;
}

void TestDatabase::release(const QString& connectionName, TestDatabaseInfo* info)
{
    // The connection is removed first so this process holds no session on the database being
    // dropped. `info` is then emptied, so a second release() reaches drop() with an empty name and
    // does nothing on the server.
    QSqlDatabase::removeDatabase(connectionName);
    drop(*info);
    *info = {};
}

namespace {

// Unbound statements run as they are: PostgreSQL prepares no DDL.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    // Without values the SQL is executed directly; with values it is prepared and the values bound
    // by position in list order. A failed prepare leaves ok false and is warned about with the
    // query's last error.
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return ok;
}

QSqlDatabase connection(const QString& name)
{
    // An empty name stands for Qt's default connection, so callers pass QString() to use it.
    return QSqlDatabase::database(name.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                                 : name);
}

} // namespace

bool TestDatabase::exec(const QString& sql, const QVariantList& values, const QString& connectionName)
{
    QSqlQuery query(connection(connectionName));
    return run(query, sql, values);
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& values, const QString& connectionName)
{
    QSqlQuery query(connection(connectionName));
    // An invalid QVariant comes back both on failure and when there is no row; only the failure
    // writes a warning.
    if (!run(query, sql, values) || !query.next())
        return {};
    return query.value(0);
}

bool TestDatabase::execAsAdministrator(const TestDatabaseInfo& info, const QStringList& statements,
                                       const QString& connectionName)
{
    // SQLite has no users, so the statements run on the test's own connection. std::all_of stops
    // at the first false, so later statements never run.
    if (info.engine.name == QLatin1String("sqlite"))
        return std::all_of(statements.begin(), statements.end(),
                           [&](const QString& statement) { return exec(statement, {}, connectionName); });
    // On a server each statement goes through exec() on the administrator's temporary connection,
    // named by its connection name.
    return withAdministrator(info, [&](QSqlDatabase& db) {
        return std::all_of(statements.begin(), statements.end(), [&](const QString& statement) {
            return exec(statement, {}, db.connectionName());
        });
    });
}

bool TestDatabase::withAdministrator(const TestDatabaseInfo& info,
                                     const std::function<bool(QSqlDatabase& db)>& work)
{
    // Unlike runAsSuperuser(), this connects as the superuser to the test's database itself.
    // `work` runs only when the connection opens, since && stops at a failed open().
    const QString name =
        QStringLiteral("testdatabase_owner_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(info.engine.qtDriver, name);
        db.setHostName(info.engine.host);
        db.setPort(info.engine.port);
        db.setUserName(info.engine.adminUser);
        db.setPassword(info.engine.adminPassword);
        db.setDatabaseName(info.databaseName);
        ok = db.open() && work(db);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

InstallRequest TestDatabase::installRequest(const TestDatabaseInfo& info)
{
    // Only the connection fields are filled; create, restore and the settings flag keep
    // InstallRequest's defaults for the caller to set.
    InstallRequest request;
    request.driverName = info.engine.specDriver;
    request.server = info.engine.host;
    request.port = info.engine.port;
    request.adminName = info.engine.adminUser;
    request.adminPassword = info.engine.adminPassword;
    request.databaseName = info.databaseName;
    request.user = info.user;
    request.password = info.password;
    return request;
}

InstallRequest TestDatabase::restoreRequest(const TestDatabaseInfo& info, const QString& backup, bool create)
{
    // Built on installRequest(), so the restore runs as the engine's superuser against the same
    // database and user.
    InstallRequest request = installRequest(info);
    request.create = create;
    request.updateSettings = false;
    request.restore = true;
    request.backupFile = backup;
    return request;
}

void TestDatabase::writeConnectionSettings(const TestDatabaseInfo& info)
{
    // Written as the installer writes them (same file, mode 0600).
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), info.engine.specDriver);
    InstallSettings::writeEntry(QStringLiteral("/Global/DBServer"), info.engine.host);
    InstallSettings::writeEntry(QStringLiteral("/Global/DBName"), info.databaseName);
    InstallSettings::writeEntry(QStringLiteral("/Global/DBUser"), info.user);
    InstallSettings::writeEntry(QStringLiteral("/Global/DBPassword"), info.password);
    // The port key is written only when positive, so SQLite leaves it unset.
    if (info.engine.port > 0)
        InstallSettings::writeEntry(QStringLiteral("/Global/DBPport"), QString::number(info.engine.port));
}

void TestDatabase::drop(const TestDatabaseInfo& info)
{
    // Nothing happens for SQLite or for an info with no name, such as one already released.
    if (info.engine.name == QLatin1String("sqlite") || info.databaseName.isEmpty())
        return;
    const InstallDialect dialect = InstallDialect::forDriver(info.engine.specDriver);
    // A name that fails isSafeIdentifier() is not dropped at all, so nothing unvetted is quoted
    // into SQL.
    if (!InstallDialect::isSafeIdentifier(info.databaseName))
        return;
    const QString database = dialect.quoteIdentifier(info.databaseName);
    // PostgreSQL's WITH (FORCE) ends other sessions still connected to the database before
    // dropping it; MySQL uses the plain statement.
    QStringList statements = {dialect.isMySql()
                                  ? QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database)
                                  : QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database)};
    // The test's own user goes too, never the server's administrator.
    if (InstallDialect::isSafeIdentifier(info.user) && info.user != info.engine.adminUser) {
        // On MySQL both host forms of the user are named in one statement; IF EXISTS keeps it from
        // failing when one of them does not exist.
        statements
            << (dialect.isMySql()
                    ? QStringLiteral("DROP USER IF EXISTS %1@'localhost', %1@'%'")
                          .arg(dialect.quoteLiteral(info.user))
                    : QStringLiteral("DROP ROLE IF EXISTS %1").arg(dialect.quoteIdentifier(info.user)));
    }
    runAsSuperuser(info.engine, statements);
}
