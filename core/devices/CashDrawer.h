#pragma once

#include <QByteArray>
#include <QString>

class QSerialPort;

// The cash drawer: on a serial line of its own, on the pole's line, or
// kicked by the receipt printer ("SLIP40", "SLIP80").
class CashDrawer
{
public:
    // Whether the stored drawer setting names the receipt printer.
    static bool isSlipDrawer(const QString& storedDrawer);
    // The bytes that open a drawer on a serial line; on the pole's line the
    // pole is first switched over to the drawer.
    static QByteArray kickBytes(bool onPoleLine);
    // Sends kickBytes() to the drawer's port.
    static void kick(QSerialPort* port, bool onPoleLine);
};
