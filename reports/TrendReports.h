#pragma once

#include "reports/BuiltReport.h"

#include <QDate>
#include <QList>
#include <QString>

// The monthly trend reports: one figure per calendar month over the six
// months that end with the chosen one (new client accounts; the quantity of
// each item each sales person sold; the quantity of each catalogue item
// sold), with a chart over the six month columns.
class TrendReports
{
public:
    // Day 1 of each of the six months that end with the month of
    // `lastMonth`, oldest first.
    static QList<QDate> window(const QDate& lastMonth);
    // "2024-01": the column title of a month.
    static QString monthTitle(const QDate& month);

    static BuiltReport newClients(const QDate& lastMonth, const ReportProgress& progress = {});
    // From the lines archived by the cash up.
    static BuiltReport salesPersonPerformance(const QDate& lastMonth, const ReportProgress& progress = {});
    // Every item of the catalogue table `table` (whose lines carry it as
    // their category), open and archived lines of a month added together;
    // quantities summed, or sale lines counted.
    static BuiltReport categoryPerformance(const QString& table, bool sumQuantities, const QDate& lastMonth,
                                           const ReportProgress& progress = {});
};
