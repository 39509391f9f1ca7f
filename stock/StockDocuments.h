#pragma once

#include "till/StockService.h"

// The stock documents the Utility object's members of these names print:
// the supplier order forms and the stock-received report.
class StockDocuments : public StockService
{
public:
    void orderForms() override;
    void stockTrace() override;
};
