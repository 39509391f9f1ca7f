#pragma once

#include "till/DayEndService.h"

#include <QPointer>
#include <QWidget>

// The day-end work the Utility object's members of these names do: the
// cash up, the cash date replay and the waiter cash up, their questions
// and documents over `window`.
class DayEnd : public DayEndService
{
public:
    explicit DayEnd(QWidget* window);

    void cashUp() override;
    void cashDateReports() override;
    void waiterCashUp() override;

private:
    QPointer<QWidget> m_window;
};
