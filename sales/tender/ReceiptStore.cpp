#include "sales/tender/ReceiptStore.h"

#include "core/db/CommitMark.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

namespace {

// The width of the text columns of Receipt.
constexpr int payRefWidth = 64;
constexpr int waiterWidth = 60;

// Text columns are NOT NULL: an absent text is stored as an empty one.
QString columnText(const QString& value, int width)
{
    return value.isNull() ? QStringLiteral("") : value.left(width);
}

QString dateText(const QDateTime& when)
{
    return SqlDialect::dateTimeText(when);
}

} // namespace

bool ReceiptStore::Receipt::amountsFit() const
{
    for (double amount : {cash, card, cheque, coupon, eft, tendered, changeDue, balance, tip, total()}) {
        if (!SqlNumber::moneyFits(amount))
            return false;
    }
    return true;
}

ReceiptStore::ReceiptStore(QSqlDatabase db) : m_db(db) {}

bool ReceiptStore::numberFree(int number)
{
    const std::optional<QVariant> count =
        SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE MyNumber=?"), {number}, m_db);
    return count && SqlNumber::toInt(*count) == 0;
}

bool ReceiptStore::insertReceipt(const Receipt& r, int heldNumber, int* number)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(m_db);
    QString columns =
        QStringLiteral("MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,CouponAmount,EFTAmount,"
                       "BadDebtAmount,PayRef,Tendered,ChangeDue,Balance,TipAmount,Waiter,Email");
    QVariantList values{dateText(r.when),
                        r.account,
                        SqlNumber::money(r.cash),
                        SqlNumber::money(r.card),
                        SqlNumber::money(r.cheque),
                        SqlNumber::money(r.coupon),
                        SqlNumber::money(r.eft),
                        SqlNumber::money(0.0),
                        columnText(r.payRefAsSent ? r.payRef : r.payRef.toUpper(), payRefWidth),
                        SqlNumber::money(r.tendered),
                        SqlNumber::money(r.changeDue),
                        SqlNumber::money(r.balance),
                        SqlNumber::money(r.tip),
                        columnText(r.waiter, waiterWidth),
                        QStringLiteral("")}; // storeEmail() names the recipient, if any
    if (heldNumber != -1) {
        columns.prepend(QStringLiteral("MyNumber,"));
        values.prepend(heldNumber);
    }
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    SqlStatement insert(
        QStringLiteral("INSERT INTO Receipt (%1) VALUES (%2)").arg(columns, marks.join(QLatin1Char(','))) +
            (heldNumber == -1 ? dialect.returningKey(QStringLiteral("MyNumber")) : QString()),
        values, m_db);
    insert.keepFailureIn(m_failure);
    if (!insert.exec())
        return false;
    // The number this session was given: never a sequence's last value,
    // which another till may have moved meanwhile.
    *number = heldNumber != -1 ? heldNumber : SqlNumber::toInt(dialect.newKey(insert.query()));
    return *number > 0;
}

ReceiptStore::Result ReceiptStore::settle(int number, const QList<int>& invoices, int* paidInvoice)
{
    // MySQL locks the index neighbours of the rows an indexed search finds,
    // and each till's own ledger row below would then wait for the other's:
    // two tills settling at once deadlock. There the search reads the table
    // (MyNumber+0 is no indexed column), locking it whole, as the settling
    // always did, so the second till waits for the first.
    const QString byNumber = SqlDialect::fromDatabase(m_db).isMySql() ? QStringLiteral("MyNumber+0=?")
                                                                      : QStringLiteral("MyNumber=?");
    for (int invoice : invoices) {
        SqlStatement mark(
            QStringLiteral("UPDATE Journal SET CrossRef=? WHERE (Description=? OR Description=?) AND ") +
                byNumber + QStringLiteral(" AND CrossRef=0"),
            {number, QString::fromLatin1(Ledger::invoice), QString::fromLatin1(Ledger::interest), invoice},
            m_db);
        mark.keepFailureIn(m_failure);
        if (!mark.exec())
            return Failed;
        if (mark.rowsAffected() < 1) {
            if (paidInvoice)
                *paidInvoice = invoice;
            return AlreadyPaid;
        }
    }
    return Taken;
}

