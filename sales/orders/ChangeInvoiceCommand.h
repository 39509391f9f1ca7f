#pragma once

#include "sales/orders/PostedBill.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class QStatusBar;
class QWidget;

// Change Invoice: takes a posted bill back for change. The bill loses its
// ledger row and renewal reminders, becomes an open order again and is
// loaded into the order list, from where it is saved and printed as any
// open order. Changing a posted bill takes the VoidInvoice right; a bill a
// receipt has paid is not reopened (its receipt is voided first), so no
// payment loses the bill it paid.
class ChangeInvoiceCommand
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    struct Hooks
    {
        std::function<bool()> orderInProgress; // the order list has lines
        // Loads the account into the client box: only for a change that goes ahead.
        std::function<void(int)> openAccount;
        // An open order into the order list, once its account is open: the
        // reopened bill, or the open order `invoice`; `posted` tells what
        // the reopened bill was posted with (invoice 0 when it was not).
        std::function<void(int invoice, const PostedBill& posted)> loadOpenOrder;
    };

    ChangeInvoiceCommand(QWidget* parent, QStatusBar* statusBar, Hooks hooks);
    void run();

private:
    void notFound(const QString& typed);
    // Opens `invoice` when it is an open order (never billed, or handed
    // back from a till that stopped while printing it), else says it is
    // not found.
    void openOrderOrNotFound(int invoice, const QString& typed);

    QWidget* m_parent;
    QStatusBar* m_statusBar;
    Hooks m_hooks;
};
