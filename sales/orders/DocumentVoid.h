#pragma once

#include <QString>

// Voids of posted documents. A posted invoice or receipt is never deleted:
// its ledger row takes the void code, a Voids row records who voided it and
// why, and what the document did is undone (a voided invoice gives its stock
// back, a voided receipt makes the invoices it paid unpaid again). Each void
// runs in one transaction: it applies completely or not at all, and a
// document whose ledger row is already voided (or was never posted) is left
// alone, so a second void changes nothing and gives no stock back. One the
// engine broke off to end a deadlock runs again once.
class DocumentVoid
{
public:
    enum class Result
    {
        Voided,
        NotPosted, // no 'I' (or 'R') row to void: nothing changed
        Failed,    // a statement failed and was reported: nothing changed
    };

    // `who` is the waiter or user (cut to the 10 characters of Voids.Who);
    // lines whose description begins with `returnPrefix` give no stock back.
    static Result voidInvoice(int invoice, const QString& reason, const QString& who,
                              const QString& returnPrefix);
    // A receipt settled by a cash up (its row in JournalArchive) is not
    // voided: its invoices are archived with it and would stay paid.
    static Result voidReceipt(int receipt, const QString& reason, const QString& who);

private:
    static Result voidInvoiceOnce(int invoice, const QString& reason, const QString& who,
                                  const QString& returnPrefix);
    static bool addVoidsRow(const QString& reason, const QString& docType, int number, const QString& who);
    static bool restock(const QString& lineTable, int invoice, const QString& returnPrefix);
};
