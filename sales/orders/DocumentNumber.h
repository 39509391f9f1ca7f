#pragma once

#include <QString>

// A document number typed by the user: a whole number above 0. Any other
// text names no document and never reaches a statement.
class DocumentNumber
{
public:
    static bool parse(const QString& typed, int* number)
    {
        bool ok = false;
        const int value = typed.trimmed().toInt(&ok);
        if (!ok || value <= 0)
            return false;
        *number = value;
        return true;
    }
};
