#pragma once

#include <QDomElement>
#include <QString>

// Fills an HTML template with the attributes of one document element. Each
// "<!--$name-->" of the template text is replaced once by the value, which
// is never searched for placeholders again; "\n" and "\N" (a backslash and
// the letter) become " <BR> ".
class PageTemplate
{
public:
    static QString renderLine(const QString& line, const QDomElement& element);
    static QString render(const QString& templateText, const QDomElement& element);
    // Reads the file (UTF-8) and renders it; false when it does not open.
    static bool renderFile(const QString& path, const QDomElement& element, QString* html);

    // Extra characters that entities take beyond the one they print:
    // &amp; 4, &apos; 5, &quot; 5, &lt; 3, &gt; 3.
    static int entityExtra(const QString& value);
};
