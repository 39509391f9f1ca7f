#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Everything the installer must know about the differences between the SQL
// engines. Driver names are compared here and nowhere else.
class InstallDialect
{
public:
    enum class Kind
    {
        None,
        MySql,
        Sqlite,
        Postgres
    };

    // Maps a stored driver name ("QMYSQL3", "QSQLITE", "QSQLITE3", "QPSQL7",
    // "QODBC3", "QTDS7") to its Qt 6 driver and to the dialect of its
    // statement list. Unknown names give Kind::None and no Qt driver; "QTDS7"
    // keeps the PostgreSQL list but has no Qt 6 driver.
    static InstallDialect forDriver(const QString& driverName);

    QString driverName() const { return m_driverName; }
    QString qtDriver() const { return m_qtDriver; }
    Kind kind() const { return m_kind; }
    bool isSqlite() const { return m_kind == Kind::Sqlite; }
    bool isMySql() const { return m_kind == Kind::MySql; }
    bool isPostgres() const { return m_kind == Kind::Postgres; }
    // How a new database comes about: made by the wizard on a MySQL or
    // PostgreSQL server, a SQLite file, or made by hand (ODBC, TDS).
    enum class Creation
    {
        MySqlServer,
        PostgresServer,
        SqliteFile,
        ByHand
    };
    Creation creation() const { return m_creation; }

    // A database or user name that may be written into CREATE and GRANT
    // statements: a letter or underscore, then letters, digits, underscores.
    static bool isSafeIdentifier(const QString& name);
    QString quoteIdentifier(const QString& name) const;
    // A text literal of this dialect that no content can break out of.
    QString quoteLiteral(const QString& text) const;

    // The host the connection is given for the server field and the port.
    // The MariaDB client takes "localhost" (and no host at all) for its
    // local socket and leaves the port unused: with a port set, the
    // connection goes to the loopback address over TCP instead, so it
    // reaches that port. Any other host, or no port, stays as it is.
    QString hostToReach(const QString& host, int port) const;
    // Points a connection at the server field's host and port (as above),
    // the database and the login.
    void aim(QSqlDatabase& db, const QString& host, int port, const QString& database, const QString& user,
             const QString& password) const;

    // Why a connection could not be opened, as far as the engine tells:
    // MariaDB gives its error numbers; PostgreSQL's client gives no code
    // for a failed connection, only its message (in English unless
    // translated). Anything else, and SQLite, is Other.
    enum class OpenFailure
    {
        NoAnswer,
        UnknownHost,
        LoginRefused,
        DatabaseRefused,
        NoDatabase,
        Other
    };
    OpenFailure openFailure(const QSqlError& error) const;
    // Why a connection of `user` to `database` at `server` could not be
    // opened, in plain words, with no password in them.
    QString openFailureReason(const QSqlError& error, const QString& server, int port, const QString& user,
                              const QString& database) const;
    // What the server said of a failed statement, after the wizard's own
    // words: "The database's answer: ...".
    static QString serverAnswer(const QSqlError& error);

    // A backup line (written as REPLACE INTO for MySQL and SQLite) turned
    // into a statement this dialect accepts: unchanged except on PostgreSQL,
    // where REPLACE INTO becomes an INSERT that updates on the table's key.
    QString backupStatement(const QString& line) const;

private:
    QString m_driverName;
    QString m_qtDriver;
    Kind m_kind = Kind::None;
    Creation m_creation = Creation::ByHand;
};
