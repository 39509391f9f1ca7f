/*
 * Forwards each stock document request to its report class's run.
 */
#include "stock/StockDocuments.h"

#include "stock/OrderForms.h"
#include "stock/StockTraceReport.h"

void StockDocuments::orderForms()
{
    OrderForms::run();
}

void StockDocuments::stockTrace()
{
    StockTraceReport::run();
}
