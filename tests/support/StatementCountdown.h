#pragma once

#include <QString>

// A fault placed at the n-th statement (or write) of an action: the
// database failing there, an answer lost, a till dying. The tests try it
// at each n a clean run of the action counted. The till's timers (its
// beat, its upkeep) send statements in some runs and not in others, so a
// run may send fewer than the counted one: a run that ends before its
// fault came through whole, and its results are checked as a whole run's.
class StatementCountdown
{
public:
    // `at` 0: nothing fails, the statements are only counted.
    void arm(int at)
    {
        m_at = at;
        m_seen = 0;
        m_reached = false;
    }
    void disarm() { m_at = 0; }
    // For each statement: true at the n-th, where the fault strikes.
    bool tick()
    {
        ++m_seen;
        if (m_reached || m_at == 0 || m_seen != m_at)
            return false;
        m_reached = true;
        return true;
    }

    bool reached() const { return m_reached; }
    // A run armed at a statement it never sent: a whole run.
    bool ranWhole() const { return !m_reached; }
    int seen() const { return m_seen; }
    int at() const { return m_at; }

private:
    int m_at = 0;
    int m_seen = 0;
    bool m_reached = false;
};
