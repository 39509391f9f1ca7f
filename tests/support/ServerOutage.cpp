/*
 * Makes a database server look gone on the shared MariaDB/MySQL or PostgreSQL test servers without
 * stopping them. An administrator connection ends the named connection's session, and takeDown()
 * also points that connection at a loopback port where nothing listens. m_port holds the real port
 * and also marks the outage. bringBack(), which the destructor also runs, restores that port.
 */
#include "ServerOutage.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>

namespace {

bool isMySql(const TestDatabaseInfo& info)
{
    // Any server engine other than "mysql" gets the PostgreSQL statements below.
    return info.engine.name == QLatin1String("mysql");
}

bool hasServer(const TestDatabaseInfo& info)
{
    return info.engine.name != QLatin1String("sqlite");
}

// A loopback port nothing listens on: one the system just handed out and
// took back.
int deadPort()
{
    // Listening on port 0 lets the system pick a free port, and closing the server frees it again.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

ServerOutage::ServerOutage(const TestDatabaseInfo& info, const QString& connectionName)
    : m_info(info), m_connection(connectionName)
{
}

ServerOutage::~ServerOutage()
{
    bringBack();
}

QSqlDatabase ServerOutage::connection() const
{
    // false: the connection is returned as it is, not opened.
    return QSqlDatabase::database(m_connection, false);
}

qint64 ServerOutage::sessionId() const
{
    QSqlQuery query(connection());
    if (!query.exec(isMySql(m_info) ? QStringLiteral("SELECT CONNECTION_ID()")
                                    : QStringLiteral("SELECT pg_backend_pid()")) ||
        !query.next()) {
        qWarning("The session's number could not be read: %s", qPrintable(query.lastError().text()));
        // 0 means unknown, and cutSession() gives up on it.
        return 0;
    }
    return query.value(0).toLongLong();
}

bool ServerOutage::runAsAdministrator(const QString& statement, QVariant* result) const
{
    return TestDatabase::withAdministrator(m_info, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            return false;
        }
        // Only the first column of the first row is kept; a statement that yields no row leaves an
        // invalid QVariant.
        if (result)
            *result = query.next() ? query.value(0) : QVariant();
        return true;
    });
}

bool ServerOutage::sessionEnded(qint64 id) const
{
    QVariant sessions;
    const QString count =
        isMySql(m_info) ? QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1")
                        : QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=%1");
    // The session counts as ended only when the query ran and found no row for the id. A failed
    // query counts as not ended, so cutSession() keeps polling.
    return runAsAdministrator(count.arg(id), &sessions) && sessions.toInt() == 0;
}

bool ServerOutage::cutSession()
{
    if (!hasServer(m_info))
        return false;
    const qint64 id = sessionId();
    if (id == 0)
        return false;
    const QString end =
        isMySql(m_info) ? QStringLiteral("KILL %1") : QStringLiteral("SELECT pg_terminate_backend(%1)");
    if (!runAsAdministrator(end.arg(id)))
        return false;
    // Bounded: the server ends the session a moment after it is told to.
    const QDeadlineTimer deadline(30000);
    // Polls every 20 ms for up to 30 seconds.
    while (!deadline.hasExpired()) {
        if (sessionEnded(id))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool ServerOutage::takeDown()
{
    // A second takeDown() while the server is down returns false, so the saved real port is never
    // overwritten with the dead one.
    if (!hasServer(m_info) || m_port != 0)
        return false;
    // The dead port is found before anything changes, so a failure here leaves the connection
    // untouched.
    const int dead = deadPort();
    if (dead == 0)
        return false;
    QSqlDatabase db = connection();
    m_port = db.port();
    if (!cutSession()) {
        // On a failed cut the outage mark is cleared, and the port was never changed.
        m_port = 0;
        return false;
    }
    // The new port takes effect when the connection is next opened, so the till's reconnect after
    // the cut meets a port with no listener.
    db.setPort(dead);
    return true;
}

void ServerOutage::bringBack()
{
    if (m_port == 0)
        return;
    // Only the port is restored; reopening the connection is left to its user.
    connection().setPort(m_port);
    m_port = 0;
}
