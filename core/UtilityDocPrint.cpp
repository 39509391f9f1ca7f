// The Utility object's hand-offs to the document printer, kept in one file
// because they need the documents library.
#include "Utility.h"

void Utility::createDocPrint() {}

void Utility::destroyDocPrint() {}

void Utility::resetDocPrint()
{
    destroyDocPrint();
    createDocPrint();
}

void Utility::applyPreviewSettings() {}

void Utility::kickDrawerThroughPrinter() {}
