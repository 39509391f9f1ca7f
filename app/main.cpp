/*
 * Entry point: Startup runs the application with a factory that creates a parentless Sales object.
 */
#include "sales/Sales.h"
#include "till/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Startup startup([] { return new Sales(nullptr, "sales"); });
    return startup.run();
}
