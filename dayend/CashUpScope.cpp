/*
 * Turns two flags into row selections for the cash-up documents: pastDay sets the replay and
 * openPeriod the claimed state. Each condition method pairs an SQL fragment with the values for
 * its placeholders. overLedger and ledgerValuesFor must be used together: the first repeats the
 * select once per ledger table, and the second repeats the values in the same order, so the
 * placeholder count matches the text.
 */
#include "dayend/CashUpScope.h"

#include "core/db/SqlDialect.h"

CashUpScope CashUpScope::openPeriod(const QDate& today, bool claimed)
{
    CashUpScope scope;
    scope.m_claimed = claimed;
    scope.m_day = today;
    scope.m_today = today;
    return scope;
}

CashUpScope CashUpScope::pastDay(const QDate& day, const QDate& today)
{
    CashUpScope scope;
    scope.m_replay = true;
    scope.m_day = day;
    scope.m_today = today;
    return scope;
}

QStringList CashUpScope::ledgerTables() const
{
    if (m_replay)
        return {QStringLiteral("Journal"), QStringLiteral("JournalArchive")};
    return {QStringLiteral("Journal")};
}

QString CashUpScope::ledgerCondition() const
{
    if (m_replay)
        return SqlDialect::dateRange(QStringLiteral("MyDate"));
    // A claimed run reads only the rows with the claimed status. An unclaimed one reads every row
    // not posted, including any that carry the claimed status.
    return m_claimed ? QStringLiteral("Status=?") : QStringLiteral("Status<>?");
}

QVariantList CashUpScope::ledgerValues() const
{
    if (m_replay)
        return {SqlDialect::rangeStart(m_day), SqlDialect::rangeEnd(m_day)};
    return {QString::fromLatin1(m_claimed ? claimedStatus : postedStatus)};
}

QString CashUpScope::lineCondition() const
{
    if (m_replay)
        return SqlDialect::dateRange(QStringLiteral("MyDate"));
    return QStringLiteral("CashUp=?");
}

QVariantList CashUpScope::lineValues() const
{
    if (m_replay)
        return {SqlDialect::rangeStart(m_day), SqlDialect::rangeEnd(m_day)};
    return {m_claimed ? beingCounted : notCounted};
}

QString CashUpScope::overLedger(const QString& select, bool distinct) const
{
    QStringList parts;
    for (const QString& table : ledgerTables())
        parts << QString(select)
                     .replace(QLatin1String("%1"), table)
                     .replace(QLatin1String("%2"), ledgerCondition());
    return parts.join(distinct ? QStringLiteral(" UNION ") : QStringLiteral(" UNION ALL "));
}

QVariantList CashUpScope::ledgerValuesFor(const QVariantList& before, const QVariantList& after) const
{
    QVariantList values;
    // For a replay this yields before, range start, range end, after, and then the same again for
    // JournalArchive.
    for (qsizetype i = 0; i < ledgerTables().size(); ++i)
        values << before << ledgerValues() << after;
    return values;
}
