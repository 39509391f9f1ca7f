/*
 * Turns HTML templates into page HTML: render splits the text into lines, renderLine fills each
 * line's placeholders from one element, and renderFile reads the template file first.
 */
#include "documents/PageTemplate.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const QRegularExpression& placeholder()
{
    static const QRegularExpression re(QStringLiteral("<!--\\$([^-]+)-->"));
    return re;
}

} // namespace

QString PageTemplate::renderLine(const QString& line, const QDomElement& element)
{
    QString out;
    qsizetype last = 0;
    auto it = placeholder().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between matches is copied as is; a missing attribute gives an empty string, and a
        // placeholder name cannot contain '-'.
        out += line.mid(last, m.capturedStart() - last);
        out += element.attribute(m.captured(1));
        last = m.capturedEnd();
    }
    out += line.mid(last);
    // This runs after substitution, so values change too: an attribute "a\nb" comes out as "a <BR>
    // b".
    out.replace(QStringLiteral("\\n"), QStringLiteral(" <BR> "));
    out.replace(QStringLiteral("\\N"), QStringLiteral(" <BR> "));
    return out;
}

QString PageTemplate::render(const QString& templateText, const QDomElement& element)
{
    QString html;
    QString text = templateText;
    QTextStream in(&text, QIODevice::ReadOnly);
    QString line;
    // Every line, the last included, ends with '\n' in the result.
    while (in.readLineInto(&line))
        html += renderLine(line, element) + QLatin1Char('\n');
    return html;
}

bool PageTemplate::renderFile(const QString& path, const QDomElement& element, QString* html)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    *html = render(QString::fromUtf8(file.readAll()), element);
    return true;
}

int PageTemplate::entityExtra(const QString& value)
{
    // Example: "&amp;&lt;" gives 4 + 3 = 7.
    return 4 * int(value.count(QStringLiteral("&amp;"))) + 5 * int(value.count(QStringLiteral("&apos;"))) +
           5 * int(value.count(QStringLiteral("&quot;"))) + 3 * int(value.count(QStringLiteral("&lt;"))) +
           3 * int(value.count(QStringLiteral("&gt;")));
}
