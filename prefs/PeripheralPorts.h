#pragma once

#include "prefs/FieldRefusal.h"

#include <QString>

#include <functional>
#include <optional>

class PrefsGui;
class QCheckBox;
class QComboBox;
class QSerialPort;

// The customer display pole and the cash drawer: the port of each (the
// serial ports this machine has, a typed /dev/ path, a stored COMn kept as
// it is, or, for the drawer, the receipt slip printer), its speed and its
// DTR-DSR handshake. The ports are stored as their codes ("None", "COM1",
// "SLIP40"), whatever language shows them. Test shows a line on the pole
// or opens the drawer through what is chosen, before it is saved.
class PeripheralPorts
{
public:
    explicit PeripheralPorts(PrefsGui& form);

    // The lists, early; the stored values, later (the dialog's order).
    void fillLists();
    void fillValues();
    std::optional<FieldRefusal> check() const;
    void save();

    void testPole();
    void testDrawer();

private:
    struct Line
    {
        QComboBox* port;
        QComboBox* speed;
        QCheckBox* handshake;
        QString portKey;
        QString speedKey;
        QString handshakeKey;
        const char* portRecord;
        const char* speedRecord;
        const char* handshakeRecord;
    };

    void fillPorts(QComboBox* box, bool drawer);
    static void selectCode(QComboBox* box, const QString& code);
    // The code of the chosen or typed port.
    static QString portCode(const QComboBox* box);
    static bool isPortCode(const QString& code, bool drawer);
    void saveLine(const Line& line);
    void useLine(const QString& caption, const QString& code, const Line& settingsOf,
                 const std::function<void(QSerialPort*)>& send);

    PrefsGui& m_form;
    Line m_pole;
    Line m_drawer;
};
