/*
 * Escapes cells for a comma-separated export: cell doubles quotes and guards text that looks like
 * a formula, and line quotes each cell and joins them.
 */
#include "reports/CsvLine.h"

#include "core/base/Globals.h"

namespace {

// Tries the C form first, then the till locale's, so a signed number in either form is not taken
// as a formula.
bool isNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    if (!ok)
        tillLocale().toDouble(text, &ok);
    return ok;
}

bool runsAsFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first == QLatin1Char('=') || first == QLatin1Char('@') || first == QLatin1Char('\t') ||
        first == QLatin1Char('\r'))
        return true;
    if (first == QLatin1Char('+') || first == QLatin1Char('-'))
        return !isNumber(text);
    return false;
}

} // namespace

QString CsvLine::cell(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // The test sees the original text and the apostrophe goes inside the quotes: =SUM(A1) becomes
    // "'=SUM(A1)", while -12.50 stays as it is.
    if (runsAsFormula(text))
        quoted.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine::line(const QStringList& cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& text : cells)
        quoted << cell(text);
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}
