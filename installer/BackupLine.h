#pragma once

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

    static bool isAccepted(const QString& statement, Backslash backslash);
    // isAccepted(), and the statement as this server must run it in *runnable.
    static bool accept(const QString& statement, Backslash backslash, EscapeText escapeText,
                       QString* runnable);
};
