// The Utility object's hand-offs to the document printer, kept in one file
// because they need the documents library.
#include "till/Utility.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "documents/DocPrint.h"

void Utility::createDocPrint()
{
    docPrint = new DocPrint(QStringLiteral("Brovanel"));
    docPrint->setTaxRates(tax1, tax2);
}

void Utility::destroyDocPrint()
{
    delete docPrint;
    docPrint = nullptr;
}

void Utility::resetDocPrint()
{
    destroyDocPrint();
    createDocPrint();
}

void Utility::applyPreviewSettings()
{
    if (!docPrint)
        return;
    docPrint->setTaxRates(tax1, tax2);
    if (!settings)
        return;
    docPrint->resize(settings->readNumEntry(SettingsKeys::PreviewWidth, 525),
                     settings->readNumEntry(SettingsKeys::PreviewHeight, 790));
    docPrint->setZoom(settings->readNumEntry(SettingsKeys::PreviewFontSize, 8));
}

void Utility::kickDrawerThroughPrinter()
{
    if (docPrint)
        docPrint->openDrawer();
}
