#include "BackupLine.h"

#include "InstallSchema.h"

namespace {

// Walks one statement from the left. Every step either consumes exactly
// what it names or fails; nothing is skipped on a guess.
class Scanner
{
public:
    // An escape text E'...' as it stands in the line, and the text it means.
    struct EscapeText
    {
        qsizetype start = 0;
        qsizetype end = 0; // one past the closing apostrophe
        QString value;
    };

    Scanner(const QString& text, BackupLine::Backslash backslash)
        : m_text(text), m_escapes(backslash == BackupLine::Backslash::Escape)
    {
    }

    const QList<EscapeText>& escapeTexts() const { return m_escapeTexts; }

    bool atEnd()
    {
        skipBlanks();
        return m_pos == m_text.size();
    }

    bool symbol(QChar wanted)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == wanted) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // A keyword, in any letter case, not running on into a longer word.
    bool keyword(QLatin1StringView word)
    {
        skipBlanks();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_pos + word.size();
        if (after < m_text.size() && isWordChar(m_text.at(after)))
            return false;
        m_pos = after;
        return true;
    }

    // A plain name, or one quoted with ` or " that holds only a plain name.
    bool identifier(QString* name)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const QChar quote = m_text.at(m_pos);
        const bool quoted = quote == QLatin1Char('`') || quote == QLatin1Char('"');
        qsizetype start = quoted ? m_pos + 1 : m_pos;
        qsizetype end = start;
        while (end < m_text.size() && isWordChar(m_text.at(end)))
            ++end;
        if (end == start || m_text.at(start).isDigit())
            return false;
        if (quoted) {
            if (end >= m_text.size() || m_text.at(end) != quote)
                return false;
            m_pos = end + 1;
        } else {
            m_pos = end;
        }
        if (name)
            *name = m_text.mid(start, end - start);
        return true;
    }

    bool literal() { return quotedText() || escapeText() || number() || keyword(QLatin1StringView("NULL")); }

private:
    static bool isWordChar(QChar c)
    {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() &&
               (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t') ||
                m_text.at(m_pos) == QLatin1Char('\r')))
            ++m_pos;
    }

    // '...' with '' for an apostrophe and, where the server reads them,
    // backslash escapes: the text ends exactly where the server ends it.
    bool quotedText()
    {
        skipBlanks();
        if (m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char('\''))
            return false;
        qsizetype at = m_pos + 1;
        while (at < m_text.size()) {
            const QChar c = m_text.at(at);
            if (c == QLatin1Char('\\') && m_escapes) {
                at += 2;
            } else if (c == QLatin1Char('\'')) {
                if (at + 1 < m_text.size() && m_text.at(at + 1) == QLatin1Char('\'')) {
                    at += 2;
                } else {
                    m_pos = at + 1;
                    return true;
                }
            } else {
                ++at;
            }
        }
        return false; // never closed
    }

    // E'...' with the escapes \\, \n, \r, \' and '' only: what it means does
    // not depend on the server.
    bool escapeText()
    {
        skipBlanks();
        if (m_pos + 1 >= m_text.size() ||
            (m_text.at(m_pos) != QLatin1Char('E') && m_text.at(m_pos) != QLatin1Char('e')) ||
            m_text.at(m_pos + 1) != QLatin1Char('\''))
            return false;
        QString value;
        qsizetype at = m_pos + 2;
        while (at < m_text.size()) {
            const QChar c = m_text.at(at);
            if (c == QLatin1Char('\\')) {
                if (at + 1 >= m_text.size())
                    return false;
                const QChar escaped = m_text.at(at + 1);
                if (escaped == QLatin1Char('\\') || escaped == QLatin1Char('\''))
                    value += escaped;
                else if (escaped == QLatin1Char('n'))
                    value += QLatin1Char('\n');
                else if (escaped == QLatin1Char('r'))
                    value += QLatin1Char('\r');
                else
                    return false; // an escape some server would read otherwise
                at += 2;
            } else if (c == QLatin1Char('\'')) {
                if (at + 1 < m_text.size() && m_text.at(at + 1) == QLatin1Char('\'')) {
                    value += c;
                    at += 2;
                } else {
                    m_escapeTexts.append({m_pos, at + 1, value});
                    m_pos = at + 1;
                    return true;
                }
            } else {
                value += c;
                ++at;
            }
        }
        return false; // never closed
    }

    // [+-] digits [. digits] [e [+-] digits], not running on into a word.
    bool number()
    {
        skipBlanks();
        qsizetype at = m_pos;
        if (at < m_text.size() && (m_text.at(at) == QLatin1Char('-') || m_text.at(at) == QLatin1Char('+')))
            ++at;
        const qsizetype digitsStart = at;
        while (at < m_text.size() && isDigit(m_text.at(at)))
            ++at;
        if (at == digitsStart)
            return false;
        if (at < m_text.size() && m_text.at(at) == QLatin1Char('.')) {
            ++at;
            while (at < m_text.size() && isDigit(m_text.at(at)))
                ++at;
        }
        if (at < m_text.size() && (m_text.at(at) == QLatin1Char('e') || m_text.at(at) == QLatin1Char('E'))) {
            qsizetype exponent = at + 1;
            if (exponent < m_text.size() &&
                (m_text.at(exponent) == QLatin1Char('-') || m_text.at(exponent) == QLatin1Char('+')))
                ++exponent;
            const qsizetype exponentDigits = exponent;
            while (exponent < m_text.size() && isDigit(m_text.at(exponent)))
                ++exponent;
            if (exponent == exponentDigits)
                return false;
            at = exponent;
        }
        if (at < m_text.size() && (isWordChar(m_text.at(at)) || m_text.at(at) == QLatin1Char('.')))
            return false;
        m_pos = at;
        return true;
    }

    const QString& m_text;
    bool m_escapes;
    qsizetype m_pos = 0;
    QList<EscapeText> m_escapeTexts;
};

