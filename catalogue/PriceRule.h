#pragma once

#include <array>

// The selling-price rule of the inventory manager: each tier's price is the
// cost times the tier's mark-up, plus the taxes that count (a tax counts
// when the item carries it and the site's prices include tax).
class PriceRule
{
public:
    double cost = 0.0;
    std::array<double, 3> markups = {0.0, 0.0, 0.0};
    double rate1 = 0.0;
    double rate2 = 0.0;
    bool tax1Counts = false;
    bool tax2Counts = false;

    // Cost times the tier's mark-up.
    double base(int tier) const;
    // The price the rule writes: the base plus each counting tax rounded to
    // cents on its own (half away from zero).
    double sellingPrice(int tier) const;
    // The unrounded check value: the base plus the counting taxes.
    double checkValue(int tier) const;
    // 1 plus the rates of the counting taxes.
    double divisor() const;

    // The cost that makes the base price `price`; false (and no value) for a
    // base mark-up of 0, where no cost can.
    bool costFor(double price, double* newCost) const;
    // The mark-up that makes a tier's price `price`; false for a cost of 0.
    bool markupFor(double price, double* newMarkup) const;
};
