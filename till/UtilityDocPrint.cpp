// The Utility object's hand-offs to the document printer, kept in one file
// because they need the documents library.
#include "till/Utility.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "documents/DocPrint.h"

// Sets up the printer and gives it the current tax rates. It overwrites docPrint as it stands, so
// resetDocPrint() destroys any existing printer before calling this.
void Utility::createDocPrint()
{
    docPrint = new DocPrint(QStringLiteral("Brovanel"));
    docPrint->setTaxRates(tax1, tax2);
}

void Utility::destroyDocPrint()
{
    delete docPrint;
    // Nulling the pointer lets the guards below see that no printer exists, and makes a second
    // destroy harmless because deleting nullptr does nothing.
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
    // Tax rates are applied even without settings; only size and zoom depend on them.
    if (!settings)
        return;
    docPrint->resize(settings->number(SettingsKeys::PreviewWidth),
                     settings->number(SettingsKeys::PreviewHeight));
    docPrint->setZoom(settings->number(SettingsKeys::PreviewFontSize));
}

void Utility::kickDrawerThroughPrinter()
{
    if (docPrint)
        docPrint->openDrawer();
}
