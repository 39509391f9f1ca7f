// The Utility object's day-end members: entries into the day end, which
// installs the work with setDayEndService(). Without it nothing is done.
#include "till/DayEndService.h"
#include "till/Utility.h"

void Utility::cashUp()
{
    if (m_dayEnd)
        m_dayEnd->cashUp();
}

void Utility::cashDateReports()
{
    if (m_dayEnd)
        m_dayEnd->cashDateReports();
}

void Utility::waiterCashUp()
{
    if (m_dayEnd)
        m_dayEnd->waiterCashUp();
}
