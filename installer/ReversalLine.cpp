/*
 * Reads bill reversals out of a backup's Actions log lines and writes them into the billreversals
 * table. parse() turns one REPLACE INTO Actions statement into thirteen values in the order of
 * columns(), checking each value against a pattern for its kind. ensureTable() and add() then put
 * that list into the database. add() skips a reversal that is already there and leaves off
 * ChangeId when the table lacks that column. addChangeColumnStatement() gives the ALTER for a
 * table that has no ChangeId.
 */
#include "ReversalLine.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The table name is also the Who value of the log line, in marker() and in the pattern of parse().
const char* const kTable = "billreversals";
const char* const kChangeColumn = "ChangeId";
// Its length matches the 40-character limit of the change pattern, and '' is the value of a
// reversal that names no change.
const char* const kChangeDefinition = "VARCHAR(40) DEFAULT '' NOT NULL";

// Chooses both the pattern a logged value must match and how valueOf() binds it.
enum class Kind
{
    Whole,
    Number,
    Date,
    Status,
    Change
};

struct ReversalColumn
{
    const char* name;
    Kind kind;
};

// The till's columns of the table, in its order.
const QList<ReversalColumn>& columns()
{
    // The order is that of the pairs in a log line's Info and of the values parse() returns; add()
    // relies on InvoiceNumber coming first and ChangeId last.
    static const QList<ReversalColumn> all = {
        {"InvoiceNumber", Kind::Whole}, {"AccountNumber", Kind::Whole}, {"MyDate", Kind::Date},
        {"Amount", Kind::Number},       {"Rounding", Kind::Number},     {"Cost", Kind::Number},
        {"Tax1Price", Kind::Number},    {"Tax2Price", Kind::Number},    {"BothPrice", Kind::Number},
        {"Tax1", Kind::Number},         {"Tax2", Kind::Number},         {"Status", Kind::Status},
        {"ChangeId", Kind::Change},
    };
    return all;
}

const QRegularExpression& patternOf(Kind kind)
{
    // Whole allows up to ten digits with an optional minus; Number allows up to twelve digits and
    // up to four decimals, as in -12.5. No pattern allows ';' or '=', so a value cannot break the
    // pair split.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,10}$"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,12}(\\.[0-9]{1,4})?$"));
    // Empty, a date, or a date with a time and up to six fractional digits.
    static const QRegularExpression date(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{1,6})?)?)?$"));
    // Empty or one capital letter, fitting CHAR(1).
    static const QRegularExpression status(QStringLiteral("^[A-Z]?$"));
    static const QRegularExpression change(QStringLiteral("^[0-9A-Za-z-]{0,40}$"));
    switch (kind) {
    case Kind::Whole:
        return whole;
    case Kind::Number:
        return number;
    case Kind::Date:
        return date;
    case Kind::Status:
        return status;
    case Kind::Change:
        // Change takes the pattern returned after the switch.
        break;
    }
    return change;
}

QVariant valueOf(const QString& text, Kind kind)
{
    if (kind == Kind::Whole)
        return text.toInt();
    // Only Date turns empty text into null; an empty Status or ChangeId stays ''.
    if (kind == Kind::Date && text.isEmpty())
        return QVariant(QMetaType::fromType<QString>()); // NULL
    return text; // numbers as their decimal text: no rounding on the way
}

} // namespace

QByteArray ReversalLine::marker()
{
    // The fixed middle of every reversal log line, used by parse() as a cheap substring test
    // before the full pattern.
    return QByteArrayLiteral("'Bill Reversal','billreversals','");
}

