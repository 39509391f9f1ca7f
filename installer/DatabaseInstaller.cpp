#include "DatabaseInstaller.h"

#include "BackupReplay.h"
#include "HeldSales.h"
#include "InstallObserver.h"
#include "InstallSchema.h"
#include "InstallSettings.h"
#include "SchemaUpgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("GUIInstall", text);
}

// The rights the point-of-sale program needs: its rows, plus the scratch
// table it creates and drops as a lock between tills, plus LOCK TABLES.
const char* const kMySqlRights =
    "SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, CREATE TEMPORARY TABLES, LOCK TABLES";

// Stands for the password in statements shown to the user.
const QString kHiddenPassword = QStringLiteral("'********'");

// A SQLite database holds the login codes: a new file is made owner-only,
// in an owner-only folder when the folder is new too, as the settings file
// is. An existing file or folder keeps the rights it was given.
void prepareSqliteFile(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!info.exists()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            file.close();
    }
}

} // namespace

DatabaseInstaller::DatabaseInstaller(const QString& connectionName, InstallObserver* observer)
    : m_connectionName(connectionName), m_observer(observer)
{
}

QString DatabaseInstaller::validate(const InstallRequest& request)
{
    const InstallDialect dialect = InstallDialect::forDriver(request.driverName);
    const auto creation = dialect.creation();
    if (!request.create || (creation != InstallDialect::Creation::MySqlServer &&
                            creation != InstallDialect::Creation::PostgresServer))
        return {};
    if (!InstallDialect::isSafeIdentifier(request.databaseName))
        return tr("The database name \"%1\" may hold only letters, digits and underscores,\n"
                  "and must start with a letter or an underscore.")
            .arg(request.databaseName);
    if (!InstallDialect::isSafeIdentifier(request.user))
        return tr("The user name \"%1\" may hold only letters, digits and underscores,\n"
                  "and must start with a letter or an underscore.")
            .arg(request.user);
    if (request.password.contains(QChar(0)))
        return tr("The password may not hold a NUL character.");
    return {};
}

