#pragma once

#include "reports/ReportDates.h"
#include "till/ReportsService.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The month end and the performance analysis: each asks its dates, writes
// its row to the action log and shows the three period documents one after
// the other in the document printer (on the Mail printer), each read after
// the preview before it was closed. The Utility object's members of these
// names call it.
class PeriodReports : public ReportsService
{
public:
    explicit PeriodReports(QWidget* window);

    // Tests answer the date questions here; by default the picker asks.
    void setDateAsker(ReportDates::Asker asker);

    // A calendar month, from its first to its last day.
    void monthEnd() override;
    // Any days, from a first to a last day.
    void analysis() override;
    // Both days "yyyy-MM-dd"; a last day before the first selects nothing.
    void periodReports(const QString& firstDay, const QString& lastDay) override;

private:
    QPointer<QWidget> m_window;
    ReportDates::Asker m_askDate;
};
