#pragma once

#include "InstallDialect.h"

#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

// Looks at a server or a SQLite file without changing anything: whether a
// database exists and holds tables, and whether a login is accepted. Each
// look runs on a connection of its own, closed again before it returns; a
// SQLite file is opened read-only, so no empty file is left behind.
class DatabaseLookup
{
public:
    DatabaseLookup(const InstallDialect& dialect, const QString& server, int port);

    enum class Found
    {
        Absent,      // the server says there is no such database (SQLite: no file)
        Empty,       // it exists and holds no table
        HoldsTables, // it exists and holds tables: it is never made again
        Unknown      // it could not be looked at: reason() says why
    };

    // As the server's administrator, who sees every database: a database
    // the server does not list is absent. SQLite: as atLogin().
    Found asAdministrator(const QString& database, const QString& name, const QString& password);
    // With a login that may reach this one database: absent only when the
    // server says so.
    Found atLogin(const QString& database, const QString& user, const QString& password);

    // Whether the server takes this user's password. A login that passes
    // but may not reach the database it asked for counts as taken.
    bool acceptsLogin(const QString& user, const QString& password);

    // Why the last look came to Unknown, or the last login was refused, in
    // plain words without a password.
    QString reason() const { return m_reason; }

private:
    // Opens `database` as `user` on a connection of its own and, when it
    // opens, hands it to `look`: nullopt then, else why it did not open
    // (kept in reason()).
    std::optional<InstallDialect::OpenFailure> withConnection(const QString& database, const QString& user,
                                                              const QString& password,
                                                              const std::function<void(QSqlDatabase&)>& look);
    Found tablesAt(const QString& database, const QString& user, const QString& password);

    InstallDialect m_dialect;
    QString m_server;
    int m_port = 0;
    QString m_reason;
};
