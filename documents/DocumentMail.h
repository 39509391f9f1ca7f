#pragma once

#include <QString>
#include <QStringList>

// The pieces of a mailed document: the multipart/related body with the
// print logo as inline image "cid:Logo" and the HTML as UTF-8, and the
// address history of "/Global/Email0" to "/Global/Email9".
class DocumentMail
{
public:
    static constexpr int HistorySize = 10;

    // `logoBase64` is the Base64 text of the PNG (lines of 76 characters);
    // `html` the document's HTML, whose "PrintLogo" references become
    // "cid:Logo".
    static QString mimeBody(const QString& logoBase64, const QString& html);

    // The HTML of the preview with the logo pointed at the inline part.
    static QString mailHtml(const QString& html);

    // The history after `chosen` was picked from `choices` (the document's
    // own address first, when it has one, then the stored ones). Returns
    // false when nothing needs writing (the address was on the list).
    static bool addToHistory(const QStringList& choices, const QString& chosen, QStringList* history);
};
