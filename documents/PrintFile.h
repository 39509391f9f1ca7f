#pragma once

#include <QString>

class QFile;

// The file a role's printer path names keeps every page document sent to
// it: the first goes to the path itself, each later one beside it under
// the next free number (bill.pdf, bill-2.pdf, bill-3.pdf, ...), so a run of
// documents (a cash up's) never overwrites one with the next. A path that
// is not a plain file (a device such as /dev/usb/lp0) is written as it
// stands.
class PrintFile
{
public:
    // Opens `file` on the path, or on its next free numbered sibling; false
    // when nothing could be opened (the file then names the path that
    // failed).
    static bool openNext(const QString& path, QFile* file);
    // The name of the path's sibling with `number` (2 and up).
    static QString numbered(const QString& path, int number);
};
