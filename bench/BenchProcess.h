#pragma once

#include "TestDatabase.h"

#include <QProcess>
#include <QString>

// This program started again as a till of its own on the same database (the
// backing-up till, a till's first login): the database and the folder of
// the till's work are handed over in the environment, the folder under a
// variable that names what the till is started for.
class BenchProcess
{
public:
    // Starts `process` as such a till; its errors go to this program's.
    static void start(QProcess* process, const char* roleVariable, const QString& folder,
                      const TestDatabaseInfo& database);
    // In the till: the folder handed over, empty when this program was not
    // started for `roleVariable`; and the database.
    static QString folder(const char* roleVariable);
    static TestDatabaseInfo database();
};
