#pragma once

#include "InstallDialect.h"

#include <QString>

// The one kind of statement a backup file holds: REPLACE INTO or INSERT INTO
// one of the database's tables, a column list and one VALUES list of
// literals (quoted texts, numbers, NULL), optionally followed by the
// PostgreSQL upsert the replay itself writes for REPLACE. Anything else in
// a backup is refused before it reaches the server.
//
// A text that holds a backslash or a line break is written as an escape
// text, E'...', the same on every engine: \\ a backslash, \n a line feed,
// \r a carriage return, \' or '' an apostrophe, and no other escape. So a
// backup line stays one line and means the same text whichever engine
// wrote it and whichever replays it.
//
// The server is handed the table and column names as the schema spells
// them (a PostgreSQL database reports them in small letters, and MySQL
// tells table names apart by their letter case), and a NULL in a column
// the target declares NOT NULL as that column's default there (SQLite and
// PostgreSQL leave a client's addresses NULL where MySQL declares them
// NOT NULL), and a text for a CHAR(n) column without the trailing blanks
// PostgreSQL pads it with. Nothing else in the line changes meaning.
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

    // What the server is handed for an escape text: PostgreSQL reads E'...'
    // itself; a server that reads backslash escapes in a plain text takes it
    // without the E; any other gets the text itself as a plain literal.
    enum class EscapeText
    {
        Native,
        WithoutPrefix,
        Decoded
    };

    // The server the lines run on.
    struct Target
    {
        Backslash backslash = Backslash::Plain;
        EscapeText escapeText = EscapeText::Native;
        // Whose schema gives the NOT NULL columns' defaults; None leaves
        // every NULL as it is.
        InstallDialect::Kind kind = InstallDialect::Kind::None;
    };

    static bool isAccepted(const QString& statement, Backslash backslash);
    // isAccepted(), and the statement as this server must run it in
    // *runnable, and the table it writes as the schema spells it in *table.
    // *keyless says whether the row leaves its key to the table's counter
    // (a table whose key is counted, its key column not named).
    static bool accept(const QString& statement, const Target& target, QString* runnable,
                       QString* table = nullptr, bool* keyless = nullptr);
};
