#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>

class QSerialPort;

// The customer display pole: two lines of 20 characters behind a fixed
// command prefix.
class CustomerPole
{
public:
    // The two 20-character lines as sent: each right-aligned; control
    // characters show as blanks, a character beyond Latin-1 as one '?'. The
    // part of a long first line beyond 20 characters goes to the left of the
    // second line where its blanks leave room.
    static QPair<QByteArray, QByteArray> lines(const QString& line1, const QString& line2);
    // Every byte of one display: the prefix, the closed or open mark, and
    // the two lines.
    static QByteArray frame(const QString& line1, const QString& line2, bool tillClosed);
    // Sends frame() to the pole's port (nothing when there is no port);
    // with `debug` the two lines also go to the debug log.
    static void show(QSerialPort* port, const QString& line1, const QString& line2, bool tillClosed,
                     bool debug);
};
