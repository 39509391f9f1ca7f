/*
 * Formats text for the stock documents: it translates in the Utility context, escapes attributes
 * through the utility object, and escapes stored records so they print literally.
 */
#include "stock/StockDocumentText.h"

#include "core/base/Globals.h"
#include "documents/DocumentText.h"
#include "till/Utility.h"

#include <QCoreApplication>

QString StockDocumentText::tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

QString StockDocumentText::quoted(const QString& text)
{
    return utility->xmlQuote(text, false);
}

QString StockDocumentText::kept(const QString& text)
{
    return DocumentText::keptAsText(quoted(text));
}
