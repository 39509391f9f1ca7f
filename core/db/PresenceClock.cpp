/*
 * Keeps one process-wide steady millisecond clock, started on first use and moved on by whole
 * seconds in tests, and the reading at which each named connection came back, so callers can ask
 * how long ago that was.
 */
#include "core/db/PresenceClock.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

qint64& advance()
{
    static qint64 seconds = 0;
    return seconds;
}

QHash<QString, qint64>& cameBackAt()
{
    static QHash<QString, qint64> moments; // nowMs() by connection name
    return moments;
}

} // namespace

qint64 PresenceClock::nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() + advance() * 1000;
}

void PresenceClock::advanceForTests(int seconds)
{
    advance() += seconds;
}

void PresenceClock::cameBack(const QString& connectionName)
{
    cameBackAt().insert(connectionName, nowMs());
}

std::optional<qint64> PresenceClock::secondsSinceCameBack(const QString& connectionName)
{
    const auto at = cameBackAt().constFind(connectionName);
    if (at == cameBackAt().cend())
        return std::nullopt;
    // Integer division truncates: 1999 ms since coming back gives 1 second.
    return (nowMs() - *at) / 1000;
}
