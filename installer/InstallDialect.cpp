/*
 * Turns a stored driver name into a dialect value and supplies the engine-specific pieces the
 * installer needs from it: identifier and literal quoting, the host and port a connection is aimed
 * at, a classification and plain-words message for a failed open, and PostgreSQL rewriting of
 * backup lines. forDriver is the only place the members are filled; every other method reads the
 * kind and creation it set. A default-constructed value therefore behaves as Kind::None with
 * Creation::ByHand. backupStatement takes each table's key from InstallSchema::keyColumn.
 * User-facing texts go through the GUIInstall translation context.
 */
#include "InstallDialect.h"

#include "InstallSchema.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Looks each message up in the "GUIInstall" translation context; with no translation loaded, Qt
// returns the English text unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("GUIInstall", text);
}

} // namespace

// Each recognised name sets the Qt driver, kind and creation together. An unknown name keeps the
// defaults: qtDriver() is empty, kind is None and creation is ByHand. The comparison is exact and
// case-sensitive, so "qsqlite" is unknown.
InstallDialect InstallDialect::forDriver(const QString& driverName)
{
    InstallDialect dialect;
    dialect.m_driverName = driverName;
    if (driverName == QLatin1String("QMYSQL3")) {
        dialect.m_qtDriver = QStringLiteral("QMYSQL");
        dialect.m_kind = Kind::MySql;
        dialect.m_creation = Creation::MySqlServer;
    } else if (driverName == QLatin1String("QSQLITE") || driverName == QLatin1String("QSQLITE3")) {
        dialect.m_qtDriver = QStringLiteral("QSQLITE");
        dialect.m_kind = Kind::Sqlite;
        dialect.m_creation = Creation::SqliteFile;
    } else if (driverName == QLatin1String("QPSQL7")) {
        dialect.m_qtDriver = QStringLiteral("QPSQL");
        dialect.m_kind = Kind::Postgres;
        dialect.m_creation = Creation::PostgresServer;
    } else if (driverName == QLatin1String("QODBC3")) {
        dialect.m_qtDriver = QStringLiteral("QODBC");
        dialect.m_kind = Kind::Postgres;
    } else if (driverName == QLatin1String("QTDS7")) {
        dialect.m_kind = Kind::Postgres; // no Qt 6 driver; kept for the stored name
    }
    return dialect;
}

// The pattern is anchored at both ends, so the whole name must match: one leading letter or
// underscore plus up to 62 more characters, 63 in all. "pos_1" passes; "1pos", "pos-db" and a
// 64-character name fail, as does an empty name.
bool InstallDialect::isSafeIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

