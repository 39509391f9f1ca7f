#pragma once

class QSerialPort;
class Settings;

// The serial ports of the pole and the drawer as the settings name them.
// The drawer shares the pole's port object when both name the same line;
// that object is opened once, with the pole's line settings, and deleted
// once.
class DevicePorts
{
public:
    // Deletes the ports *pole and *drawer point at and opens them anew;
    // each stays null when its setting names no serial line.
    static void reopen(const Settings& settings, QSerialPort** pole, QSerialPort** drawer);
    // Deletes both ports and sets the pointers to null.
    static void close(QSerialPort** pole, QSerialPort** drawer);
};
