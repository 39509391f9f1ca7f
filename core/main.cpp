/*
 * Creates the application and runs Startup with a function that builds a StandInWindow, returning
 * its result as the exit code.
 */
#include "StandInWindow.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Startup startup([] { return new StandInWindow; });
    return startup.run();
}
