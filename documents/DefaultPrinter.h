#pragma once

#include <QString>

#include <optional>

// This machine's default printer: the CUPS default destination of the user
// (lpoptions, then the server's). A role whose printer name is empty prints
// there; with no default printer at all there is nowhere to print.
class DefaultPrinter
{
public:
    // The default printer's name; empty when the machine has none.
    static QString name();

    // Tests name the default printer (a file path, or empty for none)
    // instead of asking CUPS; nullopt asks CUPS again.
    static void setForTests(std::optional<QString> name);
};
