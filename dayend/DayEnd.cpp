/*
 * Forwards each day-end request to a new CashUp or WaiterCashUp built over the stored window.
 */
#include "dayend/DayEnd.h"

#include "dayend/CashUp.h"
#include "dayend/WaiterCashUp.h"

DayEnd::DayEnd(QWidget* window) : m_window(window) {}

void DayEnd::cashUp()
{
    CashUp(m_window).cashUp();
}

void DayEnd::cashDateReports()
{
    CashUp(m_window).cashDateReports();
}

void DayEnd::waiterCashUp()
{
    WaiterCashUp(m_window).run();
}
