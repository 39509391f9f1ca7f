#pragma once

#include "reports/BuiltReport.h"

#include <QString>

// The action log, newest entry first, and its emptying.
class ActionLogReport
{
public:
    // NothingFound when the log is empty.
    static BuiltReport build(const ReportProgress& progress = {});
    // Empties the log and leaves one entry saying who emptied it and how
    // many entries went (written whether or not actions are being logged).
    // `who` is as the log writes it ("ANN : TILL1"). False after a failed
    // statement, which has been reported; then the log is as it was.
    static bool clear(const QString& who);
};
