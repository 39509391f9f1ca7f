#pragma once

#include <QList>
#include <QString>

#include <functional>

// Times of one action over several runs, in milliseconds.
class Timing
{
public:
    void add(double ms) { m_ms << ms; }
    bool isEmpty() const { return m_ms.isEmpty(); }
    double median() const;
    double min() const;
    double max() const;
    // "min-max", the spread of the runs.
    QString spread() const;

    // Runs `prepare` (not timed) and then `act` (timed) `runs` times, after
    // one run that is not counted (caches, prepared statements).
    static Timing measure(int runs, const std::function<void()>& prepare, const std::function<void()>& act);

private:
    QList<double> m_ms;
};
