/*
 * Installs or prepares the point-of-sale database for the chosen driver: it checks the request,
 * opens or creates the database and the tills' login as the administrator, brings an older
 * structure up to date, then either replays a backup or adds the first rows, adds missing indexes
 * and writes the connection settings. run() fixes that order, and each step returns an Outcome or
 * a bool that stops the run when it is not Done or true. All steps share one connection, m_db,
 * which openAs() reopens under different logins. openAs() keeps the kind and reason of its last
 * failure for failToOpen() and refuseUserLogin(). execute() counts and reports every failed
 * statement under the caption and words last given to setStep(), and a run with any such failure
 * ends as StatementsFailed before the settings are written.
 */
#include "DatabaseInstaller.h"

#include "BackupReplay.h"
#include "DatabaseLookup.h"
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

// Every text goes through the "GUIInstall" context, so these messages share the wizard's
// translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("GUIInstall", text);
}

// The rights the point-of-sale program needs: its rows, plus the scratch
// table it creates and drops as a lock between tills, plus LOCK TABLES.
const char* const kMySqlRights =
    "SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, CREATE TEMPORARY TABLES, LOCK TABLES";

// What a failed statement of the creation is reported as.
QString createStepWords()
{
    return tr("A statement that makes the Brovanel database failed.");
}

QString userStepWords()
{
    return tr("A statement that gives the tills' user its login and rights failed.");
}

// Stands for the password in statements shown to the user.
const QString kHiddenPassword = QStringLiteral("'********'");

