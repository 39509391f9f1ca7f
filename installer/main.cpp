#include "GUIInstall.h"
#include "InstallSettings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The SQL driver plug-ins may also lie beside the installed programs.
    QCoreApplication::addLibraryPath(InstallSettings::installDir() + QStringLiteral("/lib"));
    GUIInstall wizard(nullptr, "GuiInstall", true);
    wizard.exec();
    return 0;
}
