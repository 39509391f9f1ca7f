#pragma once

#include <QString>

// What the till's services hand to reports: the month end, the performance
// analysis and the period documents both print. Reports installs its
// implementation in the Utility object (Utility::setReportsService), whose
// specified members of these names call it.
class ReportsService
{
public:
    virtual ~ReportsService() = default;

    virtual void monthEnd() = 0;
    virtual void analysis() = 0;
    virtual void periodReports(const QString& firstDay, const QString& lastDay) = 0;
};
