/*
 * Summarises the milliseconds a Timing collects, and produces them with measure(), which runs a
 * callable repeatedly and reads an optional SqliteCounter around each run.
 */
#include "Timing.h"

#include "SqliteCounter.h"

#include <QElapsedTimer>

#include <algorithm>

double Timing::median() const
{
    if (m_ms.isEmpty())
        return 0.0;
    QList<double> sorted = m_ms;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype middle = sorted.size() / 2;
    // For an even count this is the mean of the two middle values: {4,1,3,2} sorts to {1,2,3,4},
    // so middle is 2 and the result is (2+3)/2 = 2.5.
    return sorted.size() % 2 ? sorted.at(middle) : (sorted.at(middle - 1) + sorted.at(middle)) / 2.0;
}

double Timing::min() const
{
    return m_ms.isEmpty() ? 0.0 : *std::min_element(m_ms.begin(), m_ms.end());
}

double Timing::max() const
{
    return m_ms.isEmpty() ? 0.0 : *std::max_element(m_ms.begin(), m_ms.end());
}

QString Timing::spread() const
{
    // One decimal below 10 ms, none above: 4.26 and 12.7 show as "4.3–13".
    const auto shown = [](double ms) { return QString::number(ms, 'f', ms < 10 ? 1 : 0); };
    return shown(min()) + QStringLiteral("–") + shown(max());
}

Timing Timing::measure(int runs, const std::function<void()>& prepare, const std::function<void()>& act,
                       SqliteCounter* counter, double budgetMs)
{
    Timing timing;
    double spent = 0.0;
    // Runs runs+1 times in all; run 0 is the warm-up that is never added.
    for (int run = 0; run <= runs; ++run) {
        // Checked before each run, so the run that crosses the budget still completes and is
        // counted.
        if (budgetMs > 0 && spent > budgetMs && timing.m_ms.size() >= 3)
            break;
        if (prepare)
            prepare();
        if (counter)
            counter->reset();
        QElapsedTimer clock;
        clock.start();
        act();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (run > 0) {
            timing.add(ms);
            spent += ms;
        }
        if (counter) {
            counter->markEnd();
            // Overwritten on every run, so the counts of the last run are the ones kept.
            timing.m_statements = counter->statements();
            timing.m_commits = counter->commits();
        }
    }
    return timing;
}
