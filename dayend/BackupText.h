#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The text of a backup file (".qbk"): one REPLACE INTO statement per row,
// each on a line of its own, which the installer replays. Each value is
// written so that the replay gives it back exactly on every engine:
//   NULL              a NULL value;
//   '...'             a text, an apostrophe written twice;
//   E'...'            a text that holds a backslash, a line feed or a
//                     carriage return: \\, \n and \r stand for them.
// Numbers, dates and times are written as texts the same engine reads back
// as the same value.
class BackupText
{
public:
    // The literal of one stored value.
    static QString literal(const QVariant& value, bool isNull);
    // The same literal added to the end of `out` (a row's line is built in
    // one text, not from a list of pieces).
    static void appendLiteral(QString& out, const QVariant& value, bool isNull);
    // A stored value as text: dates "yyyy-MM-dd", date-times
    // "yyyy-MM-dd hh:mm:ss" (with milliseconds when there are any), a byte
    // column as its UTF-8 text (Latin-1 when it is not UTF-8).
    static QString valueText(const QVariant& value);
    // "REPLACE INTO table (a,b) VALUES (x,y)" and a line feed.
    static QString line(const QString& table, const QStringList& columns, const QStringList& literals);
    // Its start, the same for every row of a table: "REPLACE INTO table
    // (a,b) VALUES (".
    static QString linePrefix(const QString& table, const QStringList& columns);
};
