#pragma once

#include "reports/BuiltReport.h"

#include <QDate>

// The stock and staff reports: each sales person's sales and commission in
// a month, the stock items at or below their re-order level, and what was
// sold of each item on one day (the one report that exports).
class StockReports
{
public:
    // Archived lines plain, open lines in red, each person's two parts apart.
    static BuiltReport commission(const QDate& month, const ReportProgress& progress = {});
    static BuiltReport stockLevels(const ReportProgress& progress = {});
    // The day's lines of posted invoices and refunds, open and archived apart.
    static BuiltReport dailySales(const QDate& day, const ReportProgress& progress = {});
};
