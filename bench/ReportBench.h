#pragma once

#include "BareStatements.h"

#include <QDate>
#include <QList>
#include <QString>

class BenchTill;

// The sixteen reports and the month end as a manager runs them at the till:
// the window's command, its dates answered in the date picker, the report
// shown in the viewer and its first page laid out for printing, the month
// end's three documents printed to the Mail printer's file. And the bare
// statements of each: its own SELECTs (and the month end's log row), read
// to the end in one transaction.
class ReportBench
{
public:
    struct Action
    {
        const char* key; // for --actions
        const char* name;
    };
    // In the order of the table.
    static const QList<Action>& actions();

    // `lastDay`: the last day of the data, which picks the months and days
    // the reports are asked for.
    ReportBench(BenchTill* till, const QDate& lastDay);

    // Runs one report through the till's window.
    void run(const QString& key);
    // Its bare statements; false with bare->error() after a failure.
    bool runBare(const QString& key, BareStatements* bare) const;

private:
    QList<BareStatements::Statement> statementsOf(const QString& key) const;

    BenchTill* m_till;
    QDate m_lastDay;
    QDate m_trendMonth;  // "Report Until": the last day's month
    QDate m_reportMonth; // "Report For" and the month end: the last whole month
    QDate m_salesDay;    // the daily stock sales: the day before the last
};
