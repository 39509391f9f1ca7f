#pragma once

#include "reports/BuiltReport.h"

#include <QDate>

// The client reports: what each client bought and spent in a month, the
// documents voided between two days, and the age of each client's debt.
class ClientReports
{
public:
    // Stock items of posted invoices, open and archived lines apart.
    static BuiltReport purchases(const QDate& month, const ReportProgress& progress = {});
    // Invoices and refunds of the month, current and archived ledger.
    static BuiltReport expenditure(const QDate& month, const ReportProgress& progress = {});
    static BuiltReport voids(const QDate& first, const QDate& last, const ReportProgress& progress = {});
    // What each account in debt owes, by calendar months back from `today`.
    static BuiltReport debt(const QDate& today, const ReportProgress& progress = {});

    // Day 1 of the month whose invoices fall into each aged column ("120+",
    // "90", "60", "30"): what is dated before it is that old.
    static QList<QDate> debtCutOffs(const QDate& today);
};
