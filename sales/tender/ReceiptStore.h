#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

// The rows of a payment: the Receipt row, its ledger row 'R' and the marks
// on the invoices it settles, written together in one transaction or not
// at all. A payment that would settle an invoice another till has settled
// meanwhile is refused, so no bill is paid twice.
class ReceiptStore
{
public:
    struct Receipt
    {
        QDateTime when;
        int account = 0;
        double cash = 0.0; // net of change and tip
        double card = 0.0;
        double cheque = 0.0;
        double coupon = 0.0;
        double eft = 0.0;
        QString payRef;
        // A reference a payment service verified (SnapScan) is kept as sent;
        // one typed at the till is kept in capitals.
        bool payRefAsSent = false;
        double tendered = 0.0;
        double changeDue = 0.0;
        double balance = 0.0;
        double tip = 0.0;
        QString waiter;
        // The key of the payment (CommitMark), its mark written with the
        // receipt (empty: none), after TillPresence::current().ensure(): a
        // payment whose answer was lost is found to have been taken.
        QString actionKey;

        // What the payment takes off the account (bad debt is always 0).
        double total() const { return cash + card + cheque + coupon + eft; }
        // Every amount within what the till keeps (SqlNumber::maxMoney).
        bool amountsFit() const;
    };

    // The kind of action a payment's mark names.
    static constexpr const char* PaymentKind = "payment";

    enum Result
    {
        Taken,
        Failed,      // a statement failed (reported) or the document is empty
        AlreadyPaid, // an invoice to settle is settled or gone
    };

    explicit ReceiptStore(QSqlDatabase db = QSqlDatabase::database());

    // Writes the receipt under `heldNumber` when that is not -1 and still
    // free, else under a new number; settles `invoices`; and asks
    // `document` for the receipt's print document while the row is written
    // and its ledger row not yet. *number is the receipt's number, *text
    // the document; *paidInvoice names the invoice that was already paid.
    Result take(const Receipt& receipt, int heldNumber, const QList<int>& invoices,
                const std::function<QString(int number)>& document, int* number, QString* text,
                int* paidInvoice = nullptr);
    // Times a payment is taken while the engine keeps breaking it off to
    // end a deadlock, before the failure is shown.
    static constexpr int ConflictAttempts = 3;

    // Takes back a receipt whose print was cancelled: its ledger row, the
    // marks on the invoices it settled and the row itself, together.
    bool withdraw(int number);
    bool storeEmail(int number, const QString& email);
    // Whether a receipt already carries this reference as sent, compared
    // exactly (or in the capitals earlier receipts kept every reference in).
    bool referenceUsed(const QString& payRef, bool* failed);
    // Whether a reference can be kept whole: it fits the column and holds
    // no control character.
    static bool referenceFits(const QString& payRef);

private:
    // One attempt of take(), in a transaction of its own; the failures of
    // its writes are kept in *m_failure.
    Result takeOnce(const Receipt& receipt, int heldNumber, const QList<int>& invoices,
                    const std::function<QString(int number)>& document, int* number, QString* text,
                    int* paidInvoice);
    bool numberFree(int number);
    bool insertReceipt(const Receipt& receipt, int heldNumber, int* number);
    Result settle(int number, const QList<int>& invoices, int* paidInvoice);
    bool postLedgerRow(const Receipt& receipt, int number);

    QSqlDatabase m_db;
    QSqlQuery* m_failure = nullptr;
};
