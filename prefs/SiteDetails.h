#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The site's one SysInfo row as the preferences edit it: the address lines,
// footers, tax and price-tier names (texts), the two tax rates and three
// mark-ups (4 decimals), the tax mode ('E' exclusive, 'I' inclusive), the
// cash rounding unit in cents, the interest on arrears in per cent (3
// decimals) and the statement-day limit. Other columns stay as they are.
class SiteDetails
{
public:
    struct Row
    {
        QHash<QString, QString> texts; // by column: the names of textColumns()
        double tax1 = 0.0;
        double tax2 = 0.0;
        QChar taxMode = QLatin1Char('I');
        double baseMarkup = 0.0;
        double tier1Markup = 0.0;
        double tier2Markup = 0.0;
        int rounding = 0;
        double arrearsInterest = 0.0;
        int maxStatementDays = 0;
    };

    enum class Load
    {
        Loaded,
        Missing, // no row, or a row without its business name
        Failed   // the statement failed and was reported
    };

    // The text columns and the most characters each holds.
    static const QStringList& textColumns();
    static int textLength(const QString& column);

    static Load load(Row* row);
    // Writes the row's values into every SysInfo row; false after a reported
    // failure.
    static bool save(const Row& row);
};
