#pragma once

#include "sales/tender/ReceiptDocument.h"
#include "till/TenderService.h"

// Prints receipts through the document printer. A new receipt stands when
// it printed (or printing of new receipts is off); when the cashier closes
// its preview it is withdrawn, rows and all. A reprint writes nothing. The
// Utility object's receipt members call an installed one.
class ReceiptRecorder : public TenderService
{
public:
    enum Outcome
    {
        Stands,
        Withdrawn,
        WithdrawFailed // the preview was closed but the receipt could not be taken back
    };

    static Outcome printNew(int number, const ReceiptDocument::Built& document);
    static void reprint(int number);

    QString receiptDocument(int number, bool isNew, double tendered, double change, double tip) override;
    // A new receipt is one whose rows a payment has just written
    // (ReceiptStore::take); true when it stands. A reprint gives false.
    bool recordReceipt(int number, bool isNew, double tendered, double change, double tip,
                       bool semperPosted) override;

private:
    // Loads the document (one marked auto="print" goes out there), then
    // shows the preview unless it went out; true when it was printed,
    // processed or mailed.
    static bool print(const QString& document);
};
