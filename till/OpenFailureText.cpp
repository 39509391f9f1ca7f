/*
 * Turns a failed database open into one translated sentence. The dialect sorts the error into a
 * kind, and each kind gets its own text naming the host, port, user or database of the target. An
 * error of no known kind falls back to the server's own words.
 */
#include "till/OpenFailureText.h"

#include <QApplication>

namespace {

QString text(const char* words)
{
    return QApplication::translate("OpenFailureText", words);
}

} // namespace

QString OpenFailureText::reason(const SqlDialect& dialect, const QSqlError& error, const Target& target)
{
    // An empty host is named "this computer" so that no text shows a blank name; the unknown-host
    // text still quotes the host exactly as given.
    const QString host = target.host.isEmpty() ? text("this computer") : target.host;
    switch (dialect.openFailure(error)) {
    case SqlDialect::OpenFailure::NoAnswer:
        // A port above zero was named by the settings, so it is quoted. The default -1 gets the
        // text that points at the DBPport setting instead.
        if (target.port > 0)
            return text("No database server answers at %1, port %2: it is not running there, or it "
                        "listens on another port.")
                .arg(host)
                .arg(target.port);
        return text("No database server answers at %1 on the standard port or the local socket: it "
                    "is not running there, or it listens on another port, which the setting DBPport "
                    "under [Global] names.")
            .arg(host);
    case SqlDialect::OpenFailure::UnknownHost:
        return text("The server name \"%1\" is not known on this network.").arg(target.host);
    case SqlDialect::OpenFailure::LoginRefused:
        return text("The server refused the login of the user \"%1\": the user name or the password "
                    "is wrong, or that user may not log in from this computer.")
            .arg(target.user);
    case SqlDialect::OpenFailure::DatabaseRefused:
        return text("The user \"%1\" may not use the database \"%2\" on that server.")
            .arg(target.user, target.database);
    case SqlDialect::OpenFailure::NoDatabase:
        return text("The database \"%1\" does not exist on that server.").arg(target.database);
    case SqlDialect::OpenFailure::Other:
        break;
    }
    // A server that gives no database text of its own falls back to the driver's text.
    const QString answer = error.databaseText().trimmed();
    return text("The database's answer: %1").arg(answer.isEmpty() ? error.driverText() : answer);
}
