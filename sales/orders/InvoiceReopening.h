#pragma once

#include "sales/orders/PostedBill.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

// Finding a posted bill by its number, and turning it back into an open
// order for change (Change Invoice). Reopening runs in one transaction under
// the invoice lock: the bill never stays open without having lost its
// ledger row, nor loses the row without being open again, and a bill a
// receipt has paid keeps its ledger row.
class InvoiceReopening
{
public:
    enum class Result
    {
        Reopened,
        NotPosted, // no ledger row 'I' for the number
        Paid,      // a receipt paid it: reopening would cut the payment's link
        // A cash up has claimed its ledger row and not posted it yet: whether
        // that cash up counts the bill is settled only when it posts (one
        // left unfinished is finished by the next), so the bill waits.
        BeingCashedUp,
        Failed, // a statement failed and was reported; nothing changed
    };

    // The account of the posted bill `invoice` (ledger row 'I'); with a
    // waiter given, only a bill stored under that waiter. -1 when there is
    // none, nullopt after a reported failure.
    static std::optional<int> postedAccount(int invoice, const QString& waiter = QString());
    // The account of `invoice` while it is an open order (status 'P'), -1
    // when it is not one; nullopt after a reported failure.
    static std::optional<int> openOrderAccount(int invoice);

    // Deletes the bill's ledger row and the renewal reminders of its lines
    // and sets it open (status 'P'); *account and *waiter get the bill's.
    // Lines a cash up has archived come back to the current lines with
    // their counted mark, so the bill is whole again and no later cash up
    // counts them a second time; a ledger row a cash up has posted leaves
    // its reversal (BillReversals) for the next cash up, which so counts
    // the bill posted again by its difference only. *posted (when given)
    // gets what the bill was posted with and the reversal this change made.
    // One the engine broke off to end a deadlock runs again once.
    static Result reopen(int invoice, int* account, QString* waiter, PostedBill* posted = nullptr);
    // reopen(), and the bill's account and waiter become the current ones,
    // whatever the cash rule says.
    static Result reopenForChange(int invoice, PostedBill* posted = nullptr);

private:
    static Result reopenOnce(int invoice, int* account, QString* waiter, PostedBill* posted);
    // What cash ups have posted of a bill: the sums of its posted ledger
    // rows (columns Amount, Rounding, AccountNumber, Status).
    struct Counted
    {
        double amount = 0.0;
        double rounding = 0.0;
        int account = 0;
        int rows = 0;
    };
    // nullopt while a running cash up has claimed one of the rows.
    static std::optional<Counted> countedOf(const QList<QSqlRecord>& ledgerRows);
    static bool bringBackArchivedLines(int invoice);
    // The bill's ledger row 'I' while no receipt has paid it: false after a
    // reported failure; posted->invoice stays 0 without such a row.
    static bool readPosting(int invoice, PostedBill* posted);
};
