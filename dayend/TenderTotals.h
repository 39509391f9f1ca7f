#pragma once

// The running figures of one cash up or cash date replay: per tender the
// number of listed receipts that used it and their total (coupons and bad
// debt summed negative), filled by the receipts document, and the rounding
// of the listed invoices, filled by the invoices document. The tender
// summary prints them.
struct TenderTotals
{
    // The tender order of the documents.
    enum Slot
    {
        Cash,
        Card,
        Cheque,
        Coupon,
        Eft,
        BadDebt,
        SlotCount
    };

    int count[SlotCount] = {};
    double total[SlotCount] = {};
    double roundingTotal = 0.0;
};
