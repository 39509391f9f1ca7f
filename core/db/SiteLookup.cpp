#include "core/db/SiteLookup.h"

#include "core/db/SqlStatement.h"

namespace {

bool readRow(const QString& text, std::optional<QSqlRecord>* row, QSqlQuery* failure)
{
    row->reset();
    SqlStatement statement(text);
    statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (statement.next())
        *row = statement.record();
    return true;
}

} // namespace

bool SiteLookup::settingsRow(std::optional<QSqlRecord>* row, QSqlQuery* failure)
{
    return readRow(QStringLiteral("SELECT ALINE1,ALINE2,ALINE3,ALINE4,ALINE5,ALINE6,ALINE7,InvFooter1,InvFooter2,"
                                  "RecFooter,StatementFooter1,StatementFooter2,StatementFooter3,Tax1,Tax1Name,Tax2,"
                                  "Tax2Name,HandOverFooter,TaxMode,BaseMarkup,Tier1Markup,Tier2Markup,Rounding,"
                                  "ArrearsInterest,MaxStatementDays FROM SysInfo"),
                   row, failure);
}

bool SiteLookup::taxNames(std::optional<TaxNames>* names, QSqlQuery* failure)
{
    names->reset();
    std::optional<QSqlRecord> row;
    if (!readRow(QStringLiteral("SELECT Tax1Name, Tax2Name FROM SysInfo"), &row, failure))
        return false;
    if (row)
        *names = TaxNames{row->value(0).toString(), row->value(1).toString()};
    return true;
}

bool SiteLookup::tierNames(std::optional<TierNames>* names, QSqlQuery* failure)
{
    names->reset();
    std::optional<QSqlRecord> row;
    if (!readRow(QStringLiteral("SELECT BaseName,Tier1Name,Tier2Name FROM SysInfo"), &row, failure))
        return false;
    if (row)
        *names = TierNames{row->value(0).toString(), row->value(1).toString(), row->value(2).toString()};
    return true;
}
