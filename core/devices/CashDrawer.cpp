/*
 * Tells whether the stored drawer setting names the receipt printer, and builds and writes the
 * bytes that open a drawer on a serial line.
 */
#include "core/devices/CashDrawer.h"

#include "core/devices/SerialLine.h"

bool CashDrawer::isSlipDrawer(const QString& storedDrawer)
{
    return storedDrawer == QLatin1String("SLIP40") || storedDrawer == QLatin1String("SLIP80");
}

QByteArray CashDrawer::kickBytes(bool onPoleLine)
{
    QByteArray bytes;
    if (onPoleLine)
        bytes.append("\x1b\x3d\x00\x1b\x3d\x01", 6);
    bytes.append("\r\r\r\r\r\r", 6);
    return bytes;
}

void CashDrawer::kick(QSerialPort* port, bool onPoleLine)
{
    SerialLine::write(port, kickBytes(onPoleLine));
}
