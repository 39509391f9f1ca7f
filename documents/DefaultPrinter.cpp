/*
 * Gives the default printer's name from CUPS, or the name the tests have set, which takes
 * precedence until it is reset with nullopt.
 */
#include "documents/DefaultPrinter.h"

#include <cups/cups.h>

namespace {

std::optional<QString> testName;

} // namespace

QString DefaultPrinter::name()
{
    if (testName)
        return *testName;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return QString();
    const QString name = QString::fromLocal8Bit(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

void DefaultPrinter::setForTests(std::optional<QString> name)
{
    testName = std::move(name);
}
