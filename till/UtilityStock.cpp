// The Utility object's stock documents: entries into stock handling, which
// installs the work with setStockService(). Without it nothing is printed.
#include "till/StockService.h"
#include "till/Utility.h"

void Utility::orderForms()
{
    if (m_stock)
        m_stock->orderForms();
}

void Utility::stockTrace()
{
    if (m_stock)
        m_stock->stockTrace();
}
