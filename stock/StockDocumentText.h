#pragma once

#include <QString>

// Values of the stock documents as the document printer reads them.
class StockDocumentText
{
public:
    // A text of the documents, translated in the Utility context they
    // belong to.
    static QString tr(const char* text);
    // Escaped for an attribute.
    static QString quoted(const QString& text);
    // Text of a stored record (a supplier, an item, a receipt's notes):
    // escaped so that it prints as written, markup characters too.
    static QString kept(const QString& text);
};
