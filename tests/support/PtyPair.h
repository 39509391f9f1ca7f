#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>

#include <memory>

// A serial line for tests: a pair of pseudo-terminals joined by socat. The
// till opens tillEnd as its port; the test reads what arrives at the other
// end.
class PtyPair
{
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    static bool socatInstalled();
    // Starts socat and opens the device end; false when that fails.
    bool open();
    void close();

    QString tillEnd() const { return m_tillEnd; }
    QSerialPort* deviceEnd() const { return m_deviceEnd.get(); }

    // Reads until `count` bytes came or thirty seconds passed, then takes
    // anything more that follows at once (more would be a fault too).
    QByteArray read(int count) const;
    // What arrives within a moment (nothing, when nothing should).
    QByteArray stray() const;

private:
    std::unique_ptr<QProcess> m_socat;
    QString m_tillEnd;
    std::unique_ptr<QSerialPort> m_deviceEnd;
};
