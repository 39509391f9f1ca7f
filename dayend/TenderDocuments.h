#pragma once

#include "dayend/TenderTotals.h"

#include <QString>

#include <optional>

class CashUpScope;

// The receipts and the tender summary of the cash up:
//   "cashup3", the receipts: per receipt one item for each tender it used,
//   and the total received; it fills the tender counts and totals;
//   "cashup4", the tender summary: for each tender how many receipts used
//   it and what they brought in, the invoices' rounding, and the total.
class TenderDocuments
{
public:
    // nullopt when the receipt rows or the client names could not be read
    // (reported): the operation ends. A receipt whose tenders cannot be
    // read counts in the total without items.
    static std::optional<QString> receipts(const CashUpScope& scope, TenderTotals& totals);
    static QString summary(const CashUpScope& scope, const TenderTotals& totals);
};
