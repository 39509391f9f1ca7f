#pragma once

#include <QString>

#include <optional>

// The clock by which this process judges other tills' beats: monotonic (a
// clock set by hand moves it not), moved on by tests. It also keeps when
// each of this process's connections came back, that is, was opened anew
// after it was lost or closed (ConnectionKeeper): a till that was cut off
// from its server judges no other till's beat by the time it could not
// see it move.
class PresenceClock
{
public:
    static qint64 nowMs();
    // Tests: time passes by `seconds` more for this process's judgement.
    static void advanceForTests(int seconds);
    // The seconds tests have moved the clock on in all.
    static qint64 advancedSeconds();

    // The connection named `connectionName` was opened anew just now.
    static void cameBack(const QString& connectionName);
    // The seconds since it was; nullopt when it never was.
    static std::optional<qint64> secondsSinceCameBack(const QString& connectionName);
};
