#pragma once

#include "sales/orders/OrderLine.h"
#include "sales/orders/PostedBill.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class SqlDialect;

// Writes an order's lines into the account's open invoice, creating the
// invoice when the account has none, in one transaction under the till
// lock on Invoice: a failure leaves no invoice, line, return or stock
// movement behind, so saving again never writes anything twice. Saving a
// taken-apart order removes its copy in the same transaction.
//
// A cash sale joins no open invoice: every user's cash account is the same
// account, and an open cash invoice belongs to the till that is billing it.
class OrderSaver
{
public:
    // The line of the bill claim (TillClaims) a cash sale holds from its
    // save until it is billed or taken apart: a till that stops before
    // billing it leaves the claim, and the sale is removed, its stock
    // returned, rather than left open where no till looks (a cash sale is
    // no table's open order), unless a line of it went to a kitchen or bar:
    // then it is kept as an open order for a cashier to bill
    // (ClaimRecovery). A cash quote took no stock, and is removed.
    static constexpr int CashSaleClaimLine = 1;
    static constexpr int CashQuoteClaimLine = 2;
    // The kinds of action a save's mark names: a table's (or an account's)
    // order, and a cash sale.
    static constexpr const char* OrderSaveKind = "order save";
    static constexpr const char* CashSaleKind = "cash sale";

    struct Order
    {
        int account = -1;
        QString waiter;
        double tax1 = 0.0;
        double tax2 = 0.0;
        int keptNumber = -1; // number to re-create a taken-apart invoice under
        // The till whose copy of the taken-apart invoice (EditCopy) this
        // save ends, in the same transaction: this till's when empty.
        QString keptBy;
        // Putting back a stopped till's copy: nothing is saved unless the
        // copy is still there (of two tills putting it back, one does).
        bool restoresCopy = false;
        // Saving the order this till took apart while it still holds the
        // copy: nothing is saved unless the copy is still there and names
        // this till (another till puts it back once this one is found
        // stopped).
        bool holdsCopy = false;
        QDateTime when;
        QList<OrderLine> lines;
        bool takesStock = true;       // a quote takes no stock off
        bool joinsOpenInvoice = true; // false: always an invoice of its own (a cash sale)
        // A posted bill put back as it was (its change dropped): closed
        // again with this ledger row, in the same transaction. Needs an
        // invoice of its own.
        PostedBill closesAs;
        bool claimsCashSale = false; // a cash sale: claimed by this till from its save on
        // A stopped till's cash sale saved back to be named and billed:
        // its kept-sale row (TillClaims::keptSale), naming this till, is
        // written with it.
        bool keptSale = false;
        // The key of the action that saves (CommitMark), its mark written
        // with the save for the invoice the lines go to (empty: none): a
        // save whose answer was lost is found to have stood by its key.
        QString actionKey;
        // The kind the mark names: empty for a save's own ("order save",
        // "cash sale").
        QString markKind;
    };

    enum Result
    {
        Saved,
        NothingToSave, // no open invoice and no lines
        Failed,        // reported; nothing was written
        LevelRefused,  // a line would leave its item's stock level beyond what it holds; nothing was written
        CopyTakenOver // holdsCopy, and the copy is gone: another till put the order back; nothing was written
    };

    // `invoice` receives the invoice the lines went to; `usedKept` tells
    // whether the kept number is done with: a new invoice was made under
    // it, or under a new number because another till holds it meanwhile.
    // After LevelRefused, `refusal` (when given) says which item and level.
    // A save the engine broke off to end a deadlock runs again once.
    static Result save(const Order& order, int* invoice, bool* usedKept, QString* refusal = nullptr);

private:
    static Result saveOnce(const Order& order, int* invoice, bool* usedKept, QString* refusal);
    static bool createInvoice(const Order& order, int* invoice);
    // The number a new invoice must take so as not to take a number kept
    // by an order under edit; 0 when the engine's own is right.
    static std::optional<int> numberAboveKept(const SqlDialect& dialect);
    static bool closeAgain(const Order& order, int invoice);
    static Result saveLine(const OrderLine& line, int invoice, bool takesStock, QString* refusal);
};
