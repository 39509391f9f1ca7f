#pragma once

#include <QString>
#include <QStringList>

// One line of a comma-separated export: every cell in double quotes, a
// double quote inside a cell doubled, cells joined by commas, ended by a line
// feed. A cell that a spreadsheet would run as a formula (one that starts
// with "=", "+", "-" or "@", or with a tab or carriage return, and is not a
// plain number) gets a leading apostrophe, so it is read as text.
class CsvLine
{
public:
    static QString cell(const QString& text);
    static QString line(const QStringList& cells);
};
