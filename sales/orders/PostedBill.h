#pragma once

#include <QString>
#include <QVariant>

// What posting gave a bill that Change Invoice took back for change: its
// ledger row and closing marks, so that the bill is closed again as it was
// when the change is dropped (Clear All) instead of saved.
struct PostedBill
{
    int invoice = 0;
    QVariant date; // the ledger row's, as read (written back as it was)
    double amount = 0.0;
    double rounding = 0.0;
    double tip = 0.0;
    QString ledgerStatus;
    // The reversal (BillReversals) this change left for the next cash up,
    // named by its ChangeId; empty when no cash up had counted the bill.
    QString reversal;
    int sequence = 0; // the bill's SequenceNo
    QString email;
};
