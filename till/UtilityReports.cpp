// The Utility object's period report members: entries into reports, which
// installs the work with setReportsService(). Without it nothing is printed.
#include "till/ReportsService.h"
#include "till/Utility.h"

void Utility::monthEnd()
{
    if (m_reports)
        m_reports->monthEnd();
}

void Utility::analysis()
{
    if (m_reports)
        m_reports->analysis();
}

void Utility::periodReports(QString firstDay, QString lastDay)
{
    if (m_reports)
        m_reports->periodReports(firstDay, lastDay);
}
