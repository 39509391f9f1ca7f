/*
 * Defines the run-wide objects, all null or empty until start-up sets them, and the folder helpers
 * that sit beside them.
 */
#include "Globals.h"

#include "TillWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

Settings* settings = nullptr;
QTranslator* translator = nullptr;
Utility* utility = nullptr;
TillWindow* salesWindow = nullptr;
QString styleName;

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QWidget* mainWidget()
{
    return salesWindow;
}

QString defaultInstallDir()
{
    // For an executable in /opt/till/bin this gives /opt/till.
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absolutePath();
}
