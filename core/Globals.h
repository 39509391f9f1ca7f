#pragma once

#include <QString>

class QTranslator;
class QWidget;
class Settings;
class TillWindow;
class Utility;

// The objects that live for the whole run of the till, created by start-up
// in this order: settings, translator, styleName, utility, salesWindow.
extern Settings* settings;
extern QTranslator* translator;
extern Utility* utility;
extern TillWindow* salesWindow;
extern QString styleName;

// The main window as a widget (parent of message boxes); null before it exists.
QWidget* mainWidget();

// The folder the program is installed in: the parent of the executable's
// folder (bin/), so the build tree and an installed copy work alike.
QString defaultInstallDir();

// The user's documents folder (start folder of exports). Not created here.
QString documentsFolder();
