/*
 * Answers read-only questions about a server or a SQLite file before anything is written: whether
 * a database is absent, empty or holds tables, and whether a login is taken. Every look goes
 * through withConnection, which opens a throwaway named connection, hands it to a callback and
 * removes it again, keeping the failure kind and plain words in m_reason. asAdministrator asks
 * PostgreSQL's catalogue through its maintenance database and then falls through to tablesAt;
 * every other dialect goes straight to atLogin. tablesAt reports Empty only when a follow-up query
 * proves that the database still answers.
 */
#include "DatabaseLookup.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace {

// A PostgreSQL server always has it, and every login may reach it unless
// the server was told otherwise.
const QString kPostgresMaintenance = QStringLiteral("template1");

} // namespace

DatabaseLookup::DatabaseLookup(const InstallDialect& dialect, const QString& server, int port)
    : m_dialect(dialect), m_server(server), m_port(port)
{
}

DatabaseLookup::Found DatabaseLookup::asAdministrator(const QString& database, const QString& name,
                                                      const QString& password)
{
    // Every dialect but PostgreSQL is looked at the way a login would look at it, through atLogin.
    if (m_dialect.creation() != InstallDialect::Creation::PostgresServer)
        return atLogin(database, name, password);
    // PostgreSQL says that a database is missing only in the words of the
    // server's language: its catalogue says it in every language.
    bool listed = false;
    bool asked = false;
    // Connecting to template1 rather than to the database asked for means a missing database shows
    // up as a missing catalogue row, not as an open failure worded in the server's language.
    const auto failure = withConnection(kPostgresMaintenance, name, password, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        query.addBindValue(database);
        asked = query.exec();
        listed = asked && query.next();
        if (!asked)
            m_reason = InstallDialect::serverAnswer(query.lastError());
    });
    // Either way m_reason was set, by withConnection or by the lambda, so reason() explains the
    // Unknown.
    if (failure || !asked)
        return Found::Unknown;
    // A listed database is still opened, as the administrator, to tell Empty from HoldsTables.
    return listed ? tablesAt(database, name, password) : Found::Absent;
}

DatabaseLookup::Found DatabaseLookup::atLogin(const QString& database, const QString& user,
                                              const QString& password)
{
    // A missing file is Absent without any connection being opened.
    if (m_dialect.isSqlite() && !QFileInfo::exists(database))
        return Found::Absent;
    return tablesAt(database, user, password);
}

bool DatabaseLookup::acceptsLogin(const QString& user, const QString& password)
{
    if (m_dialect.isSqlite())
        return true;
    // PostgreSQL needs some database to log in to, so template1 is used; the other dialects are
    // asked with no database name.
    const QString database = m_dialect.isPostgres() ? kPostgresMaintenance : QString();
    const auto failure = withConnection(database, user, password, [](QSqlDatabase&) {});
    // The server checks the password before the right to the database.
    return !failure || *failure == InstallDialect::OpenFailure::DatabaseRefused;
}

DatabaseLookup::Found DatabaseLookup::tablesAt(const QString& database, const QString& user,
                                               const QString& password)
{
    QStringList tables;
    bool answers = false;
    const auto failure = withConnection(database, user, password, [&](QSqlDatabase& db) {
        tables = db.tables();
        if (!tables.isEmpty())
            return;
        // A list that could not be read comes back empty too: the database
        // must still answer after it (SQLite reads its file only now).
        QSqlQuery query(db);
        answers = query.exec(m_dialect.isSqlite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master")
                                                  : QStringLiteral("SELECT 1"));
        if (!answers)
            m_reason = InstallDialect::serverAnswer(query.lastError());
    });
    // Only a NoDatabase failure proves absence; a refused password or an unreachable host is
    // Unknown.
    if (failure)
        return *failure == InstallDialect::OpenFailure::NoDatabase ? Found::Absent : Found::Unknown;
    if (!tables.isEmpty())
        return Found::HoldsTables;
    return answers ? Found::Empty : Found::Unknown;
}

std::optional<InstallDialect::OpenFailure>
DatabaseLookup::withConnection(const QString& database, const QString& user, const QString& password,
                               const std::function<void(QSqlDatabase&)>& look)
{
    // The counter gives each look its own connection name, distinct from every earlier look.
    static int lookups = 0;
    const QString name = QStringLiteral("brovanel-lookup-%1").arg(++lookups);
    std::optional<InstallDialect::OpenFailure> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.qtDriver(), name);
        m_dialect.aim(db, m_server, m_port, database, user, password);
        if (m_dialect.isSqlite())
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            look(db);
            db.close();
        } else {
            // Both are kept: the failure kind for the callers' decisions, and readable words for
            // reason().
            failure = m_dialect.openFailure(db.lastError());
            m_reason = m_dialect.openFailureReason(db.lastError(), m_server, m_port, user, database);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}
