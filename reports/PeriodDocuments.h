#pragma once

#include "reports/BuiltReport.h"
#include "reports/ReportFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class DocumentWriter;

// The three print documents of a period (a month end or an analysis of any
// days), each read afresh from the ledger and the invoice lines:
//   monthend1  the invoices and receipts of each day, with averages;
//   monthend2  the income, the interest on arrears, and each department's
//              sales value, cost, share and cost ratio;
//   monthend3  what was invoiced under each tax, the taxes, the receipts by
//              tender, and the net income.
// Lines count when their invoice's ledger row (invoice or refund) is dated
// within the period, current or archived by the cash up.
class PeriodDocuments
{
public:
    // From the first to the last day, both whole; `now` dates the print.
    PeriodDocuments(const QDate& first, const QDate& last,
                    const QDateTime& now = QDateTime::currentDateTime());

    BuiltReport monthend1(const ReportProgress& progress = {});
    BuiltReport monthend2(const ReportProgress& progress = {});
    BuiltReport monthend3(const ReportProgress& progress = {});

    // The interest on arrears charged in the period; nullopt after a failed
    // statement, which has been reported.
    std::optional<double> interest();

private:
    void openHead(DocumentWriter& document, const QString& type) const;
    void closeHead(DocumentWriter& document) const;
    QVariantList periodDays() const;
    // Rows dated within the period.
    ReportFormat::Condition inPeriod() const;

    QDate m_first;
    QDate m_last;
    QDateTime m_now;
    std::optional<double> m_interest;
};
