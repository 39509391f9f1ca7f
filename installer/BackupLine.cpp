#include "BackupLine.h"

#include "InstallSchema.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A name as it stands in the line: where it starts, and its letters.
struct Name
{
    qsizetype start = 0;
    QString text;
};

// A literal of the VALUES list as it stands in the line.
struct Literal
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool isNull = false;
    bool isPlainText = false; // '...'
};

// A part of the line that the server is handed in another form.
struct Edit
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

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
    bool identifier(Name* name)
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
            *name = {start, m_text.mid(start, end - start)};
        return true;
    }

    bool literal(Literal* found)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        const bool isPlainText = quotedText();
        const bool isNull = !isPlainText && !escapeText() && !number() && keyword(QLatin1StringView("NULL"));
        if (m_pos == start)
            return false;
        *found = {start, m_pos, isNull, isPlainText};
        return true;
    }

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

bool columnList(Scanner& scanner, QList<Name>* names)
{
    if (!scanner.symbol(QLatin1Char('(')))
        return false;
    do {
        Name name;
        if (!scanner.identifier(&name))
            return false;
        names->append(name);
    } while (scanner.symbol(QLatin1Char(',')));
    return scanner.symbol(QLatin1Char(')'));
}

bool valueList(Scanner& scanner, QList<Literal>* literals)
{
    if (!scanner.keyword(QLatin1StringView("VALUES")) || !scanner.symbol(QLatin1Char('(')))
        return false;
    do {
        Literal literal;
        if (!scanner.literal(&literal))
            return false;
        literals->append(literal);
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

// What the replay needs to know of one column on the target's engine.
struct ColumnRule
{
    QString name; // as the schema spells it
    // What a NULL becomes: the column's default where the target declares
    // it NOT NULL; empty where it takes a NULL, or has no default to take
    // (the server then refuses the row, and says so).
    QString nullDefault;
    bool fixedWidth = false; // CHAR(n)
    bool countedKey = false; // the key a counter fills when the row leaves it out
};

struct TableRule
{
    QString name;                       // as the schema spells it
    QHash<QString, ColumnRule> columns; // by the name in small letters
    bool countedKey = false;            // one of its columns is
};

using Rules = QHash<QString, TableRule>; // by the table's name in small letters

Rules rulesOf(InstallDialect::Kind kind)
{
    static const QRegularExpression defaultValue(
        QStringLiteral("\\bDEFAULT\\s+('(?:[^']|'')*'|[-+]?[0-9]+(?:\\.[0-9]+)?)"),
        QRegularExpression::CaseInsensitiveOption);
    Rules rules;
    for (const QString& table : InstallSchema::tableNames()) {
        TableRule& rule = rules[table.toLower()];
        rule.name = table;
        for (const QString& column : InstallSchema::columnNames(table)) {
            ColumnRule& columnRule = rule.columns[column.toLower()];
            columnRule.name = column;
            if (kind == InstallDialect::Kind::None)
                continue;
            const QString definition = InstallSchema::columnDefinition(table, column, kind);
            if (definition.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive))
                columnRule.nullDefault = defaultValue.match(definition).captured(1);
            columnRule.fixedWidth = definition.startsWith(QLatin1String("char("), Qt::CaseInsensitive);
        }
    }
    for (const InstallSchema::SequenceUse& use : InstallSchema::sequences()) {
        for (qsizetype i = 0; i < use.tables.size(); ++i) {
            TableRule& rule = rules[use.tables.at(i).toLower()];
            rule.countedKey = true;
            rule.columns[use.columns.at(i).toLower()].countedKey = true;
        }
    }
    return rules;
}

// Built once: a year's backup has millions of lines.
const Rules& rules(InstallDialect::Kind kind)
{
    static const Rules byKind[] = {rulesOf(InstallDialect::Kind::None), rulesOf(InstallDialect::Kind::MySql),
                                   rulesOf(InstallDialect::Kind::Sqlite),
                                   rulesOf(InstallDialect::Kind::Postgres)};
    return byKind[int(kind)];
}

// A CHAR(n) column holds no trailing blanks: PostgreSQL pads its values
// with them and MySQL drops them, but SQLite would keep them as part of the
// text, where 'I ' is no longer 'I'. So a quoted text for such a column
// reaches the server without them.
void trimFixedWidth(const QString& statement, const Literal& literal, QList<Edit>* edits)
{
    if (!literal.isPlainText)
        return;
    const qsizetype closing = literal.end - 1;
    qsizetype from = closing;
    while (from - 1 > literal.start && statement.at(from - 1) == QLatin1Char(' '))
        --from;
    // A blank after a backslash may be an escape of the server's: left alone.
    if (from < closing && statement.at(from - 1) != QLatin1Char('\\'))
        edits->append({from, closing, QString()});
}

// Each escape text as this server must be handed it: as it stands, without
// its E (the rest is a literal a backslash-escaping server reads the same),
// or as the plain literal of the text it means.
void addEscapeTexts(const QList<Scanner::EscapeText>& texts, BackupLine::EscapeText how, QList<Edit>* edits)
{
    for (const Scanner::EscapeText& text : texts) {
        if (how == BackupLine::EscapeText::WithoutPrefix)
            edits->append({text.start, text.start + 1, QString()});
        else if (how == BackupLine::EscapeText::Decoded)
            edits->append({text.start, text.end, plainLiteral(text.value)});
    }
}

QString withEdits(const QString& statement, QList<Edit> edits)
{
    if (edits.isEmpty())
        return statement;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    QString out;
    qsizetype from = 0;
    for (const Edit& edit : std::as_const(edits)) {
        out += QStringView(statement).mid(from, edit.start - from);
        out += edit.text;
        from = edit.end;
    }
    out += QStringView(statement).mid(from);
    return out;
}

} // namespace

