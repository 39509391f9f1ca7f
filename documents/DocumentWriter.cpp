/*
 * Accumulates a print document as text, starting with the root's opening line; each element needs
 * open(), its add() calls, then close(), in that order.
 */
#include "documents/DocumentWriter.h"

DocumentWriter::DocumentWriter() : m_text(QStringLiteral("<velkora>\n")) {}

void DocumentWriter::open(const QString& element)
{
    m_text += QStringLiteral("  <") + element + QLatin1Char('\n');
}

void DocumentWriter::add(const QString& name, const QString& value)
{
    m_text += QStringLiteral("    ") + name + QStringLiteral("=\"") + value + QStringLiteral("\"\n");
}

void DocumentWriter::close()
{
    m_text += QStringLiteral("  />\n");
}

void DocumentWriter::inlineElement(const QString& element, const QList<QPair<QString, QString>>& attributes)
{
    m_text += QStringLiteral("  <") + element;
    for (const auto& attribute : attributes)
        m_text +=
            QLatin1Char(' ') + attribute.first + QStringLiteral("=\"") + attribute.second + QLatin1Char('"');
    m_text += QStringLiteral("\n  />\n");
}

// Returns the text with the root closed without changing the stored text, so calling it twice
// gives the same document.
QString DocumentWriter::finish()
{
    return m_text + QStringLiteral("</velkora>\n");
}
