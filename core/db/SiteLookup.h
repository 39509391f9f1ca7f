#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <optional>

// The site's one SysInfo row. Each function is false after a failing
// statement, which it reports through the statement reporter or keeps in
// *failure when one is given; a site without its row leaves the result
// empty.
class SiteLookup
{
public:
    // The columns the Utility object keeps, in this order: ALINE1..ALINE7,
    // InvFooter1, InvFooter2, RecFooter, StatementFooter1..3, Tax1,
    // Tax1Name, Tax2, Tax2Name, HandOverFooter, TaxMode, BaseMarkup,
    // Tier1Markup, Tier2Markup, Rounding, ArrearsInterest, MaxStatementDays.
    static bool settingsRow(std::optional<QSqlRecord>* row, QSqlQuery* failure = nullptr);

    struct TaxNames
    {
        QString tax1;
        QString tax2;
    };
    static bool taxNames(std::optional<TaxNames>* names, QSqlQuery* failure = nullptr);

    // The names of the base price and the two price tiers.
    struct TierNames
    {
        QString base;
        QString tier1;
        QString tier2;
    };
    static bool tierNames(std::optional<TierNames>* names, QSqlQuery* failure = nullptr);
};
