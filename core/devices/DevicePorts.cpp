#include "core/devices/DevicePorts.h"

#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/devices/SerialLine.h"

#include <QSerialPort>

void DevicePorts::reopen(const Settings& settings, QSerialPort** pole, QSerialPort** drawer)
{
    close(pole, drawer);
    const QString poleLine = settings.readEntry(SettingsKeys::DisplayPole);
    *pole = SerialLine::open(poleLine, settings.readEntry(SettingsKeys::DisplaySpeed, QStringLiteral("1200")),
                             settings.readEntry(SettingsKeys::DisplayDSR, QStringLiteral("No")));

    const QString drawerLine = settings.readEntry(SettingsKeys::CashDraw);
    if (SerialLine::device(drawerLine).isEmpty())
        return;
    if (drawerLine == settings.readEntry(SettingsKeys::DisplayPole) && *pole) {
        *drawer = *pole;
        return;
    }
    *drawer =
        SerialLine::open(drawerLine, settings.readEntry(SettingsKeys::CashDrawSpeed, QStringLiteral("1200")),
                         settings.readEntry(SettingsKeys::CashDrawDSR, QStringLiteral("No")));
}

void DevicePorts::close(QSerialPort** pole, QSerialPort** drawer)
{
    if (*drawer == *pole)
        *drawer = nullptr;
    delete *pole;
    *pole = nullptr;
    delete *drawer;
    *drawer = nullptr;
}
