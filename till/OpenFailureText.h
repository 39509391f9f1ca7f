#pragma once

#include "core/db/SqlDialect.h"

#include <QSqlError>
#include <QString>

// Why the till could not open its database, in words the administrator can
// act on, for the box that shows the driver's own message: nothing answers
// at the server and port of the settings, the server's name is unknown,
// the login or the database is refused, the database is missing; else the
// server's own answer. Names the host, port, user and database of the
// settings, never the password.
class OpenFailureText
{
public:
    struct Target
    {
        QString host;  // as the settings give it, not the address reached
        int port = -1; // -1: the driver's standard port
        QString user;
        QString database;
    };

    static QString reason(const SqlDialect& dialect, const QSqlError& error, const Target& target);
};