std::optional<QVariantList> ReversalLine::parse(const QString& statement)
{
    // Only Info, the quoted fourth value, is captured; MyDate may be NULL or quoted, Status may be
    // any quoted text, and no quoted value may contain a quote.
    static const QRegularExpression line(
        QStringLiteral(
            "^\\s*REPLACE\\s+INTO\\s+Actions\\s*\\(\\s*MyDate\\s*,\\s*Action\\s*,\\s*Who\\s*,\\s*"
            "Info\\s*,\\s*Status\\s*\\)\\s*VALUES\\s*\\(\\s*(?:'[^']*'|NULL)\\s*,\\s*'Bill "
            "Reversal'\\s*,\\s*'billreversals'\\s*,\\s*'([^']*)'\\s*,\\s*'[^']*'\\s*\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QByteArray words = marker();
    if (!statement.contains(QLatin1StringView(words.constData(), words.size())))
        return std::nullopt; // most lines: no pattern to run
    const QRegularExpressionMatch match = line.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    // Info is Name=value pairs joined by ';', e.g. InvoiceNumber=12;AccountNumber=3 and so on; a
    // trailing ';' would give fourteen pieces, and the line is refused.
    const QStringList pairs = match.captured(1).split(QLatin1Char(';'));
    if (pairs.size() != columns().size())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < pairs.size(); ++i) {
        const ReversalColumn& column = columns().at(i);
        const QString name = QString::fromLatin1(column.name) + QLatin1Char('=');
        // Names must come in the order of columns(), case included, so a reordered or renamed pair
        // rejects the whole line.
        if (!pairs.at(i).startsWith(name))
            return std::nullopt;
        const QString text = pairs.at(i).mid(name.size());
        if (!patternOf(column.kind).match(text).hasMatch())
            return std::nullopt;
        values << valueOf(text, column.kind);
    }
    return values;
}

QString ReversalLine::tableName()
{
    return QLatin1String(kTable);
}

QString ReversalLine::changeColumn()
{
    return QLatin1String(kChangeColumn);
}

QString ReversalLine::addChangeColumnStatement()
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 %3")
        .arg(tableName(), changeColumn(), QLatin1String(kChangeDefinition));
}

bool ReversalLine::namesChanges(QSqlDatabase db)
{
    // The table's record lists its present columns, so a table without ChangeId answers false.
    return db.record(tableName()).contains(changeColumn());
}

bool ReversalLine::ensureTable(QSqlDatabase db, QString* failure)
{
    // As the till makes it on first use.
    QSqlQuery query(db);
    // IF NOT EXISTS leaves an existing table as it is, so a table lacking ChangeId keeps lacking
    // it until addChangeColumnStatement() is run.
    if (query.exec(QStringLiteral(
                       "CREATE TABLE IF NOT EXISTS %1 (InvoiceNumber INTEGER NOT NULL, AccountNumber "
                       "INTEGER, MyDate date, Amount DECIMAL(12,2) DEFAULT 0 NOT NULL, Rounding "
                       "DECIMAL(12,2) DEFAULT 0 NOT NULL, Cost DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1Price "
                       "DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax2Price DECIMAL(12,2) DEFAULT 0 NOT NULL, "
                       "BothPrice DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1 DECIMAL(10,4) DEFAULT 0 NOT "
                       "NULL, Tax2 DECIMAL(10,4) DEFAULT 0 NOT NULL, Status CHAR(1) DEFAULT '' NOT NULL, "
                       "%2 %3)")
                       .arg(tableName(), changeColumn(), QLatin1String(kChangeDefinition))))
        return true;
    *failure = query.lastError().text();
    return false;
}

bool ReversalLine::add(QSqlDatabase db, const QVariantList& values, QString* failure)
{
    const bool named = namesChanges(db);
    // parse() puts ChangeId last, so the last value is the change name; without that column every
    // reversal is looked up by its bill.
    const QString change = named ? values.last().toString() : QString();
    // Restored before? A named change is found by its name. A reversal of
    // no name is found by its bill among those no cash up has posted yet: a
    // bill has at most one (a reversal is made only of a bill a cash up has
    // posted, and that cash up claimed every reversal made before it).
    QSqlQuery held(db);
    held.prepare(
        change.isEmpty()
            ? QStringLiteral("SELECT COUNT(*) FROM %1 WHERE InvoiceNumber=? AND Status<>'P'%2")
                  .arg(tableName(), named ? QStringLiteral(" AND %1=''").arg(changeColumn()) : QString())
            : QStringLiteral("SELECT COUNT(*) FROM %1 WHERE InvoiceNumber=? AND %2=?")
                  .arg(tableName(), changeColumn()));
    // The first value is InvoiceNumber.
    held.addBindValue(values.first());
    if (!change.isEmpty())
        held.addBindValue(change);
    if (!held.exec() || !held.next()) {
        *failure = held.lastError().text();
        return false;
    }
    // A count above 0 means the reversal is already there: the call succeeds without inserting, so
    // the same line restored twice adds one row.
    if (held.value(0).toInt() > 0)
        return true;

    QStringList names;
    for (const ReversalColumn& column : columns())
        names << QString::fromLatin1(column.name);
    QVariantList bound = values;
    // A table without ChangeId takes only the first twelve columns and values.
    if (!named) {
        names.removeLast();
        bound.removeLast();
    }
    QSqlQuery insert(db);
    // One placeholder per column, e.g. thirteen '?' for a table with ChangeId.
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(tableName(), names.join(QLatin1Char(',')),
                            QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (const QVariant& value : std::as_const(bound))
        insert.addBindValue(value);
    if (insert.exec())
        return true;
    *failure = insert.lastError().text();
    return false;
}
