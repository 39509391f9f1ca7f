/*
 * Reads and writes the site's SysInfo columns as one Row: the text columns named by textColumns(),
 * followed by nine numeric and mode columns in a fixed order. load builds its SELECT from that
 * list and reads values back by position, so the text list and the numeric tail must keep the same
 * order as the query. save builds a matching UPDATE with one bound value per column, and numbers
 * pass through SqlNumber on the way in and out.
 */
#include "prefs/SiteDetails.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

namespace {

// The tax and price-tier names are narrow columns on the server engines.
constexpr int NameLength = 25;
// Every other text column holds up to 255 characters.
constexpr int TextLength = 255;

QString bound(const QString& text)
{
    // row.texts.value() of an absent column returns a null QString, which would bind as SQL NULL;
    // an empty literal is bound instead.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

const QStringList& SiteDetails::textColumns()
{
    // This order is the column order of load's SELECT and of save's assignments; a name added here
    // is both read and written.
    static const QStringList columns = {
        QStringLiteral("ALINE1"),           QStringLiteral("ALINE2"),
        QStringLiteral("ALINE3"),           QStringLiteral("ALINE4"),
        QStringLiteral("ALINE5"),           QStringLiteral("ALINE6"),
        QStringLiteral("ALINE7"),           QStringLiteral("InvFooter1"),
        QStringLiteral("InvFooter2"),       QStringLiteral("RecFooter"),
        QStringLiteral("StatementFooter1"), QStringLiteral("StatementFooter2"),
        QStringLiteral("StatementFooter3"), QStringLiteral("Tax1Name"),
        QStringLiteral("Tax2Name"),         QStringLiteral("HandOverFooter"),
        QStringLiteral("BaseName"),         QStringLiteral("Tier1Name"),
        QStringLiteral("Tier2Name"),
    };
    return columns;
}

int SiteDetails::textLength(const QString& column)
{
    // Any column ending in Name gets 25, such as Tax1Name and BaseName; ALINE1 gets 255.
    return column.endsWith(QLatin1String("Name")) ? NameLength : TextLength;
}

SiteDetails::Load SiteDetails::load(Row* row)
{
    const QStringList& texts = textColumns();
    std::optional<QSqlRecord> found;
    if (!SqlStatement::firstRow(QStringLiteral("SELECT ") + texts.join(QLatin1Char(',')) +
                                    QStringLiteral(",Tax1,Tax2,TaxMode,BaseMarkUp,Tier1MarkUp,Tier2MarkUp,"
                                                   "Rounding,ArrearsInterest,MaxStatementDays FROM SysInfo"),
                                {}, &found))
        return Load::Failed;
    // A missing row, an empty record or a null first text column (ALINE1) all give Missing, not
    // Loaded.
    if (!found || found->isEmpty() || found->isNull(0))
        return Load::Missing;
    for (int i = 0; i < texts.size(); ++i)
        row->texts.insert(texts.at(i), found->value(i).toString());
    // The numeric columns start right after the texts: with 19 texts, Tax1 is at index 19 and
    // MaxStatementDays at 27.
    int column = static_cast<int>(texts.size());
    row->tax1 = SqlNumber::toDouble(found->value(column++));
    row->tax2 = SqlNumber::toDouble(found->value(column++));
    // Anything but an exclusive mode counts as inclusive.
    row->taxMode =
        found->value(column++).toString() == QLatin1String("E") ? QLatin1Char('E') : QLatin1Char('I');
    row->baseMarkup = SqlNumber::toDouble(found->value(column++));
    row->tier1Markup = SqlNumber::toDouble(found->value(column++));
    row->tier2Markup = SqlNumber::toDouble(found->value(column++));
    row->rounding = SqlNumber::toInt(found->value(column++));
    row->arrearsInterest = SqlNumber::toDouble(found->value(column++));
    row->maxStatementDays = SqlNumber::toInt(found->value(column++));
    return Load::Loaded;
}

bool SiteDetails::save(const Row& row)
{
    QStringList assignments;
    QVariantList values;
    for (const QString& column : textColumns()) {
        assignments << column + QStringLiteral("=?");
        values << bound(row.texts.value(column));
    }
    assignments << QStringLiteral("Tax1=?") << QStringLiteral("Tax2=?") << QStringLiteral("TaxMode=?")
                << QStringLiteral("BaseMarkUp=?") << QStringLiteral("Tier1MarkUp=?")
                << QStringLiteral("Tier2MarkUp=?") << QStringLiteral("Rounding=?")
                << QStringLiteral("ArrearsInterest=?") << QStringLiteral("MaxStatementDays=?");
    // Values follow the assignment order exactly; rates go through SqlNumber::rate, and arrears
    // interest is fixed to 3 decimals.
    values << SqlNumber::rate(row.tax1) << SqlNumber::rate(row.tax2) << QString(row.taxMode)
           << SqlNumber::rate(row.baseMarkup) << SqlNumber::rate(row.tier1Markup)
           << SqlNumber::rate(row.tier2Markup) << row.rounding << SqlNumber::fixed(row.arrearsInterest, 3)
           << row.maxStatementDays;
    // SqlStatement::run reports a failure itself; its result is returned as it is.
    return SqlStatement::run(QStringLiteral("UPDATE SysInfo SET ") + assignments.join(QLatin1Char(',')),
                             values);
}