bool isTable(const QString& name)
{
    const QStringList tables = InstallSchema::tableNames();
    return tables.contains(name, Qt::CaseInsensitive);
}

bool columnList(Scanner& scanner)
{
    if (!scanner.symbol(QLatin1Char('(')))
        return false;
    do {
        if (!scanner.identifier(nullptr))
            return false;
    } while (scanner.symbol(QLatin1Char(',')));
    return scanner.symbol(QLatin1Char(')'));
}

bool valueList(Scanner& scanner)
{
    if (!scanner.keyword(QLatin1StringView("VALUES")) || !scanner.symbol(QLatin1Char('(')))
        return false;
    do {
        if (!scanner.literal())
            return false;
    } while (scanner.symbol(QLatin1Char(',')));
    return scanner.symbol(QLatin1Char(')'));
}

// ON CONFLICT (key) DO NOTHING, or DO UPDATE SET c=EXCLUDED.c, ...
bool upsert(Scanner& scanner)
{
    if (!scanner.keyword(QLatin1StringView("CONFLICT")) || !scanner.symbol(QLatin1Char('(')) ||
        !scanner.identifier(nullptr) || !scanner.symbol(QLatin1Char(')')) ||
        !scanner.keyword(QLatin1StringView("DO")))
        return false;
    if (scanner.keyword(QLatin1StringView("NOTHING")))
        return true;
    if (!scanner.keyword(QLatin1StringView("UPDATE")) || !scanner.keyword(QLatin1StringView("SET")))
        return false;
    do {
        if (!scanner.identifier(nullptr) || !scanner.symbol(QLatin1Char('=')) ||
            !scanner.keyword(QLatin1StringView("EXCLUDED")) || !scanner.symbol(QLatin1Char('.')) ||
            !scanner.identifier(nullptr))
            return false;
    } while (scanner.symbol(QLatin1Char(',')));
    return true;
}

QString plainLiteral(const QString& value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The statement with each escape text as the server must be handed it.
QString withEscapeTexts(const QString& statement, const QList<Scanner::EscapeText>& texts,
                        BackupLine::EscapeText how)
{
    if (texts.isEmpty() || how == BackupLine::EscapeText::Native)
        return statement;
    QString out;
    qsizetype from = 0;
    for (const Scanner::EscapeText& text : texts) {
        out += QStringView(statement).mid(from, text.start - from);
        if (how == BackupLine::EscapeText::WithoutPrefix)
            out += QStringView(statement).mid(text.start + 1, text.end - text.start - 1);
        else
            out += plainLiteral(text.value);
        from = text.end;
    }
    out += QStringView(statement).mid(from);
    return out;
}

} // namespace

bool BackupLine::isAccepted(const QString& statement, Backslash backslash)
{
    return accept(statement, backslash, EscapeText::Native, nullptr);
}

bool BackupLine::accept(const QString& statement, Backslash backslash, EscapeText escapeText,
                        QString* runnable)
{
    // Some drivers pass statement text on as a C string: a NUL would cut it.
    if (statement.contains(QChar(0)))
        return false;
    Scanner scanner(statement, backslash);
    if (!scanner.keyword(QLatin1StringView("REPLACE")) && !scanner.keyword(QLatin1StringView("INSERT")))
        return false;
    QString table;
    if (!scanner.keyword(QLatin1StringView("INTO")) || !scanner.identifier(&table) || !isTable(table))
        return false;
    if (!columnList(scanner) || !valueList(scanner))
        return false;
    if (scanner.keyword(QLatin1StringView("ON")) && !upsert(scanner))
        return false;
    scanner.symbol(QLatin1Char(';'));
    if (!scanner.atEnd())
        return false;
    if (runnable)
        *runnable = withEscapeTexts(statement, scanner.escapeTexts(), escapeText);
    return true;
}
