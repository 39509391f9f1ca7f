#pragma once

// What the till's services hand to stock handling: the supplier order forms
// and the stock-received report. Stock handling installs its implementation
// in the Utility object (Utility::setStockService), whose specified members
// of these names call it.
class StockService
{
public:
    virtual ~StockService() = default;

    virtual void orderForms() = 0;
    virtual void stockTrace() = 0;
};
