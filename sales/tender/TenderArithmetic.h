#pragma once

// The figures of the tender panel and how balance, change and tip follow
// from them. Plain arithmetic, no widgets: the panel reads its fields into
// TenderFigures and shows a TenderResult.
struct TenderFigures
{
    double due = 0.0; // "Outstanding": the amount this payment is for
    double cash = 0.0;
    double card = 0.0;
    double cheque = 0.0;
    double coupon = 0.0;
    double eft = 0.0;
    double tip = 0.0;
    bool keepCredit = false;

    double others() const { return card + cheque + coupon + eft; }
    double tendered() const { return cash + others(); }
};

struct TenderResult
{
    double balance = 0.0; // what remains owed; negative is credit
    double change = 0.0;  // change to hand back, the tip already taken off
    double tip = 0.0;
    bool automaticTip = false; // the tip is the card (or other) overpayment
    bool changeVisible = true;
    bool tipEnabled = true;
};

class TenderArithmetic
{
public:
    enum Assist
    {
        CardAssist,
        ChequeAssist,
        EftAssist
    };

    // Without Keep Credit an overpayment is change, or the tip when no cash
    // was handed over; the tip is paid out of the change. With Keep Credit
    // the overpayment stays on the account and there is neither change nor
    // tip. The balance of a settled payment is 0, tip or not.
    static TenderResult compute(const TenderFigures& figures);
    // The rest of the amount due for one field: due less the four other
    // tenders plus the tip.
    static double assist(const TenderFigures& figures, Assist field);
};