// Wraps the name in quotes and doubles any quote character inside it, so the name cannot end the
// quoting early. MySQL uses backticks (a`b becomes `a``b`). Every other kind, SQLite and None
// included, uses double quotes (a"b becomes "a""b").
QString InstallDialect::quoteIdentifier(const QString& name) const
{
    if (m_kind == Kind::MySql)
        return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) +
               QLatin1Char('`');
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString InstallDialect::quoteLiteral(const QString& text) const
{
    // Single quotes are doubled first, for every kind: O'Neil becomes 'O''Neil'.
    QString body = text;
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Example: it's\n, written with a literal backslash and n, becomes 'it''s\\n', which MySQL
    // reads back as the original text.
    if (m_kind == Kind::MySql) {
        // MySQL reads backslash escapes inside literals.
        body.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        return QLatin1Char('\'') + body + QLatin1Char('\'');
    }
    // Only PostgreSQL text that contains a backslash takes the E'' form; text without one reads
    // the same in a plain literal either way. SQLite gives a backslash no special meaning, so it
    // falls through with the backslash untouched: a\b stays 'a\b'.
    if (m_kind == Kind::Postgres && text.contains(QLatin1Char('\\'))) {
        // An escape-string literal reads the same whatever
        // standard_conforming_strings says.
        body.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        return QStringLiteral("E'") + body + QLatin1Char('\'');
    }
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

QString InstallDialect::hostToReach(const QString& host, int port) const
{
    if (m_kind == Kind::MySql && port > 0 && (host.isEmpty() || host == QLatin1String("localhost")))
        return QStringLiteral("127.0.0.1");
    return host;
}

void InstallDialect::aim(QSqlDatabase& db, const QString& host, int port, const QString& database,
                         const QString& user, const QString& password) const
{
    db.setHostName(hostToReach(host, port));
    // A port of 0 or below becomes -1, which QSqlDatabase takes as no port set, so the driver uses
    // its own default.
    db.setPort(port > 0 ? port : -1);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
}

// Checks run in order and the first match wins. A message holding both role " and does not exist
// is a login refusal before the database test is reached. An error with no code and no text falls
// through to Other.
InstallDialect::OpenFailure InstallDialect::openFailure(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    const auto says = [&text](const char* words) { return text.contains(QLatin1String(words)); };
    if (m_kind == Kind::MySql) {
        if (code == QLatin1String("2002") || code == QLatin1String("2003"))
            return OpenFailure::NoAnswer;
        if (code == QLatin1String("2005"))
            return OpenFailure::UnknownHost;
        if (code == QLatin1String("1045") || code == QLatin1String("1130"))
            return OpenFailure::LoginRefused;
        if (code == QLatin1String("1044"))
            return OpenFailure::DatabaseRefused;
        if (code == QLatin1String("1049"))
            return OpenFailure::NoDatabase;
    } else if (m_creation == Creation::PostgresServer) {
        if (says("could not translate host name"))
            return OpenFailure::UnknownHost;
        if (says("Connection refused") || says("No such file or directory") || says("timeout expired") ||
            says("No route to host") || says("Network is unreachable"))
            return OpenFailure::NoAnswer;
        if (says("password authentication failed") || says("no pg_hba.conf entry") ||
            (says("role \"") && says("does not exist")))
            return OpenFailure::LoginRefused;
        if (says("permission denied for database"))
            return OpenFailure::DatabaseRefused;
        if (says("database \"") && says("does not exist"))
            return OpenFailure::NoDatabase;
    }
    return OpenFailure::Other;
}

// Puts the classified failure into words, using the server, port, user and database the caller
// passes; the password is not a parameter. Other falls through to serverAnswer, so the raw server
// message is shown only when no category fits.
QString InstallDialect::openFailureReason(const QSqlError& error, const QString& server, int port,
                                          const QString& user, const QString& database) const
{
    // An empty server field means the local host, so the no-answer texts say "this computer". The
    // unknown-host text below uses the field exactly as given.
    const QString host = server.isEmpty() ? tr("this computer") : server;
    switch (openFailure(error)) {
    case InstallDialect::OpenFailure::NoAnswer:
        // With port 3307, the text names that port. With port 0, the client used its standard port
        // or the local socket, and the text names the setting where another port is configured.
        if (port > 0)
            return tr("No database server answers at %1, port %2: it is not running there, or it "
                      "listens on another port.")
                .arg(host)
                .arg(port);
        return tr("No database server answers at %1 on the standard port or the local socket: it "
                  "is not running there, or it listens on another port, which the setting DBPport "
                  "under [Global] names.")
            .arg(host);
    case InstallDialect::OpenFailure::UnknownHost:
        return tr("The server name \"%1\" is not known on this network.").arg(server);
    case InstallDialect::OpenFailure::LoginRefused:
        return tr("The server refused the login of the user \"%1\": the user name or the password "
                  "is wrong, or that user may not log in from this computer.")
            .arg(user);
    case InstallDialect::OpenFailure::DatabaseRefused:
        return tr("The user \"%1\" may not use the database \"%2\" on that server.").arg(user, database);
    case InstallDialect::OpenFailure::NoDatabase:
        return tr("The database \"%1\" does not exist on that server.").arg(database);
    case InstallDialect::OpenFailure::Other:
        break;
    }
    return serverAnswer(error);
}

// Trims the database's text and falls back to the driver's text when that is empty, so a failure
// with no server message still says something.
QString InstallDialect::serverAnswer(const QSqlError& error)
{
    const QString answer = error.databaseText().trimmed();
    return tr("The database's answer: %1").arg(answer.isEmpty() ? error.driverText() : answer);
}

// Example on PostgreSQL, with Clients keyed on AccountNumber: REPLACE INTO Clients
// (Name,AccountNumber) VALUES ('A',5); becomes INSERT INTO Clients (Name,AccountNumber) VALUES
// ('A',5) ON CONFLICT (AccountNumber) DO UPDATE SET Name=EXCLUDED.Name.
QString InstallDialect::backupStatement(const QString& line) const
{
    if (m_kind != Kind::Postgres)
        return line;
    // Matches only an unquoted table name at the start of the line, with an optional column list
    // that cannot contain a closing parenthesis. Any other line, including one with a quoted table
    // name, is returned unchanged.
    static const QRegularExpression head(
        QStringLiteral("^\\s*REPLACE\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(\\(([^)]*)\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(line);
    if (!match.hasMatch())
        return line;

    // Keeps everything from the table name on, the VALUES part included, so only the verb is
    // replaced.
    QString statement = QStringLiteral("INSERT INTO ") + line.mid(match.capturedStart(1));
    // Trailing semicolons and spaces are cut so the ON CONFLICT clause lands after the values
    // rather than after a statement end.
    while (statement.endsWith(QLatin1Char(';')) || statement.endsWith(QLatin1Char(' ')))
        statement.chop(1);

    // An unknown or keyless table gives an empty key.
    const QString key = InstallSchema::keyColumn(match.captured(1));
    QStringList columns;
    // Names are trimmed and stripped of double quotes and backticks so they can be compared with
    // the schema's key. The stripped names are also what the UPDATE list writes.
    for (const QString& column : match.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString name = column.trimmed();
        name.remove(QLatin1Char('"'));
        name.remove(QLatin1Char('`'));
        columns << name;
    }
    // A line with no column list, or one that leaves out the key, cannot be matched on the key, so
    // it stays a plain INSERT.
    const bool keyNamed = !key.isEmpty() && columns.contains(key, Qt::CaseInsensitive);
    if (!keyNamed)
        return statement; // no key to collide on: the row is simply added

    // Every named column except the key is overwritten from the incoming row. If the key is the
    // only column named, the list is empty and the clause becomes DO NOTHING, which keeps the
    // existing row.
    QStringList updates;
    for (const QString& column : columns) {
        if (column.compare(key, Qt::CaseInsensitive) != 0)
            updates << column + QStringLiteral("=EXCLUDED.") + column;
    }
    statement += QStringLiteral(" ON CONFLICT (") + key + QStringLiteral(") DO ");
    statement += updates.isEmpty() ? QStringLiteral("NOTHING")
                                   : QStringLiteral("UPDATE SET ") + updates.join(QLatin1Char(','));
    return statement;
}
