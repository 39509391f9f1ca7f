/*
 * Plain arithmetic from the tender figures to balance, change and tip, and the amount one card,
 * cheque or EFT field needs to settle the payment.
 */
#include "sales/tender/TenderArithmetic.h"

TenderResult TenderArithmetic::compute(const TenderFigures& f)
{
    TenderResult result;
    const double difference = f.due - f.tendered();
    result.tip = f.tip;
    if (f.keepCredit) {
        result.balance = difference;
        result.tip = 0.0;
        result.change = 0.0;
        result.changeVisible = false;
        result.tipEnabled = false;
        return result;
    }
    // Example: due 100, card 120, no cash. The difference is -20, the tip becomes 20, the change
    // 20-20 = 0 and the balance 0.
    if (f.cash == 0.0 && difference < 0.0) {
        result.tip = -difference;
        result.automaticTip = true;
    }
    const double change = difference < 0.0 ? -difference : 0.0;
    result.balance = difference + change;
    result.change = change - result.tip;
    return result;
}

double TenderArithmetic::assist(const TenderFigures& f, Assist field)
{
    double others = f.cash + f.coupon;
    switch (field) {
    case CardAssist:
        others += f.cheque + f.eft;
        break;
    case ChequeAssist:
        others += f.card + f.eft;
        break;
    case EftAssist:
        others += f.card + f.cheque;
        break;
    }
    // Example for ChequeAssist: due 100, cash 30, coupon 10, card 20, EFT 0 and tip 5 give 100 -
    // 60 + 5 = 45.
    return f.due - others + f.tip;
}
