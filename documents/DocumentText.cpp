/*
 * Turns &amp;, &lt; and &gt; into &amp;amp; and so on: "&lt;" becomes "&amp;lt;".
 */
#include "documents/DocumentText.h"

#include <QRegularExpression>

QString DocumentText::keptAsText(QString xmlQuoted)
{
    static const QRegularExpression reread(QStringLiteral("&(amp|lt|gt);"));
    return xmlQuoted.replace(reread, QStringLiteral("&amp;\\1;"));
}
