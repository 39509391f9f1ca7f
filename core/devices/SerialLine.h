#pragma once

#include <QByteArray>
#include <QString>

class QSerialPort;

// The serial lines of the till's pole and drawer: stored port names, the
// line settings, and writes that give up after a second.
class SerialLine
{
public:
    // "COM1" -> /dev/ttyS0, ...; a "/dev/..." value stands as it is;
    // anything else names no line (empty).
    static QString device(const QString& storedPort);
    // The baud rate for a stored speed text: a listed rate, else 115200.
    static qint32 baudRate(const QString& speedText);
    // A port on the stored line at the stored speed, 8N1, with hardware flow
    // control unless flowText is "No"; null when the line names no device.
    // A port that cannot be opened stays closed: writing to it sends nothing.
    static QSerialPort* open(const QString& storedPort, const QString& speedText, const QString& flowText);
    // Writes to an open port and waits up to a second; nothing otherwise.
    static void write(QSerialPort* port, const QByteArray& bytes);
};
