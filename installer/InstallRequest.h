#pragma once

#include <QString>

// What to install: the connection the point-of-sale program will use, the
// administrator who creates it, and the tasks ticked in the wizard.
struct InstallRequest
{
    QString driverName; // as stored in "/Global/DBDriver", e.g. "QSQLITE"
    QString server;
    int port = 0;         // 0: the driver's own port
    QString databaseName; // SQLite: the file path
    QString user;
    QString password;
    QString adminName;
    QString adminPassword;

    bool create = true;
    bool updateSettings = true;
    bool restore = false;
    QString backupFile;
};
