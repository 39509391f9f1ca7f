/*
 * Maps stored port names and speed texts to devices and baud rates, builds 8N1 ports from them,
 * and writes to a port with a bounded wait. The caller owns each port that open() creates.
 */
#include "core/devices/SerialLine.h"

#include <QSerialPort>

QString SerialLine::device(const QString& storedPort)
{
    const QString value = storedPort.trimmed();
    if (value.startsWith(QLatin1String("/dev/")))
        return value;
    if (value.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        // Example: "com3" gives 3 and so /dev/ttyS2. "COM0" and "COMx" fall through to an empty
        // name.
        const int number = value.mid(3).toInt(&ok);
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return QString();
}

qint32 SerialLine::baudRate(const QString& speedText)
{
    static const char* const known[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
    for (const char* k : known) {
        // Only an exact listed text matches, so "9600 " with a trailing blank, or "300", gets
        // 115200.
        if (speedText == QLatin1String(k))
            return speedText.toInt();
    }
    return 115200;
}

QSerialPort* SerialLine::open(const QString& storedPort, const QString& speedText, const QString& flowText)
{
    const QString name = device(storedPort);
    if (name.isEmpty())
        return nullptr;
    // The port is created without a parent, so the caller must delete it.
    auto* port = new QSerialPort(name);
    port->setBaudRate(baudRate(speedText));
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    // Any text other than exactly "No", including an empty one, turns on hardware flow control.
    const bool hardwareFlow = flowText != QLatin1String("No");
    port->setFlowControl(hardwareFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    (void)port->open(QIODevice::ReadWrite);
    return port;
}

void SerialLine::write(QSerialPort* port, const QByteArray& bytes)
{
    if (!port || !port->isOpen())
        return;
    port->write(bytes);
    // This blocks for up to 1000 ms. Its result is not checked, so a slow line simply moves on.
    port->waitForBytesWritten(1000);
}
