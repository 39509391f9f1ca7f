/*
 * Builds the text of a mailed document and updates the mail address history; the body is a logo
 * part then an HTML part, each opened by the shared delimiter, the whole closed by it with "--".
 */
#include "documents/DocumentMail.h"

namespace {

const QString delimiter = QStringLiteral("--------------090904000900050707080002");

// Base64 of UTF-8 text in lines of 76 characters: carries any character
// through any mail server.
QString base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString text;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        text += QString::fromLatin1(encoded.mid(i, 76)) + QLatin1Char('\n');
    return text;
}

} // namespace

QString DocumentMail::mailHtml(const QString& html)
{
    QString text = html;
    // The quotes come with the replacement, so a template's unquoted src=PrintLogo becomes
    // src="cid:Logo"; every other occurrence of the word is replaced too.
    text.replace(QStringLiteral("PrintLogo"), QStringLiteral("\"cid:Logo\""));
    return text;
}

QString DocumentMail::mimeBody(const QString& logoBase64, const QString& html)
{
    const QString page =
        QStringLiteral("<html><head>\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n"
                       "</head>\n"
                       "<body>") +
        mailHtml(html) + QStringLiteral("\n</body>\n</html>\n");

    QString body;
    body += QStringLiteral("This is a multi-part message in MIME format.\n");
    body += delimiter + QLatin1Char('\n');
    // Content-ID <Logo> is what the HTML's cid:Logo points at; the logo text is inserted as given.
    body += QStringLiteral("Content-Type: image/png;\n"
                           " name=\"logo.png\"\n"
                           "Content-Transfer-Encoding: base64\n"
                           "Content-ID: <Logo>\n"
                           "Content-Disposition: inline;\n"
                           " filename=\"logo.png\"\n"
                           "\n");
    body += logoBase64 + QStringLiteral("\n\n");
    body += delimiter + QLatin1Char('\n');
    body += QStringLiteral("Content-Type: text/html; charset=utf-8\n"
                           "Content-Transfer-Encoding: base64\n"
                           "\n");
    body += base64Lines(page.toUtf8());
    body += QStringLiteral("\n\n\n");
    body += delimiter + QStringLiteral("--\n");
    return body;
}

bool DocumentMail::addToHistory(const QStringList& choices, const QString& chosen, QStringList* history)
{
    if (choices.contains(chosen))
        return false;
    QStringList list = choices;
    // A full list drops its first entry and every copy of it, then the front is trimmed until one
    // place is free. Example: 11 choices whose first is unique lose it, then one more, and with
    // the new address end at 10.
    if (list.size() >= HistorySize) {
        const QString oldest = list.first();
        list.removeAll(oldest);
    }
    // Keep the newest addresses when the document's own one made the list
    // longer than the history holds.
    while (list.size() >= HistorySize)
        list.removeFirst();
    list.append(chosen);
    *history = list;
    return true;
}
