#pragma once

#include <QString>

#include <optional>

// The clock by which this process judges other tills' beats: steady (a
// clock put right moves it not), moved on by tests. It also keeps when
// each of this process's connections was opened, or opened anew after it
// was lost or closed (ConnectionKeeper): a till judges no other till's beat
// by the time it could not see it move, nor by a time the server may have
// been away before it connected.
class PresenceClock
{
public:
    static qint64 nowMs();
    // Tests: time passes by `seconds` more for this process's judgement.
    static void advanceForTests(int seconds);

    // The connection named `connectionName` was opened, or opened anew,
    // just now.
    static void cameBack(const QString& connectionName);
    // The seconds since it was; nullopt when it never was.
    static std::optional<qint64> secondsSinceCameBack(const QString& connectionName);
};
