/*
 * Rebuilds the pole and drawer serial ports from the settings, with one port object shared when
 * both settings name the same line. It deletes them in a way that frees a shared object once.
 */
#include "core/devices/DevicePorts.h"

#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/devices/SerialLine.h"

#include <QSerialPort>

void DevicePorts::reopen(const Settings& settings, QSerialPort** pole, QSerialPort** drawer)
{
    // Closing first deletes the old ports before the new ones replace the pointers.
    close(pole, drawer);
    const QString poleLine = settings.text(SettingsKeys::DisplayPole);
    *pole = SerialLine::open(poleLine, settings.text(SettingsKeys::DisplaySpeed),
                             settings.text(SettingsKeys::DisplayDSR));

    const QString drawerLine = settings.text(SettingsKeys::CashDraw);
    if (SerialLine::device(drawerLine).isEmpty())
        return;
    if (drawerLine == settings.text(SettingsKeys::DisplayPole) && *pole) {
        *drawer = *pole;
        return;
    }
    *drawer = SerialLine::open(drawerLine, settings.text(SettingsKeys::CashDrawSpeed),
                               settings.text(SettingsKeys::CashDrawDSR));
}

void DevicePorts::close(QSerialPort** pole, QSerialPort** drawer)
{
    // A shared object is forgotten as the drawer before the pole is deleted, so it is deleted only
    // once.
    if (*drawer == *pole)
        *drawer = nullptr;
    delete *pole;
    *pole = nullptr;
    delete *drawer;
    *drawer = nullptr;
}