bool ReceiptStore::postLedgerRow(const Receipt& r, int number)
{
    SqlStatement insert(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, TipAmount, "
                       "MyNumber) VALUES (?, ?, ?, ?, ?, ?)"),
        {r.account, QString::fromLatin1(Ledger::receipt), dateText(r.when), SqlNumber::money(-r.total()),
         SqlNumber::money(r.tip), number},
        m_db);
    insert.keepFailureIn(m_failure);
    return insert.exec();
}

ReceiptStore::Result ReceiptStore::take(const Receipt& receipt, int heldNumber, const QList<int>& invoices,
                                        const std::function<QString(int)>& document, int* number,
                                        QString* text, int* paidInvoice)
{
    // The engine may break the payment off to end a deadlock with another
    // till (on a server, two payments' row locks on the ledger can cross):
    // everything is undone then, and it is taken again. Any other failure
    // is shown once the transaction has ended, so no other till waits on
    // this one's locks while the box is up.
    for (int attempt = 1;; ++attempt) {
        QSqlQuery failure(m_db);
        m_failure = &failure;
        const Result result = takeOnce(receipt, heldNumber, invoices, document, number, text, paidInvoice);
        m_failure = nullptr;
        if (result != Failed)
            return result;
        // A commit that failed keeps no statement's error: a lost
        // connection is said plainly all the same.
        if (!failure.lastError().isValid()) {
            SqlStatement::report(failure);
            return Failed;
        }
        if (attempt < ConflictAttempts &&
            SqlDialect::fromDatabase(m_db).brokeOffForConflict(failure.lastError()))
            continue;
        SqlStatement::report(failure);
        return Failed;
    }
}

ReceiptStore::Result ReceiptStore::takeOnce(const Receipt& receipt, int heldNumber,
                                            const QList<int>& invoices,
                                            const std::function<QString(int)>& document, int* number,
                                            QString* text, int* paidInvoice)
{
    // A held number another till has taken meanwhile is given up for a new one.
    if (heldNumber != -1 && !numberFree(heldNumber))
        heldNumber = -1;
    TransactionGuard transaction(m_db);
    if (!transaction.isActive())
        return Failed;
    if (!insertReceipt(receipt, heldNumber, number) ||
        (!receipt.actionKey.isEmpty() &&
         !CommitMark::write(receipt.actionKey, QString::fromLatin1(PaymentKind), *number, m_failure, m_db)))
        return Failed;
    // The invoices first: a second till settling the same bill waits here
    // for this one and then finds the bill settled.
    const Result settled = settle(*number, invoices, paidInvoice);
    if (settled != Taken)
        return settled;
    *text = document ? document(*number) : QString();
    if (text->isEmpty() || !postLedgerRow(receipt, *number))
        return Failed;
    return transaction.commit() ? Taken : Failed;
}

bool ReceiptStore::withdraw(int number)
{
    TransactionGuard transaction(m_db);
    if (!transaction.isActive())
        return false;
    const QString receiptCode = QString::fromLatin1(Ledger::receipt);
    if (!SqlStatement::run(QStringLiteral("DELETE FROM Journal WHERE Description=? AND MyNumber=?"),
                           {receiptCode, number}, m_db) ||
        !SqlStatement::run(
            QStringLiteral("UPDATE Journal SET CrossRef=0 WHERE (Description=? OR Description=?) "
                           "AND CrossRef=?"),
            {QString::fromLatin1(Ledger::invoice), QString::fromLatin1(Ledger::interest), number}, m_db) ||
        !SqlStatement::run(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=?"), {number}, m_db))
        return false;
    return transaction.commit();
}

bool ReceiptStore::storeEmail(int number, const QString& email)
{
    if (email.isEmpty())
        return true; // stored with none: no commit of its own for nothing
    return SqlStatement::run(QStringLiteral("UPDATE Receipt SET Email=? WHERE MyNumber=?"),
                             {columnText(email, 64), number}, m_db);
}

bool ReceiptStore::referenceUsed(const QString& payRef, bool* failed)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(m_db);
    const std::optional<QVariant> count =
        SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE ") +
                                 dialect.equalsExactly(QStringLiteral("PayRef")) + QStringLiteral(" OR ") +
                                 dialect.equalsExactly(QStringLiteral("PayRef")),
                             {payRef, payRef.toUpper()}, m_db);
    *failed = !count;
    return count && SqlNumber::toInt(*count) > 0;
}

bool ReceiptStore::referenceFits(const QString& payRef)
{
    if (payRef.size() > payRefWidth)
        return false;
    for (const QChar c : payRef) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
