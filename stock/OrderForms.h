#pragma once

#include "stock/SupplierStore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The supplier order forms: for each supplier, the items that have fallen
// to their re-order level and have a quantity to order, previewed as one
// order document; what the user prints, processes or mails is booked as
// on order.
class OrderForms
{
public:
    struct Item
    {
        QString code;
        QString description;
        QString unit;
        double toQuantity = 0.0;
    };

    // Asks, then previews a form for every supplier with something to order.
    static void run();

    // The supplier's items to order; nullopt after a reported failure.
    static std::optional<QList<Item>> itemsToOrder(const QString& company);
    // Adds each item's quantity to what it has on order, all or none; false
    // after a reported failure.
    static bool bookOnOrder(const QList<Item>& items);

    // The order document. `runDate` numbers and dates it; `builtAt` is the
    // moment it is written; `account` is the current client account.
    static QString document(const SupplierStore::Record& supplier, const QList<Item>& items,
                            const QDate& runDate, int account, bool logo, const QDateTime& builtAt);
};
