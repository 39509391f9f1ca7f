/*
 * Computes a tier's price as cost times that tier's mark-up plus the counting taxes, and works
 * back from a price to a cost or mark-up. sellingPrice rounds each tax to cents, while checkValue
 * keeps the exact sum. costFor and markupFor divide by divisor() and by the other factor, and
 * refuse when either factor is zero.
 */
#include "catalogue/PriceRule.h"

#include "till/Utility.h"

namespace {

// Each tax to cents on its own, as the till rounds every tax amount.
double taxToCents(double amount, double rate)
{
    return Utility::centRound(amount * rate);
}

} // namespace

double PriceRule::base(int tier) const
{
    return cost * markups.at(tier);
}

double PriceRule::sellingPrice(int tier) const
{
    // Example: cost 10 and mark-up 1.5 give a base of 15. Taxes of 0.15 and 0.07 that both count
    // add 2.25 and 1.05, for 18.30.
    const double b = base(tier);
    double tax = 0.0;
    if (tax1Counts)
        tax += taxToCents(b, rate1);
    if (tax2Counts)
        tax += taxToCents(b, rate2);
    return b + tax;
}

double PriceRule::checkValue(int tier) const
{
    const double b = base(tier);
    double value = b;
    if (tax1Counts)
        value += b * rate1;
    if (tax2Counts)
        value += b * rate2;
    return value;
}

double PriceRule::divisor() const
{
    return 1.0 + (tax1Counts ? rate1 : 0.0) + (tax2Counts ? rate2 : 0.0);
}

bool PriceRule::costFor(double price, double* newCost) const
{
    // Example: divisor 1.22 and mark-up 2 turn a price of 24.40 into a cost of 10.
    if (markups[0] == 0.0 || divisor() == 0.0)
        return false;
    *newCost = price / divisor() / markups[0];
    return true;
}

bool PriceRule::markupFor(double price, double* newMarkup) const
{
    if (cost == 0.0 || divisor() == 0.0)
        return false;
    *newMarkup = price / divisor() / cost;
    return true;
}
