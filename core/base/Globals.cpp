#include "core/base/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QStandardPaths>

Settings* settings = nullptr;
QTranslator* translator = nullptr;
Utility* utility = nullptr;
QMainWindow* salesWindow = nullptr;
QString styleName;

namespace {
QLocale& siteLocale()
{
    static QLocale locale;
    return locale;
}
} // namespace

QLocale tillLocale()
{
    return siteLocale();
}

void setTillLocale(const QLocale& locale)
{
    siteLocale() = locale;
}

QString documentsFolder()
{
    // A dialog told to start in a folder that is not there starts in the
    // folder the program was started from: then the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QWidget* mainWidget()
{
    return salesWindow;
}

QString defaultInstallDir()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absolutePath();
}
