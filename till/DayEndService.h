#pragma once

// What the till's services hand to the day end: the cash up, the replay of
// a past day and the waiter cash up. The day end installs its
// implementation in the Utility object (Utility::setDayEndService), whose
// specified members of these names call it.
class DayEndService
{
public:
    virtual ~DayEndService() = default;

    virtual void cashUp() = 0;
    virtual void cashDateReports() = 0;
    virtual void waiterCashUp() = 0;
};
