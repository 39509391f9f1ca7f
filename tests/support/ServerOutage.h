#pragma once

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QString>

// What a till meets when its database server goes away, on the shared test
// servers (which other tests use meanwhile, so none is stopped):
//   cutSession()  the server's administrator ends the till's session (KILL
//                 on MariaDB, pg_terminate_backend on PostgreSQL), as a
//                 restarted server or a cut network ends it;
//   takeDown()    the session is cut and the server cannot be reached any
//                 more: the connection's port becomes one where nothing
//                 listens, until bringBack().
// SQLite has no server: there every step fails.
class ServerOutage
{
public:
    explicit ServerOutage(const TestDatabaseInfo& info,
                          const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));
    ~ServerOutage();
    ServerOutage(const ServerOutage&) = delete;
    ServerOutage& operator=(const ServerOutage&) = delete;

    // Ends the connection's session and waits until the server has.
    bool cutSession();
    bool takeDown();
    void bringBack();

private:
    QSqlDatabase connection() const;
    // The server's number for the connection's session; 0 when unknown.
    qint64 sessionId() const;
    bool sessionEnded(qint64 id) const;
    bool runAsAdministrator(const QString& statement, QVariant* result = nullptr) const;

    TestDatabaseInfo m_info;
    QString m_connection;
    int m_port = 0; // the real port while the server is down
};