bool BackupLine::isAccepted(const QString& statement, Backslash backslash)
{
    return accept(statement, {backslash, EscapeText::Native, InstallDialect::Kind::None}, nullptr);
}

bool BackupLine::accept(const QString& statement, const Target& target, QString* runnable, QString* table,
                        bool* keyless)
{
    if (keyless)
        *keyless = false;
    // Some drivers pass statement text on as a C string: a NUL would cut it.
    if (statement.contains(QChar(0)))
        return false;
    Scanner scanner(statement, target.backslash);
    if (!scanner.keyword(QLatin1StringView("REPLACE")) && !scanner.keyword(QLatin1StringView("INSERT")))
        return false;
    Name tableName;
    QList<Name> columns;
    QList<Literal> literals;
    if (!scanner.keyword(QLatin1StringView("INTO")) || !scanner.identifier(&tableName))
        return false;
    const Rules& schema = rules(target.kind);
    const auto tableRule = schema.constFind(tableName.text.toLower());
    if (tableRule == schema.cend() || !columnList(scanner, &columns) || !valueList(scanner, &literals))
        return false;
    if (scanner.keyword(QLatin1StringView("ON")) && !upsert(scanner))
        return false;
    scanner.symbol(QLatin1Char(';'));
    if (!scanner.atEnd())
        return false;
    if (table)
        *table = tableRule->name;
    if (!runnable)
        return true;

    QList<Edit> edits;
    bool keyNamed = false;
    // Names as the schema spells them, whichever engine wrote the file:
    // MySQL tells table names apart by their letter case.
    const auto respell = [&edits](const Name& name, const QString& spelling) {
        if (name.text != spelling)
            edits.append({name.start, name.start + name.text.size(), spelling});
    };
    respell(tableName, tableRule->name);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto columnRule = tableRule->columns.constFind(columns.at(i).text.toLower());
        // A column the schema does not know stays as it is, for the server
        // to refuse.
        if (columnRule == tableRule->columns.cend())
            continue;
        respell(columns.at(i), columnRule->name);
        keyNamed = keyNamed || columnRule->countedKey;
        if (literals.size() != columns.size())
            continue;
        const Literal& literal = literals.at(i);
        if (literal.isNull && !columnRule->nullDefault.isEmpty())
            edits.append({literal.start, literal.end, columnRule->nullDefault});
        if (columnRule->fixedWidth)
            trimFixedWidth(statement, literal, &edits);
    }
    addEscapeTexts(scanner.escapeTexts(), target.escapeText, &edits);
    *runnable = withEdits(statement, edits);
    if (keyless)
        *keyless = tableRule->countedKey && !keyNamed;
    return true;
}
