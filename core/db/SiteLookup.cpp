/*
 * Reads the site's SysInfo row through SqlStatement::firstRow, which keeps only the first row and
 * leaves the result empty when the table has none. settingsRow hands back the raw record, while
 * taxNames and tierNames copy columns by position into small structs.
 */
#include "core/db/SiteLookup.h"

#include "core/db/SqlStatement.h"

bool SiteLookup::settingsRow(std::optional<QSqlRecord>* row, QSqlQuery* failure)
{
    return SqlStatement::firstRow(
        QStringLiteral("SELECT ALINE1,ALINE2,ALINE3,ALINE4,ALINE5,ALINE6,ALINE7,InvFooter1,InvFooter2,"
                       "RecFooter,StatementFooter1,StatementFooter2,StatementFooter3,Tax1,Tax1Name,Tax2,"
                       "Tax2Name,HandOverFooter,TaxMode,BaseMarkup,Tier1Markup,Tier2Markup,Rounding,"
                       "ArrearsInterest,MaxStatementDays FROM SysInfo"),
        {}, row, failure);
}

bool SiteLookup::taxNames(std::optional<TaxNames>* names, QSqlQuery* failure)
{
    // Cleared before the read, so the caller sees no names after a failure and on a site without
    // its row alike.
    names->reset();
    std::optional<QSqlRecord> row;
    if (!SqlStatement::firstRow(QStringLiteral("SELECT Tax1Name, Tax2Name FROM SysInfo"), {}, &row, failure))
        return false;
    if (row)
        *names = TaxNames{row->value(0).toString(), row->value(1).toString()};
    return true;
}

bool SiteLookup::tierNames(std::optional<TierNames>* names, QSqlQuery* failure)
{
    names->reset();
    std::optional<QSqlRecord> row;
    if (!SqlStatement::firstRow(QStringLiteral("SELECT BaseName,Tier1Name,Tier2Name FROM SysInfo"), {}, &row,
                                failure))
        return false;
    if (row)
        *names = TierNames{row->value(0).toString(), row->value(1).toString(), row->value(2).toString()};
    return true;
}
