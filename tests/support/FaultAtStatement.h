#pragma once

#include "DatabaseFault.h"
#include "StatementCountdown.h"
#include "core/db/StatementHook.h"

// The database failing from the n-th statement the till sends
// (StatementHook) on, until the fault is lifted. A run that ends before
// it came through whole (StatementCountdown).
class FaultAtStatement
{
public:
    explicit FaultAtStatement(ServerOutage* outage = nullptr, bool fullDisk = false)
        : m_fault(outage, fullDisk)
    {
        s_current = this;
    }
    ~FaultAtStatement()
    {
        StatementHook::set(nullptr);
        lift();
        s_current = nullptr;
    }

    // `statement` 0: nothing fails, the statements are only counted.
    void arm(int statement)
    {
        m_countdown.arm(statement);
        m_fault.reset();
        StatementHook::set(&FaultAtStatement::counted);
    }
    bool fired() const { return m_fault.fired(); }
    bool ranWhole() const { return m_countdown.ranWhole(); }
    int seen() const { return m_countdown.seen(); }
    void lift()
    {
        StatementHook::set(nullptr);
        m_fault.lift();
    }

private:
    static void counted()
    {
        FaultAtStatement* self = s_current;
        if (!self || !self->m_countdown.tick())
            return;
        StatementHook::set(nullptr); // the statements below are the test's own
        self->m_fault.strike();
    }

    static inline FaultAtStatement* s_current = nullptr;
    DatabaseFault m_fault;
    StatementCountdown m_countdown;
};
