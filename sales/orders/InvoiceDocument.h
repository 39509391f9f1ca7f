#pragma once

#include <QString>

// The print document of one invoice as a bill, quote or refund (by the
// document mode of Utility), with its totals, both taxes, the cash
// rounding and the SnapScan data. It prints nothing and draws no number:
// the caller passes the sequence number to show (a reprint shows the
// stored one) and decides what becomes of the text.
class InvoiceDocument
{
public:
    struct Totals
    {
        double total = 0.0; // TOTAL, before the cash rounding is taken off
        double tax1 = 0.0;
        double tax2 = 0.0;
        double rounding = 0.0;
        bool fits = true; // the total within what the till keeps (SqlNumber::maxMoney)
    };

    // Empty when the invoice, its client or its lines cannot be read.
    static QString build(int invoice, bool reprint, double tendered, int sequence, Totals* totals = nullptr);

    // The document type: Invoice, Quote or Return, "exc" appended when
    // prices exclude tax.
    static QString typeFor(int documentMode, bool taxInclusive);

    // The `auto` attribute taken out, so a preview never prints by itself.
    static QString withoutAutoPrint(QString document);
};
