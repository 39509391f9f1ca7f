#pragma once

#include "reports/BuiltReport.h"

#include <QStringList>

// The price list: department by department, each stock item's stored tier
// prices and each composition priced from its contents, less each content
// line's discount, in every price tier the site has named.
class PriceListReport
{
public:
    // `tierNames`: the names of the site's price tiers in the order the till
    // lists them (one to three); the k-th tier column shows the k-th price.
    static BuiltReport build(const QStringList& tierNames, const ReportProgress& progress = {});
};
