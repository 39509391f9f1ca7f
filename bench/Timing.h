#pragma once

#include <QList>
#include <QString>

#include <functional>

class SqliteCounter;

// Times of one action over several runs, in milliseconds.
class Timing
{
public:
    void add(double ms) { m_ms << ms; }
    bool isEmpty() const { return m_ms.isEmpty(); }
    int count() const { return int(m_ms.size()); }
    double median() const;
    double min() const;
    double max() const;
    // "min-max", the spread of the runs.
    QString spread() const;

    // Statements and commits of one run on SQLite; -1 when not counted.
    int statements() const { return m_statements; }
    int commits() const { return m_commits; }
    // Those of a run counted elsewhere (a till in a process of its own).
    void setCounts(int statements, int commits)
    {
        m_statements = statements;
        m_commits = commits;
    }

    // Runs `prepare` (not timed) and then `act` (timed) `runs` times, after
    // one run that is not counted (caches, prepared statements). With a
    // counter, the statements and commits of the last run are kept. With a
    // budget, the runs stop once the timed ones took that many milliseconds
    // and at least three were counted (a report of many seconds).
    static Timing measure(int runs, const std::function<void()>& prepare, const std::function<void()>& act,
                          SqliteCounter* counter = nullptr, double budgetMs = 0.0);

private:
    QList<double> m_ms;
    int m_statements = -1;
    int m_commits = -1;
};