DatabaseInstaller::Outcome DatabaseInstaller::run(const InstallRequest& request)
{
    m_failures = 0;
    m_fatalCaption.clear();
    m_fatalText.clear();
    m_openFailure.clear();
    m_dialect = InstallDialect::forDriver(request.driverName);
    m_server = request.server;
    m_port = request.port;

    const QString problem = validate(request);
    if (!problem.isEmpty()) {
        fail(tr("Create Database"), problem);
        return Outcome::Fatal;
    }

    m_db = QSqlDatabase::database(m_connectionName, false);
    if (m_db.isValid() && m_db.driverName() != m_dialect.qtDriver()) {
        // A connection of that name for another driver: start afresh.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(m_dialect.qtDriver(), m_connectionName);

    if (request.restore) {
        const Outcome checked = checkRestoreTarget(request);
        if (checked != Outcome::Done)
            return checked;
    }
    if (request.create && !createDatabase(request))
        return Outcome::Fatal;
    if (!connectAsUser(request) || !upgradeSchema(request))
        return Outcome::Fatal;
    if (request.restore) {
        if (!restoreBackup(request))
            return Outcome::Fatal;
    } else if (request.create && m_failures == 0) {
        // Rows go only into a structure made complete just now; a database
        // that existed already keeps its accounts and users as they are.
        addInitialRows();
    }
    // After a restore's rows: an index built once over them is quicker than
    // one kept up row by row.
    if (!addIndexes(request))
        return Outcome::Fatal;
    if (m_failures > 0)
        return Outcome::StatementsFailed; // a broken database is not handed to the tills
    if (request.updateSettings && !writeSettings(request))
        return Outcome::Fatal;
    return Outcome::Done;
}

DatabaseInstaller::Outcome DatabaseInstaller::checkRestoreTarget(const InstallRequest& request)
{
    if (m_dialect.isSqlite() && !QFileInfo::exists(request.databaseName))
        return Outcome::Done; // opening it would make the file
    const bool opened = opensAsAdministrator(request, m_dialect)
                            ? openAs(request.databaseName, request.adminName, request.adminPassword)
                            : openAs(request.databaseName, request.user, request.password);
    if (!opened) {
        // A database still to be made (or, by hand, to be made during the
        // run) holds nothing; the run's own open says why another fails.
        const bool madeLater =
            m_dialect.openFailure(m_db.lastError()) == InstallDialect::OpenFailure::NoDatabase ||
            (request.create && m_dialect.creation() == InstallDialect::Creation::ByHand);
        if (madeLater)
            return Outcome::Done;
        failToOpen(tr("Restore Database"),
                   tr("The Brovanel database could not be opened to see whether it already holds "
                      "sales,\nso nothing was restored.\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    HeldSales held(m_db, m_dialect);
    QString failure;
    const bool read = held.read(&failure);
    m_db.close();
    if (!read) {
        fail(tr("Restore Database"),
             tr("The Brovanel database could not be read to see whether it already holds sales,\nso "
                "nothing was restored.\nThis wizard has no option but to terminate\n\nThe database's "
                "answer: %1")
                 .arg(failure));
        return Outcome::Fatal;
    }
    if (!held.any())
        return Outcome::Done;
    fail(tr("Restore Database"),
         tr("The Brovanel database %1 already holds sales: %2.\n"
            "A backup is restored only into a new or emptied database: restored over the rows it came\n"
            "from, its ledger rows would stand twice and the next cash up would count those bills "
            "again.\nNothing was restored or changed. Choose a new database name, or empty this one "
            "first.")
             .arg(request.databaseName, held.listed()));
    return Outcome::Refused;
}

bool DatabaseInstaller::opensAsAdministrator(const InstallRequest& request, const InstallDialect& dialect)
{
    return request.create && dialect.creation() != InstallDialect::Creation::SqliteFile;
}

bool DatabaseInstaller::createDatabase(const InstallRequest& request)
{
    switch (m_dialect.creation()) {
    case InstallDialect::Creation::MySqlServer:
        return createOnMySql(request);
    case InstallDialect::Creation::PostgresServer:
        return createOnPostgres(request);
    case InstallDialect::Creation::SqliteFile:
        return createSqliteFile(request);
    case InstallDialect::Creation::ByHand:
        break;
    }
    return createByHand(request);
}

// The program may be set to work as the server administrator: the wizard
// then leaves that account and its password as they are.
bool DatabaseInstaller::userIsAdministrator(const InstallRequest& request)
{
    return request.user == request.adminName;
}

bool DatabaseInstaller::createOnMySql(const InstallRequest& request)
{
    if (!openAs(QStringLiteral("mysql"), request.adminName, request.adminPassword))
        return failToOpen(
            tr("Create Database"),
            tr("The Brovanel database could not be created\nas it was unable to connect to the MySQL\n"
               "server using the details provided\nThis wizard has no option but to terminate"));
    // The server's SQL mode stays as it is: it is every database's on that
    // server, and the till works in the server's own.
    const QString database = m_dialect.quoteIdentifier(request.databaseName);
    // utf8mb4 whatever the server's default, so names in any script survive.
    execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4").arg(database));
    m_db.close();
    if (!openAs(request.databaseName, request.adminName, request.adminPassword))
        return failToOpen(
            tr("Create Database"),
            tr("The Brovanel database could not be accessed\non the MySQL server using the details "
               "provided\nThis wizard has no option but to terminate"));
    runList(InstallSchema::mysqlSchema(), false);

    const QString password = m_dialect.quoteLiteral(request.password);
    for (const QString& host : {QStringLiteral("localhost"), QStringLiteral("%")}) {
        const QString account =
            m_dialect.quoteLiteral(request.user) + QLatin1Char('@') + m_dialect.quoteLiteral(host);
        if (!userIsAdministrator(request)) {
            const QString create = QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY %2");
            const QString alter = QStringLiteral("ALTER USER %1 IDENTIFIED BY %2");
            execute(create.arg(account, password), create.arg(account, kHiddenPassword));
            execute(alter.arg(account, password), alter.arg(account, kHiddenPassword));
        }
        execute(QStringLiteral("GRANT %1 ON %2.* TO %3").arg(QLatin1String(kMySqlRights), database, account));
    }
    executeUnchecked(QStringLiteral("flush tables"));
    executeUnchecked(QStringLiteral("flush privileges"));
    m_db.close();
    return true;
}

bool DatabaseInstaller::createOnPostgres(const InstallRequest& request)
{
    if (!openAs(QStringLiteral("template1"), request.adminName, request.adminPassword))
        return failToOpen(
            tr("Create Database <1>"),
            tr("The Brovanel database could not be created\nas it was unable to connect to the "
               "postgreSQL\nserver using the details provided\nThis wizard has no option but to terminate"));
    const QString user = m_dialect.quoteIdentifier(request.user);
    const QString database = m_dialect.quoteIdentifier(request.databaseName);
    const QString password = m_dialect.quoteLiteral(request.password);

    bool roleExists = false;
    {
        QSqlQuery roleQuery(m_db);
        roleQuery.prepare(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"));
        roleQuery.addBindValue(request.user);
        roleExists = roleQuery.exec() && roleQuery.next();
    }
    const QString role =
        roleExists ? QStringLiteral("ALTER ROLE %1 WITH LOGIN PASSWORD %2")
                   : QStringLiteral("CREATE ROLE %1 WITH LOGIN PASSWORD %2 NOCREATEDB NOCREATEROLE");
    if (!userIsAdministrator(request))
        execute(role.arg(user, password), role.arg(user, kHiddenPassword));
    // template0: copying template1 fails while any other session is connected to it.
    execute(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0").arg(database, user));
    execute(QStringLiteral("GRANT ALL PRIVILEGES ON DATABASE %1 TO %2").arg(database, user));
    m_db.close();

    if (!openAs(request.databaseName, request.adminName, request.adminPassword))
        return failToOpen(
            tr("Create Database"),
            tr("The Brovanel database could not be accessed\non the postgreSQL server using the details "
               "provided\nThis wizard has no option but to terminate"));
    if (runList(InstallSchema::postgresSchema(), true)) {
        // The tables belong to the administrator; the tills write them as the user.
        execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
                    .arg(user));
        execute(
            QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(user));
    }
    m_db.close();
    return true;
}

bool DatabaseInstaller::createSqliteFile(const InstallRequest& request)
{
    prepareSqliteFile(request.databaseName);
    if (!openAs(request.databaseName, request.user, request.password))
        return failToOpen(
            tr("Create Database"),
            tr("The Brovanel database could not be created\nThis wizard has no option but to terminate"));
    runList(InstallSchema::sqliteSchema(), false);
    m_db.close();
    return true;
}

bool DatabaseInstaller::createByHand(const InstallRequest& request)
{
    if (m_observer) {
        // The password stays off the screen.
        m_observer->notice(
            tr("Create Database"),
            tr("This driver requires that you use your database system\ntools to create a database "
               "called %1 with access to\nthe user <b>%2</b> and a password of <b>%3</b>")
                .arg(request.databaseName.toHtmlEscaped(), request.adminName.toHtmlEscaped(),
                     tr("(the administrator password)")));
    }
    if (!openAs(request.databaseName, request.adminName, request.adminPassword))
        return failToOpen(
            tr("Open Database"),
            tr("The Brovanel database could not be opened\nThis wizard has no option but to terminate"));
    runList(InstallSchema::postgresSchema(), true);
    m_db.close();
    return true;
}

bool DatabaseInstaller::connectAsUser(const InstallRequest& request)
{
    if (m_db.isOpen())
        m_db.close();
    if (m_dialect.isSqlite())
        prepareSqliteFile(request.databaseName);
    if (!openAs(request.databaseName, request.user, request.password))
        return failToOpen(
            tr("Open Database"),
            tr("The Brovanel database could not be opened\non the server using the details provided\n"
               "This wizard has no option but to terminate"));
    return true;
}

bool DatabaseInstaller::upgradeSchema(const InstallRequest& request)
{
    const SchemaUpgrade upgrade(m_db, m_dialect);
    // Types or columns that cannot be read are left as they are.
    const QList<SchemaUpgrade::Column> narrow =
        upgrade.narrowColumns().value_or(QList<SchemaUpgrade::Column>());
    const QList<SchemaUpgrade::Column> missing =
        upgrade.missingColumns().value_or(QList<SchemaUpgrade::Column>());
    if (narrow.isEmpty() && missing.isEmpty())
        return true;
    if (!connectAsAdministrator(
            request, tr("The Brovanel database was made by an older installer and its tables must be\n"
                        "brought up to date, which needs the server administrator's name and password.\n"
                        "This wizard has no option but to terminate")))
        return false;
    const QStringList statements = upgrade.statements(narrow, missing);
    if (m_observer) {
        m_observer->phaseChanged(tr("Upgrading Database Structure"));
        m_observer->progressTotal(int(statements.size()));
    }
    // All or nothing: a table is never left half rebuilt. A failed
    // statement is reported and counted like any other.
    bool upgraded = execute(QStringLiteral("BEGIN"));
    for (int index = 0; upgraded && index < statements.size(); ++index) {
        if (m_observer)
            m_observer->progressValue(index);
        upgraded = execute(statements.at(index));
    }
    if (!upgraded || !execute(QStringLiteral("COMMIT")))
        executeUnchecked(QStringLiteral("ROLLBACK"));
    if (m_observer)
        m_observer->progressValue(int(statements.size()));
    return m_dialect.isSqlite() || connectAsUser(request);
}

bool DatabaseInstaller::addIndexes(const InstallRequest& request)
{
    const auto missing = SchemaUpgrade(m_db, m_dialect).missingIndexes();
    if (!missing || missing->isEmpty())
        return true; // indexes that cannot be read are left as they are
    if (!connectAsAdministrator(request,
                                tr("The Brovanel database was made by an older installer and needs indexes\n"
                                   "added, which needs the server administrator's name and password.\n"
                                   "This wizard has no option but to terminate")))
        return false;
    // On a database made just now they take no time, and the structure's
    // bar stays as it ended; an older database's rows take a while.
    InstallObserver* observer = request.create ? nullptr : m_observer;
    if (observer) {
        observer->phaseChanged(tr("Adding Indexes"));
        observer->progressTotal(int(missing->size()));
    }
    for (int index = 0; index < missing->size(); ++index) {
        if (observer)
            observer->progressValue(index);
        execute(InstallSchema::createIndexStatement(missing->at(index)));
    }
    if (observer)
        observer->progressValue(int(missing->size()));
    return m_dialect.isSqlite() || connectAsUser(request);
}

bool DatabaseInstaller::connectAsAdministrator(const InstallRequest& request, const QString& refusal)
{
    if (m_dialect.isSqlite())
        return true;
    m_db.close();
    return openAs(request.databaseName, request.adminName, request.adminPassword) ||
           failToOpen(tr("Upgrade Database"), refusal);
}

bool DatabaseInstaller::restoreBackup(const InstallRequest& request)
{
    BackupReplay replay(m_db, m_dialect, m_observer);
    if (!replay.run(request.backupFile))
        return fail(tr("Restore Database"),
                    tr("The Brovanel database could not be restored.\nYour backup %1 could not be read.\n"
                       "This wizard has no option but to terminate")
                        .arg(request.backupFile));
    m_failures += replay.failures();
    return true;
}

void DatabaseInstaller::addInitialRows()
{
    for (const QString& statement : InstallSchema::initialRows(m_dialect.kind()))
        execute(statement);
}

bool DatabaseInstaller::writeSettings(const InstallRequest& request)
{
    const bool written =
        InstallSettings::writeEntry(QStringLiteral("/Global/DBServer"), request.server) &&
        InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), request.driverName) &&
        InstallSettings::writeEntry(QStringLiteral("/Global/DBName"), request.databaseName) &&
        InstallSettings::writeEntry(QStringLiteral("/Global/DBUser"), request.user) &&
        InstallSettings::writeEntry(QStringLiteral("/Global/DBPassword"), request.password);
    if (!written)
        return fail(
            tr("Update Settings"),
            tr("The connection settings could not be written to\n%1").arg(InstallSettings::filePath()));
    return true;
}

bool DatabaseInstaller::openAs(const QString& databaseName, const QString& user, const QString& password)
{
    m_db.setHostName(m_dialect.hostToReach(m_server, m_port));
    m_db.setPort(m_port > 0 ? m_port : -1);
    m_db.setDatabaseName(databaseName);
    m_db.setUserName(user);
    m_db.setPassword(password);
    if (m_db.open())
        return true;
    m_openFailure = openFailureReason(m_db.lastError(), user, databaseName);
    return false;
}

QString DatabaseInstaller::openFailureReason(const QSqlError& error, const QString& user,
                                             const QString& databaseName) const
{
    const QString host = m_server.isEmpty() ? tr("this computer") : m_server;
    switch (m_dialect.openFailure(error)) {
    case InstallDialect::OpenFailure::NoAnswer:
        if (m_port > 0)
            return tr("No database server answers at %1, port %2: it is not running there, or it "
                      "listens on another port.")
                .arg(host)
                .arg(m_port);
        return tr("No database server answers at %1 on the standard port or the local socket: it "
                  "is not running there, or it listens on another port, which the setting DBPport "
                  "under [Global] names.")
            .arg(host);
    case InstallDialect::OpenFailure::UnknownHost:
        return tr("The server name \"%1\" is not known on this network.").arg(m_server);
    case InstallDialect::OpenFailure::LoginRefused:
        return tr("The server refused the login of the user \"%1\": the user name or the password "
                  "is wrong, or that user may not log in from this computer.")
            .arg(user);
    case InstallDialect::OpenFailure::DatabaseRefused:
        return tr("The user \"%1\" may not use the database \"%2\" on that server.").arg(user, databaseName);
    case InstallDialect::OpenFailure::NoDatabase:
        return tr("The database \"%1\" does not exist on that server.").arg(databaseName);
    case InstallDialect::OpenFailure::Other:
        break;
    }
    const QString answer = error.databaseText().trimmed();
    return tr("The database's answer: %1").arg(answer.isEmpty() ? error.driverText() : answer);
}

bool DatabaseInstaller::runList(const QStringList& statements, bool stopAtFirstFailure)
{
    if (m_observer) {
        m_observer->phaseChanged(tr("Creating Database Structure"));
        m_observer->progressTotal(int(statements.size()) + 1);
    }
    for (int index = 0; index < statements.size(); ++index) {
        if (m_observer)
            m_observer->progressValue(index);
        if (!execute(statements.at(index)) && stopAtFirstFailure) {
            executeUnchecked(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    if (m_observer)
        m_observer->progressValue(int(statements.size()));
    return true;
}

bool DatabaseInstaller::execute(const QString& statement, const QString& shownAs)
{
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return true;
    ++m_failures;
    if (m_observer)
        m_observer->statementFailed(query.lastError().driverText(), query.lastError().databaseText(),
                                    shownAs.isEmpty() ? statement : shownAs);
    return false;
}

void DatabaseInstaller::executeUnchecked(const QString& statement)
{
    QSqlQuery query(m_db);
    query.exec(statement);
}

bool DatabaseInstaller::failToOpen(const QString& caption, const QString& text)
{
    return fail(caption, text + QStringLiteral("\n\n") + m_openFailure);
}

bool DatabaseInstaller::fail(const QString& caption, const QString& text)
{
    m_fatalCaption = caption;
    m_fatalText = text;
    return false;
}
