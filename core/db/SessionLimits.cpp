#include "core/db/SessionLimits.h"

#include "core/db/AnswerWatch.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <utility>

#include <libpq-fe.h>

namespace {

// Read by the answer watch's thread too.
std::atomic<int> answerForTests = 0;
std::atomic<int> connectForTests = 0;
std::atomic<int> idleForTests = 0;
std::atomic<int> idleTransactionForTests = 0;

int orDefault(const std::atomic<int>& forTests, int seconds)
{
    const int set = forTests;
    return set > 0 ? set : seconds;
}

int keepAliveSeconds()
{
    return SessionLimits::KeepAliveIdleSeconds +
           SessionLimits::KeepAliveIntervalSeconds * SessionLimits::KeepAliveCount;
}

PGconn* postgresConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The driver names the handle by libpq's struct.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// A setting an older server does not know is said once a run, and the
// till goes on with the others.
void warnOnce(const QString& name, const QSqlQuery& failed)
{
    static QSet<QString> told;
    if (told.contains(name))
        return;
    told.insert(name);
    qWarning("The database session's %s could not be set: %s", qPrintable(name),
             qPrintable(failed.lastError().text()));
}

} // namespace

int SessionLimits::answerSeconds()
{
    return orDefault(answerForTests, AnswerSeconds);
}

int SessionLimits::connectSeconds()
{
    return orDefault(connectForTests, ConnectSeconds);
}

int SessionLimits::idleSeconds()
{
    return orDefault(idleForTests, IdleSeconds);
}

int SessionLimits::idleTransactionSeconds()
{
    return orDefault(idleTransactionForTests, idleSeconds());
}

void SessionLimits::setForTests(int answerSeconds, int connectSeconds, int idleSeconds,
                                int idleTransactionSeconds)
{
    answerForTests = answerSeconds;
    connectForTests = connectSeconds;
    idleForTests = idleSeconds;
    idleTransactionForTests = idleTransactionSeconds;
}

QString SessionLimits::connectOptions(const SqlDialect& dialect)
{
    switch (dialect.kind()) {
    case SqlDialect::Sqlite:
        return {};
    case SqlDialect::MySql:
        return QStringLiteral(
                   "MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
            .arg(connectSeconds())
            .arg(answerSeconds());
    case SqlDialect::PostgreSql:
        break;
    }
    QString options = QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;"
                                     "keepalives_interval=%3;keepalives_count=%4")
                          .arg(connectSeconds())
                          .arg(KeepAliveIdleSeconds)
                          .arg(KeepAliveIntervalSeconds)
                          .arg(KeepAliveCount);
    // Sent data no peer acknowledges ends the connection as soon as the
    // keepalives would (an older client library knows no such option).
    if (PQlibVersion() >= 120000)
        options += QStringLiteral(";tcp_user_timeout=%1").arg(keepAliveSeconds() * 1000);
    return options;
}

void SessionLimits::apply(const QSqlDatabase& db)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (dialect.isSqlite() || !db.isOpen())
        return;
    const QString idle = QString::number(idleSeconds());
    const QString idleTransaction = QString::number(idleTransactionSeconds());
    QList<std::pair<QString, QString>> limits;
    if (dialect.isMySql()) {
        // A session with nothing to do (wait_timeout) or idle in a
        // transaction; a statement's packets, or its answer's, that stop
        // half-way (the server's defaults, here for a server set to wait
        // longer).
        limits = {
            {QStringLiteral("wait_timeout"), idle},
            {QStringLiteral("idle_transaction_timeout"), idleTransaction},
            {QStringLiteral("net_read_timeout"), QString::number(SqlDialect::BusyTimeoutMs / 1000)},
            {QStringLiteral("net_write_timeout"), QString::number(2 * SqlDialect::BusyTimeoutMs / 1000)}};
    } else {
        // The same on PostgreSQL, where the server also probes a peer gone
        // silent as the till does, and drops what it sent and no peer
        // acknowledged (a network cut while a till sits idle).
        limits = {
            {QStringLiteral("idle_in_transaction_session_timeout"), idleTransaction + QStringLiteral("s")},
            {QStringLiteral("idle_session_timeout"), idle + QStringLiteral("s")},
            {QStringLiteral("tcp_keepalives_idle"), QString::number(KeepAliveIdleSeconds)},
            {QStringLiteral("tcp_keepalives_interval"), QString::number(KeepAliveIntervalSeconds)},
            {QStringLiteral("tcp_keepalives_count"), QString::number(KeepAliveCount)},
            {QStringLiteral("tcp_user_timeout"), QString::number(keepAliveSeconds() * 1000)}};
    }
    for (const auto& [name, value] : limits) {
        QSqlQuery query(db);
        if (dialect.isMySql()) {
            query.prepare(QStringLiteral("SET SESSION %1=?").arg(name));
            query.addBindValue(value.toLongLong());
        } else {
            query.prepare(QStringLiteral("SELECT set_config(?, ?, false)"));
            query.addBindValue(name);
            query.addBindValue(value);
        }
        if (!query.exec())
            warnOnce(name, query);
    }
    if (PGconn* connection = dialect.isPostgreSql() ? postgresConnection(db) : nullptr)
        AnswerWatch::watch(connection);
}
