#pragma once

#include <QLocale>
#include <QString>

class QMainWindow;
class QTranslator;
class QWidget;
class Settings;
class Utility;

// The objects that live for the whole run of the till, created by start-up
// in this order: settings, translator, styleName, utility, salesWindow.
// Only the base types are known here; the till's own window class lives
// above this layer, so `salesWindow` is seen as a plain main window.
extern Settings* settings;
extern QTranslator* translator;
extern Utility* utility;
extern QMainWindow* salesWindow;
extern QString styleName;

// The main window as a widget (parent of message boxes); null before it exists.
QWidget* mainWidget();

// The locale of the site, for numbers shown to and typed by people. Set by
// the Utility object when the site's language is chosen; the system locale
// until then.
QLocale tillLocale();
void setTillLocale(const QLocale& locale);

// The folder the program is installed in: the parent of the executable's
// folder (bin/), so the build tree and an installed copy work alike.
QString defaultInstallDir();

// The user's documents folder (start folder of exports). Not created here.
QString documentsFolder();
