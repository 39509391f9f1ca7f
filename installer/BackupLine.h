#pragma once

#include <QString>

// The one kind of statement a backup file holds: REPLACE INTO or INSERT INTO
// one of the database's tables, a column list and one VALUES list of
// literals (quoted texts, numbers, NULL), optionally followed by the
// PostgreSQL upsert the replay itself writes for REPLACE. Anything else in
// a backup is refused before it reaches the server.
class BackupLine
{
public:
    // How the server reads a backslash inside a quoted text: as an escape
    // of the next character (MySQL's default), or as itself (SQLite, and
    // PostgreSQL with standard_conforming_strings on).
    enum class Backslash
    {
        Escape,
        Plain
    };

    static bool isAccepted(const QString& statement, Backslash backslash);
};
