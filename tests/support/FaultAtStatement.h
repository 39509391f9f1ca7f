#pragma once

#include "DatabaseFault.h"
#include "core/db/StatementHook.h"

// The database failing from the n-th statement the till sends
// (StatementHook) on, until the fault is lifted.
class FaultAtStatement
{
public:
    explicit FaultAtStatement(ServerOutage* outage = nullptr) : m_fault(outage) { s_current = this; }
    ~FaultAtStatement()
    {
        StatementHook::set(nullptr);
        lift();
        s_current = nullptr;
    }

    // `statement` 0: nothing fails, the statements are only counted.
    void arm(int statement)
    {
        m_countdown = statement;
        m_seen = 0;
        m_fault.reset();
        StatementHook::set(&FaultAtStatement::counted);
    }
    bool fired() const { return m_fault.fired(); }
    int seen() const { return m_seen; }
    void lift()
    {
        StatementHook::set(nullptr);
        m_fault.lift();
    }

private:
    static void counted()
    {
        FaultAtStatement* self = s_current;
        if (!self)
            return;
        ++self->m_seen;
        if (self->fired() || self->m_countdown == 0 || --self->m_countdown > 0)
            return;
        StatementHook::set(nullptr); // the statements below are the test's own
        self->m_fault.strike();
    }

    static inline FaultAtStatement* s_current = nullptr;
    DatabaseFault m_fault;
    int m_countdown = 0;
    int m_seen = 0;
};
