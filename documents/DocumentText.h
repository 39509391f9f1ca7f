#pragma once

#include <QString>

// Outside text (a client's record) written into a print document so that
// it prints as written on a page as on a slip.
class DocumentText
{
public:
    // `xmlQuoted` has been through Utility::xmlQuote. The document printer's
    // reader turns "&amp;", "&lt;" and "&gt;" back into the characters,
    // which the page renderer passes on as markup ("<x>" vanishes,
    // "<img ...>" shows a picture); written once more as "&amp;", they reach
    // the renderers as entity text, which a page and a slip print as the
    // character, as they do "&apos;" and "&quot;".
    static QString keptAsText(QString xmlQuoted);
};
