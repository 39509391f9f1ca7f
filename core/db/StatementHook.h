#pragma once

// A hook called just before every statement and every commit the till
// sends (SqlStatement, TransactionGuard, LockedTransaction, the table locks
// of SqlDialect and the scratch table): the crash tests count them there
// and end the process at a chosen one, as a power cut would. Unset, it
// costs one test of a pointer per statement.
class StatementHook
{
public:
    using Hook = void (*)();
    static void set(Hook hook) { s_hook = hook; }
    static void beforeExec()
    {
        if (s_hook)
            s_hook();
    }

private:
    static inline Hook s_hook = nullptr;
};
