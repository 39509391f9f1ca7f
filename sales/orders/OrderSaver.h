#pragma once

#include "sales/orders/OrderLine.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Writes an order's lines into the account's open invoice, creating the
// invoice when the account has none, in one transaction under the till
// lock on Invoice: a failure leaves no invoice, line, return or stock
// movement behind, so saving again never writes anything twice.
class OrderSaver
{
public:
    struct Order
    {
        int account = -1;
        QString waiter;
        double tax1 = 0.0;
        double tax2 = 0.0;
        int keptNumber = -1; // number to re-create a taken-apart invoice under
        QDateTime when;
        QList<OrderLine> lines;
        bool takesStock = true; // a quote takes no stock off
    };

    enum Result
    {
        Saved,
        NothingToSave, // no open invoice and no lines
        Failed         // reported; nothing was written
    };

    // `invoice` receives the invoice the lines went to; `usedKept` tells
    // whether the kept number was used for a new invoice.
    static Result save(const Order& order, int* invoice, bool* usedKept);

private:
    static bool createInvoice(const Order& order, int* invoice);
    static bool saveLine(const OrderLine& line, int invoice, bool takesStock);
};
