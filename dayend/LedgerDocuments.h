#pragma once

#include "dayend/TenderTotals.h"

#include <QString>

#include <optional>

class CashUpScope;

// The first two cash-up documents, from the ledger:
//   "cashup1", the accounts: per account its invoices and refunds, its
//   receipts and its balance, with their totals;
//   "cashup2", the invoices: per invoice or refund its amount, the cost of
//   its lines and its two taxes, with the period's profit and margin.
class LedgerDocuments
{
public:
    // Each document reads its figures for all its rows at once (a
    // statement per figure, not per row). nullopt when the account list,
    // the names or the figures could not be read (reported): the operation
    // ends.
    static std::optional<QString> accounts(const CashUpScope& scope);
    // Adds the rounding of every listed row to totals.roundingTotal.
    // nullopt when the rows, or the names, line sums or rates, could not be
    // read (reported): the operation ends.
    static std::optional<QString> invoices(const CashUpScope& scope, TenderTotals& totals);

    // The taxes of an invoice from the sums of its line prices with the
    // first tax only (a), the second only (b) and both (ab), at its rates.
    struct Taxes
    {
        double tax1 = 0.0;
        double tax2 = 0.0;
    };
    static Taxes taxes(double a, double b, double ab, double rate1, double rate2, bool inclusive);
    // The margin on cost and taxes, in percent; 0 when there is neither.
    static double margin(double invoiced, double costAndTaxes);
};