// A SQLite database holds the login codes: a new file is made owner-only,
// in an owner-only folder when the folder is new too, as the settings file
// is. An existing file or folder keeps the rights it was given.
void prepareSqliteFile(const QString& path)
{
    // mkpath makes every missing folder on the way, but only the deepest one, the database's own
    // folder, is then set owner-only.
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!info.exists()) {
        QFile file(path);
        // NewOnly makes the open fail if the file has appeared meanwhile, so an existing file's
        // rights are never touched; the new file is left empty and closed at once for the driver
        // to fill.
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

// Names are checked only when a MySQL or PostgreSQL database is to be created, since only then are
// they put into statements as identifiers; an empty string means the request may go on. Example:
// "pos_2" passes, while "2pos" and "pos-2" are refused with the matching message.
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

// The per-run state is reset first, so one installer can run several requests in turn.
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

    // The existing connection of that name is fetched without being opened; the wizard may have
    // made it before.
    m_db = QSqlDatabase::database(m_connectionName, false);
    if (m_db.isValid() && m_db.driverName() != m_dialect.qtDriver()) {
        // A connection of that name for another driver: start afresh.
        m_db = QSqlDatabase();
        // m_db is cleared before removeDatabase so that no handle still refers to the connection
        // being removed.
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(m_dialect.qtDriver(), m_connectionName);

    // A restore target is checked before anything is created, so a refused restore leaves the
    // server unchanged.
    if (request.restore) {
        const Outcome checked = checkRestoreTarget(request);
        if (checked != Outcome::Done)
            return checked;
    }
    if (request.create) {
        const Outcome created = createDatabase(request);
        if (created != Outcome::Done)
            return created;
    }
    // Every path goes on as the tills' user, so the later steps see the database with the rights
    // the tills will have.
    const Outcome opened = openForTills(request);
    if (opened != Outcome::Done)
        return opened;
    // The structure is brought up to date before any backup rows are replayed, so those rows meet
    // current columns.
    if (!upgradeSchema(request))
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

// Opens the target the way this run will log in, and refuses the restore when the database already
// holds sales. A database that does not exist yet counts as empty.
DatabaseInstaller::Outcome DatabaseInstaller::checkRestoreTarget(const InstallRequest& request)
{
    if (m_dialect.isSqlite() && !QFileInfo::exists(request.databaseName))
        return Outcome::Done; // opening it would make the file
    // On a server the administrator opens it when creating; otherwise the tills' own login is
    // used.
    const bool asAdministrator = opensAsAdministrator(request, m_dialect);
    const bool opened = asAdministrator
                            ? openAs(request.databaseName, request.adminName, request.adminPassword)
                            : openAs(request.databaseName, request.user, request.password);
    if (!opened) {
        // A database still to be made (or, by hand, to be made during the
        // run) holds nothing; the run's own open says why another fails.
        const bool madeLater = m_openFailureKind == InstallDialect::OpenFailure::NoDatabase ||
                               (request.create && m_dialect.creation() == InstallDialect::Creation::ByHand);
        if (madeLater)
            return Outcome::Done;
        // A refused user password becomes a Refused outcome rather than Fatal, so the manager can
        // type it again.
        if (!asAdministrator && m_openFailureKind == InstallDialect::OpenFailure::LoginRefused)
            return refuseUserLogin(tr("Restore Database"), request);
        failToOpen(tr("Restore Database"),
                   tr("The Brovanel database could not be opened to see whether it already holds "
                      "sales,\nso nothing was restored.\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    HeldSales held(m_db, m_dialect);
    QString failure;
    const bool read = held.read(&failure);
    // The connection is closed whatever the read gave, and later steps open it afresh under their
    // own login.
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
    return refuse(tr("Restore Database"),
                  tr("The Brovanel database %1 already holds sales: %2.\n"
                     "A backup is restored only into a new or emptied database.\n"
                     "Restored over the rows it came from, its ledger rows would stand twice, and the "
                     "next cash up would count those bills again.\n"
                     "Nothing was restored or changed. Choose a new database name, or empty this one "
                     "first.")
                      .arg(request.databaseName, held.listed()));
}

// True for creation on a server or by hand; creating a SQLite file, and any run that creates
// nothing, opens as the tills' user.
bool DatabaseInstaller::opensAsAdministrator(const InstallRequest& request, const InstallDialect& dialect)
{
    return request.create && dialect.creation() != InstallDialect::Creation::SqliteFile;
}

DatabaseInstaller::Outcome DatabaseInstaller::createDatabase(const InstallRequest& request)
{
    setStep(tr("Create Database"), createStepWords());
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

// SQLite is looked up with the user's login, while a server database is looked up as the
// administrator. *exists is set only for an existing empty database, which is then reused rather
// than made: Empty gives true, while Absent gives false and the database is created.
DatabaseInstaller::Outcome DatabaseInstaller::checkCreateTarget(const InstallRequest& request, bool* exists)
{
    DatabaseLookup lookup(m_dialect, m_server, m_port);
    const DatabaseLookup::Found found =
        m_dialect.isSqlite()
            ? lookup.atLogin(request.databaseName, request.user, request.password)
            : lookup.asAdministrator(request.databaseName, request.adminName, request.adminPassword);
    *exists = found == DatabaseLookup::Found::Empty;
    switch (found) {
    case DatabaseLookup::Found::Absent:
    case DatabaseLookup::Found::Empty:
        return Outcome::Done;
    case DatabaseLookup::Found::HoldsTables:
        // The connection opened by the caller for creation is closed before the refusal is
        // returned.
        m_db.close();
        return refuseExistingDatabase(request);
    case DatabaseLookup::Found::Unknown:
        break;
    }
    // A file that cannot be read as a database is left to the creation,
    // which says why it fails.
    if (m_dialect.creation() == InstallDialect::Creation::SqliteFile)
        return Outcome::Done;
    // Unknown on a server is fatal, because creating blindly could overwrite or duplicate a
    // database.
    m_db.close();
    fail(tr("Create Database"),
         tr("The wizard could not see whether the Brovanel database %1 already exists, so it created "
            "nothing.\nThis wizard has no option but to terminate\n\n%2")
             .arg(request.databaseName, lookup.reason()));
    return Outcome::Fatal;
}

DatabaseInstaller::Outcome DatabaseInstaller::refuseExistingDatabase(const InstallRequest& request)
{
    return refuse(tr("Create Database"),
                  tr("The Brovanel database %1 already exists and holds tables, so it is not created "
                     "again.\n"
                     "The wizard created and changed nothing. To use that database as it is, leave "
                     "\"Create the Brovanel Database\" unticked; for a new one, choose another database "
                     "name.")
                      .arg(request.databaseName));
}

// The program may be set to work as the server administrator: the wizard
// then leaves that account and its password as they are.
bool DatabaseInstaller::userIsAdministrator(const InstallRequest& request)
{
    // An exact, case-sensitive comparison of the two names.
    return request.user == request.adminName;
}

// Asks only when the user already exists, is not the administrator, and the server refuses the
// typed password. *change is true only when the manager agreed to replace that password.
DatabaseInstaller::Outcome DatabaseInstaller::checkExistingUser(const InstallRequest& request, bool exists,
                                                                bool* change)
{
    *change = false;
    if (!exists || userIsAdministrator(request))
        return Outcome::Done;
    DatabaseLookup lookup(m_dialect, m_server, m_port);
    if (lookup.acceptsLogin(request.user, request.password))
        return Outcome::Done;
    // Other tills may log in as that user with its password: it changes
    // only when the manager says so.
    const QString question =
        tr("The user \"%1\" already exists on the server, and the server refused the password typed "
           "for it.\n%2\n\n"
           "Should the wizard change that user's password on the server to the one typed here? Every "
           "till that logs in as \"%1\" must then be given the new password.\n\n"
           "Answer No to change nothing and type that user's password again.")
            .arg(request.user, lookup.reason());
    *change = m_observer && m_observer->confirm(tr("Create Database"), question);
    if (*change)
        return Outcome::Done;
    m_db.close();
    return refuse(tr("Create Database"),
                  tr("The server refused the password typed for the user \"%1\", who already exists "
                     "there.\n"
                     "The wizard created and changed nothing on the server. Type that user's password "
                     "under Server and Database Selection, or choose another user.\n\n%2")
                      .arg(request.user, lookup.reason()));
}

// Lists each host the MySQL account exists for; an empty list means no account of that name. On a
// failed read the server's answer goes into m_openFailure, so failToOpen() can show it.
std::optional<QStringList> DatabaseInstaller::mySqlAccountHosts(const QString& user)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT Host FROM mysql.user WHERE User = ?"));
    query.addBindValue(user);
    if (!query.exec()) {
        m_openFailure = InstallDialect::serverAnswer(query.lastError());
        return std::nullopt;
    }
    QStringList hosts;
    while (query.next())
        hosts << query.value(0).toString();
    return hosts;
}

// Connects to the server's own mysql database as the administrator, because the target database
// may not exist yet.
DatabaseInstaller::Outcome DatabaseInstaller::createOnMySql(const InstallRequest& request)
{
    if (!openAs(QStringLiteral("mysql"), request.adminName, request.adminPassword)) {
        failToOpen(tr("Create Database"),
                   tr("The Brovanel database could not be created\nas it was unable to connect to the MySQL\n"
                      "server using the details provided\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    bool exists = false;
    const Outcome target = checkCreateTarget(request, &exists);
    if (target != Outcome::Done)
        return target;
    const std::optional<QStringList> accounts = mySqlAccountHosts(request.user);
    if (!accounts) {
        m_db.close();
        failToOpen(tr("Create Database"),
                   tr("The wizard could not read the server's users to see whether \"%1\" exists, so it "
                      "created nothing.\nThis wizard has no option but to terminate")
                       .arg(request.user));
        return Outcome::Fatal;
    }
    bool changePassword = false;
    const Outcome user = checkExistingUser(request, !accounts->isEmpty(), &changePassword);
    if (user != Outcome::Done)
        return user;

    // The server's SQL mode stays as it is: it is every database's on that
    // server, and the till works in the server's own.
    const QString database = m_dialect.quoteIdentifier(request.databaseName);
    // utf8mb4 whatever the server's default, so names in any script survive.
    execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4").arg(database));
    // The connection is reopened on the new database, so the schema's statements run inside it.
    m_db.close();
    if (!openAs(request.databaseName, request.adminName, request.adminPassword)) {
        failToOpen(tr("Create Database"),
                   tr("The Brovanel database could not be accessed\non the MySQL server using the details "
                      "provided\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    // Every schema statement is tried even after a failure; each failure is counted and reported
    // by execute().
    runList(InstallSchema::mysqlSchema(), false);

    setStep(tr("Create Database"), userStepWords());
    const QString password = m_dialect.quoteLiteral(request.password);
    // An account is kept for each of the two hosts. A missing one is created, an existing one gets
    // the new password only when the manager agreed, and the rights are granted either way.
    // Example: hosts ["%"] gives CREATE USER for localhost and ALTER USER for "%" only after a
    // Yes.
    for (const QString& host : {QStringLiteral("localhost"), QStringLiteral("%")}) {
        const QString account =
            m_dialect.quoteLiteral(request.user) + QLatin1Char('@') + m_dialect.quoteLiteral(host);
        if (!userIsAdministrator(request)) {
            const QString create = QStringLiteral("CREATE USER %1 IDENTIFIED BY %2");
            const QString alter = QStringLiteral("ALTER USER %1 IDENTIFIED BY %2");
            if (!accounts->contains(host))
                execute(create.arg(account, password), create.arg(account, kHiddenPassword));
            else if (changePassword)
                execute(alter.arg(account, password), alter.arg(account, kHiddenPassword));
        }
        // The administrator is granted the rights too; the grant runs for every host whoever the
        // user is.
        execute(QStringLiteral("GRANT %1 ON %2.* TO %3").arg(QLatin1String(kMySqlRights), database, account));
    }
    // These flushes are not counted when they fail, and they do not stop the run.
    executeUnchecked(QStringLiteral("flush tables"));
    executeUnchecked(QStringLiteral("flush privileges"));
    m_db.close();
    return Outcome::Done;
}

// template1 is opened because a PostgreSQL login needs some database, and the target may not exist
// yet.
DatabaseInstaller::Outcome DatabaseInstaller::createOnPostgres(const InstallRequest& request)
{
    if (!openAs(QStringLiteral("template1"), request.adminName, request.adminPassword)) {
        failToOpen(tr("Create Database <1>"),
                   tr("The Brovanel database could not be created\nas it was unable to connect to the "
                      "postgreSQL\nserver using the details provided\nThis wizard has no option but to "
                      "terminate"));
        return Outcome::Fatal;
    }
    bool exists = false;
    const Outcome target = checkCreateTarget(request, &exists);
    if (target != Outcome::Done)
        return target;
    const QString user = m_dialect.quoteIdentifier(request.user);
    const QString database = m_dialect.quoteIdentifier(request.databaseName);
    const QString password = m_dialect.quoteLiteral(request.password);

    bool roleExists = false;
    {
        QSqlQuery roleQuery(m_db);
        roleQuery.prepare(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"));
        roleQuery.addBindValue(request.user);
        // A failed query counts as no role, the same as an empty answer.
        roleExists = roleQuery.exec() && roleQuery.next();
    }
    bool changePassword = false;
    const Outcome existing = checkExistingUser(request, roleExists, &changePassword);
    if (existing != Outcome::Done)
        return existing;
    setStep(tr("Create Database"), userStepWords());
    const QString role =
        roleExists ? QStringLiteral("ALTER ROLE %1 WITH LOGIN PASSWORD %2")
                   : QStringLiteral("CREATE ROLE %1 WITH LOGIN PASSWORD %2 NOCREATEDB NOCREATEROLE");
    // The role is left alone when it is the administrator, or when it exists and the manager
    // declined the change.
    if (!userIsAdministrator(request) && (!roleExists || changePassword))
        execute(role.arg(user, password), role.arg(user, kHiddenPassword));
    setStep(tr("Create Database"), createStepWords());
    // template0: copying template1 fails while any other session is connected to it.
    if (!exists)
        execute(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0").arg(database, user));
    setStep(tr("Create Database"), userStepWords());
    execute(QStringLiteral("GRANT ALL PRIVILEGES ON DATABASE %1 TO %2").arg(database, user));
    m_db.close();

    // The connection is reopened on the new database as the administrator, so the schema is made
    // inside it.
    if (!openAs(request.databaseName, request.adminName, request.adminPassword)) {
        failToOpen(tr("Create Database"),
                   tr("The Brovanel database could not be accessed\non the postgreSQL server using the "
                      "details provided\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    setStep(tr("Create Database"), createStepWords());
    // The schema stops at its first failure, and runList() sends ROLLBACK; the grants are given
    // only when every statement ran.
    if (runList(InstallSchema::postgresSchema(), true)) {
        setStep(tr("Create Database"), userStepWords());
        // The tables belong to the administrator; the tills write them as the user.
        execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
                    .arg(user));
        // USAGE and UPDATE on the sequences let the user draw the next key from them when a row
        // leaves its key to the counter.
        execute(
            QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(user));
    }
    m_db.close();
    return Outcome::Done;
}

DatabaseInstaller::Outcome DatabaseInstaller::createSqliteFile(const InstallRequest& request)
{
    bool exists = false;
    const Outcome target = checkCreateTarget(request, &exists);
    if (target != Outcome::Done)
        return target;
    // The file is made owner-only before the driver opens it; once open it holds the login codes.
    prepareSqliteFile(request.databaseName);
    if (!openAs(request.databaseName, request.user, request.password)) {
        failToOpen(
            tr("Create Database"),
            tr("The Brovanel database could not be created\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    runList(InstallSchema::sqliteSchema(), false);
    m_db.close();
    return Outcome::Done;
}

// A driver with no automatic creation: the manager is told what to make, and the wizard then opens
// that database as the administrator and builds the structure in it.
DatabaseInstaller::Outcome DatabaseInstaller::createByHand(const InstallRequest& request)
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
    if (!openAs(request.databaseName, request.adminName, request.adminPassword)) {
        failToOpen(
            tr("Open Database"),
            tr("The Brovanel database could not be opened\nThis wizard has no option but to terminate"));
        return Outcome::Fatal;
    }
    // Any table at all means a database in use, which is refused rather than built over.
    if (!m_db.tables().isEmpty()) {
        m_db.close();
        return refuseExistingDatabase(request);
    }
    runList(InstallSchema::postgresSchema(), true);
    m_db.close();
    return Outcome::Done;
}

// A SQLite file is prepared on every open, so no open makes the file with the default rights. On
// failure this returns failToOpen()'s false, with the reason attached.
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

DatabaseInstaller::Outcome DatabaseInstaller::openForTills(const InstallRequest& request)
{
    if (connectAsUser(request))
        return Outcome::Done;
    // A refused user password is something the manager can retype only when nothing was created;
    // during creation it stays fatal.
    if (!request.create && m_openFailureKind == InstallDialect::OpenFailure::LoginRefused)
        return refuseUserLogin(tr("Open Database"), request);
    return Outcome::Fatal;
}

DatabaseInstaller::Outcome DatabaseInstaller::refuseUserLogin(const QString& caption,
                                                              const InstallRequest& request)
{
    return refuse(caption, tr("The password typed for the user \"%1\" was not accepted, so the wizard "
                              "changed nothing.\n"
                              "Type the password the tills use for that user under Server and Database "
                              "Selection.\n\n%2")
                               .arg(request.user, m_openFailure));
}

// Columns that are too narrow or missing trigger an upgrade as the administrator inside one
// transaction. A failed statement ends the loop and rolls it all back, but the function still
// returns true. The counted failure later turns the run into StatementsFailed.
bool DatabaseInstaller::upgradeSchema(const InstallRequest& request)
{
    const SchemaUpgrade upgrade(m_db, m_dialect);
    // Types or columns that cannot be read are left as they are.
    const QList<SchemaUpgrade::Column> narrow =
        upgrade.narrowColumns().value_or(QList<SchemaUpgrade::Column>());
    const QList<SchemaUpgrade::Column> missing =
        upgrade.missingColumns().value_or(QList<SchemaUpgrade::Column>());
    // With nothing to change, no administrator login is needed.
    if (narrow.isEmpty() && missing.isEmpty())
        return true;
    if (!connectAsAdministrator(
            request, tr("The Brovanel database was made by an older installer and its tables must be\n"
                        "brought up to date, which needs the server administrator's name and password.\n"
                        "This wizard has no option but to terminate")))
        return false;
    const QStringList statements = upgrade.statements(narrow, missing);
    setStep(tr("Upgrade Database"), tr("A statement that brings the database's tables up to date failed."));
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
    // ROLLBACK is sent as well when COMMIT itself fails, so the connection is never left inside a
    // transaction.
    if (!upgraded || !execute(QStringLiteral("COMMIT")))
        executeUnchecked(QStringLiteral("ROLLBACK"));
    if (m_observer)
        m_observer->progressValue(int(statements.size()));
    // SQLite never left the user's login; a server connection goes back to the tills' user for the
    // steps that follow.
    return m_dialect.isSqlite() || connectAsUser(request);
}

// Missing indexes are added one by one outside any transaction. Each failure is counted, and the
// rest are still tried.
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
    setStep(tr("Upgrade Database"), tr("An index the tills' look-ups need could not be added."));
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

// SQLite has one login for all, so the connection stays as it is. A server connection is closed
// and reopened as the administrator; on failure the refusal is stored with the server's reason,
// and false is returned.
bool DatabaseInstaller::connectAsAdministrator(const InstallRequest& request, const QString& refusal)
{
    if (m_dialect.isSqlite())
        return true;
    m_db.close();
    return openAs(request.databaseName, request.adminName, request.adminPassword) ||
           failToOpen(tr("Upgrade Database"), refusal);
}

// Older tables get their key counters before the replay, so replayed keyless rows can be numbered.
// Only an unreadable file is fatal: failed lines are added to m_failures. Example: three refused
// lines make the run end as StatementsFailed, and no settings are written.
bool DatabaseInstaller::restoreBackup(const InstallRequest& request)
{
    countKeys();
    BackupReplay replay(m_db, m_dialect, m_observer);
    if (!replay.run(request.backupFile))
        return fail(tr("Restore Database"),
                    tr("The Brovanel database could not be restored.\nYour backup %1 could not be read.\n"
                       "This wizard has no option but to terminate")
                        .arg(request.backupFile));
    m_failures += replay.failures();
    return true;
}

// Runs on the connection as it stands. After the first failed statement the rest are skipped, and
// the whole change is rolled back.
void DatabaseInstaller::countKeys()
{
    // Keys that cannot be read are left as they are.
    const SchemaUpgrade upgrade(m_db, m_dialect);
    const QStringList tables = upgrade.uncountedKeys().value_or(QStringList());
    if (tables.isEmpty())
        return;
    setStep(tr("Restore Database"),
            tr("A table made by an older installer could not be given the counter its numbers need."));
    // All or nothing: a table is never left half rebuilt.
    bool counted = execute(QStringLiteral("BEGIN"));
    for (const QString& statement : upgrade.countedKeyStatements(tables)) {
        if (counted)
            counted = execute(statement);
    }
    if (!counted || !execute(QStringLiteral("COMMIT")))
        executeUnchecked(QStringLiteral("ROLLBACK"));
}

// Each first row is tried on its own; a failure is counted and the others still go in.
void DatabaseInstaller::addInitialRows()
{
    setStep(tr("Create Database"), tr("A first row of the new database could not be added."));
    for (const QString& statement : InstallSchema::initialRows(m_dialect.kind()))
        execute(statement);
}

// The && stops at the first entry that cannot be written, and the entries written before it stay
// written.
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

// aim() points the connection at the server, database and login. Only a failed open sets the
// failure kind and reason; a successful one leaves both as they were.
bool DatabaseInstaller::openAs(const QString& databaseName, const QString& user, const QString& password)
{
    m_dialect.aim(m_db, m_server, m_port, databaseName, user, password);
    if (m_db.open())
        return true;
    m_openFailureKind = m_dialect.openFailure(m_db.lastError());
    m_openFailure = m_dialect.openFailureReason(m_db.lastError(), m_server, m_port, user, databaseName);
    return false;
}

// With stopAtFirstFailure the first failure sends ROLLBACK and returns false. Without it every
// statement runs, and the return is true even when some failed, because execute() has counted
// them.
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

// Each failure adds one to m_failures and is reported with the caption and words of the last
// setStep(), followed by the server's answer. shownAs, when given, replaces the statement in the
// report.
bool DatabaseInstaller::execute(const QString& statement, const QString& shownAs)
{
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return true;
    ++m_failures;
    if (m_observer)
        m_observer->statementFailed(
            m_stepCaption, m_stepWords + QLatin1Char('\n') + InstallDialect::serverAnswer(query.lastError()),
            shownAs.isEmpty() ? statement : shownAs);
    return false;
}

// Must be called before the statements of a step, or their failures carry the previous step's
// words.
void DatabaseInstaller::setStep(const QString& caption, const QString& words)
{
    m_stepCaption = caption;
    m_stepWords = words;
}

// The result is ignored and never counted; used for ROLLBACK and flushes, whose failure must not
// mark the run as failed.
void DatabaseInstaller::executeUnchecked(const QString& statement)
{
    QSqlQuery query(m_db);
    query.exec(statement);
}

// Adds the reason from the last failed openAs() and returns false, so a caller can return it
// directly.
bool DatabaseInstaller::failToOpen(const QString& caption, const QString& text)
{
    return fail(caption, text + QStringLiteral("\n\n") + m_openFailure);
}

// Only the latest fatal message is kept; returning false lets callers write return fail(...).
bool DatabaseInstaller::fail(const QString& caption, const QString& text)
{
    m_fatalCaption = caption;
    m_fatalText = text;
    return false;
}

// Stores the message like fail() but returns Refused, which marks a stop the manager can resolve
// by changing the request.
DatabaseInstaller::Outcome DatabaseInstaller::refuse(const QString& caption, const QString& text)
{
    fail(caption, text);
    return Outcome::Refused;
}
