/*
 * Reopens a posted bill as an open order. reopen() retries reopenOnce() through ConflictRetry, and
 * reopenOnce() does all its reads and writes inside one LockedTransaction. It returns early,
 * without committing, as soon as a step fails or the bill turns out paid, unposted or claimed by a
 * cash up. The ledger rows are read with a locking read and summed by countedOf() before the
 * conditional delete, and a reversal is recorded only when a cash up had posted them. Then the
 * renewal reminders go, the archived lines return and the status becomes 'P'. The caller's outputs
 * are written only after the commit succeeds.
 */
#include "sales/orders/InvoiceReopening.h"

#include "core/base/Globals.h"
#include "core/db/BillReversals.h"
#include "core/db/ConflictRetry.h"
#include "core/db/Ledger.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "till/Utility.h"

#include <QSqlRecord>

// Joining Invoice means that a ledger row 'I' whose invoice row is gone is not found. A null
// waiter adds no filter; an empty but non-null one still filters, on exact equality as the dialect
// writes it.
std::optional<int> InvoiceReopening::postedAccount(int invoice, const QString& waiter)
{
    QString text =
        QStringLiteral("SELECT Journal.AccountNumber FROM Journal,Invoice WHERE Journal.MyNumber=? AND "
                       "Journal.Description='I' AND Invoice.MyNumber=Journal.MyNumber");
    QVariantList values{invoice};
    if (!waiter.isNull()) {
        text += QStringLiteral(" AND ") +
                SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Invoice.Waiter"));
        values << waiter;
    }
    const std::optional<QVariant> account = SqlStatement::scalar(text, values);
    if (!account)
        return std::nullopt;
    // A null scalar, as when no row matches, becomes -1, which keeps it apart from a real account
    // 0.
    return account->isNull() ? -1 : SqlNumber::toInt(*account);
}

std::optional<int> InvoiceReopening::openOrderAccount(int invoice)
{
    const std::optional<QVariant> account = SqlStatement::scalar(
        QStringLiteral("SELECT AccountNumber FROM Invoice WHERE MyNumber=? AND Status='P'"), {invoice});
    if (!account)
        return std::nullopt;
    return account->isNull() ? -1 : SqlNumber::toInt(*account);
}

// The three statements run in order and stop at the first failure. The reminders are found through
// the archive rows, so they must go before those rows are deleted. The insert leaves MyNumber out,
// so each copied line gets a fresh number.
bool InvoiceReopening::bringBackArchivedLines(int invoice)
{
    // New line numbers: the old ones may have been given out again.
    const QString columns = QStringLiteral(
        "MyDate,InvoiceNumber,SP,Quantity,Category,Department,Code,UnitOfMeasure,Cost,Price,Discount,"
        "Description,Tax1,Tax2,SerialNo,Returnable,DTR,Printed,CashUp");
    return SqlStatement::run(
               QStringLiteral("DELETE FROM DTRHistory WHERE InvoiceItemNumber IN (SELECT MyNumber FROM "
                              "InvoiceItemArchive WHERE InvoiceNumber=? AND DTR<>0)"),
               {invoice}) &&
           SqlStatement::run(QStringLiteral("INSERT INTO InvoiceItem (%1) SELECT %1 FROM InvoiceItemArchive "
                                            "WHERE InvoiceNumber=? ORDER BY MyNumber")
                                 .arg(columns),
                             {invoice}) &&
           SqlStatement::run(QStringLiteral("DELETE FROM InvoiceItemArchive WHERE InvoiceNumber=?"),
                             {invoice});
}

// Column indexes follow the SELECT list. An empty row is not a failure: the function returns true
// and leaves *posted as it was.
bool InvoiceReopening::readPosting(int invoice, PostedBill* posted)
{
    const std::optional<QSqlRecord> row = SqlStatement::row(
        QStringLiteral("SELECT Journal.MyDate,Journal.Amount,Journal.Rounding,Journal.TipAmount,"
                       "Journal.Status,Invoice.SequenceNo,Invoice.Email FROM Journal,Invoice WHERE "
                       "Journal.Description='I' AND Journal.MyNumber=? AND (Journal.CrossRef=0 OR "
                       "Journal.CrossRef IS NULL) AND Invoice.MyNumber=Journal.MyNumber"),
        {invoice});
    if (!row)
        return false;
    if (row->isEmpty())
        return true;
    posted->invoice = invoice;
    posted->date = row->value(0);
    posted->amount = SqlNumber::toDouble(row->value(1));
    posted->rounding = SqlNumber::toDouble(row->value(2));
    posted->tip = SqlNumber::toDouble(row->value(3));
    posted->ledgerStatus = row->value(4).toString().trimmed();
    posted->sequence = SqlNumber::toInt(row->value(5));
    posted->email = row->value(6).toString();
    return true;
}

// One claimed row voids the whole count, and rows in any status other than posted are skipped.
// Amount and rounding add up, while account takes the last posted row's value. Example: posted
// rows of 12.00 and -2.50 give amount 9.50 and rows 2.
std::optional<InvoiceReopening::Counted> InvoiceReopening::countedOf(const QList<QSqlRecord>& ledgerRows)
{
    Counted counted;
    for (const QSqlRecord& row : ledgerRows) {
        const QString status = row.value(3).toString().trimmed();
        if (status == QLatin1String(Ledger::claimedStatus))
            return std::nullopt;
        if (status != QLatin1String(Ledger::postedStatus))
            continue;
        counted.amount += SqlNumber::toDouble(row.value(0));
        counted.rounding += SqlNumber::toDouble(row.value(1));
        counted.account = SqlNumber::toInt(row.value(2));
        ++counted.rows;
    }
    return counted;
}

InvoiceReopening::Result InvoiceReopening::reopen(int invoice, int* account, QString* waiter,
                                                  PostedBill* posted)
{
    // Each retry starts a fresh reopenOnce() with its own lock.
    return ConflictRetry::run([&] { return reopenOnce(invoice, account, waiter, posted); });
}

InvoiceReopening::Result InvoiceReopening::reopenOnce(int invoice, int* account, QString* waiter,
                                                      PostedBill* posted)
{
    if (!BillReversals::ensure()) // before the lock, which must name it
        return Result::Failed;
    // Under the invoice lock of order saving: a till saving to the bill or
    // taking it apart waits, and so does this one.
    LockedTransaction lock({QStringLiteral("Invoice"), QStringLiteral("Journal"),
                            QStringLiteral("DTRHistory"), QStringLiteral("InvoiceItem"),
                            QStringLiteral("InvoiceItemArchive"), QString::fromLatin1(BillReversals::table)});
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return Result::Failed;
    }
    // A missing invoice row ends as NotPosted before anything is deleted.
    const std::optional<QSqlRecord> bill = SqlStatement::row(
        QStringLiteral("SELECT AccountNumber,Waiter FROM Invoice WHERE MyNumber=?"), {invoice});
    if (!bill)
        return Result::Failed;
    if (bill->isEmpty())
        return Result::NotPosted;
    // What a cash up has posted of the bill, read under the lock before the
    // row goes, with the row locked: a cash up claiming it meanwhile either
    // comes first and is seen, or waits and finds it gone.
    const QString unpaid =
        QStringLiteral("Description='I' AND MyNumber=? AND (CrossRef=0 OR CrossRef IS NULL)");
    const std::optional<QList<QSqlRecord>> ledgerRows =
        SqlStatement::rows(QStringLiteral("SELECT Amount,Rounding,AccountNumber,Status FROM Journal WHERE ") +
                               unpaid + SqlDialect::fromDatabase().lockingRead(),
                           {invoice});
    if (!ledgerRows)
        return Result::Failed;
    // This is checked before any delete, so a bill a cash up has claimed is left as it was.
    const std::optional<Counted> counted = countedOf(*ledgerRows);
    if (!counted)
        return Result::BeingCashedUp;
    PostedBill was;
    // The posting is read into a local, so *posted changes only once the commit has gone through.
    if (posted && !readPosting(invoice, &was))
        return Result::Failed;
    // The ledger row goes only while no receipt has paid it: the test and
    // the delete are one statement, so a till paying the bill or changing
    // it at the same moment either comes first or finds it gone.
    SqlStatement unpost(QStringLiteral("DELETE FROM Journal WHERE ") + unpaid, {invoice});
    if (!unpost.exec())
        return Result::Failed;
    // No row deleted means either a receipt paid the bill (CrossRef set) or no 'I' row exists;
    // counting all its 'I' rows tells the two apart. This local posted hides the parameter of the
    // same name.
    if (unpost.rowsAffected() < 1) {
        const std::optional<QVariant> posted = SqlStatement::scalar(
            QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"), {invoice});
        if (!posted)
            return Result::Failed;
        return SqlNumber::toInt(*posted) > 0 ? Result::Paid : Result::NotPosted;
    }
    // Only rows a cash up posted need a reversal; an unposted row simply goes with the delete.
    if (counted->rows > 0) {
        const std::optional<QString> change =
            BillReversals::add(invoice, counted->account, counted->amount, counted->rounding);
        if (!change)
            return Result::Failed;
        was.reversal = *change;
    }
    // Reminders of the current lines go here. Those of archived lines go inside
    // bringBackArchivedLines(), before those lines become current ones.
    if (!SqlStatement::run(
            QStringLiteral("DELETE FROM DTRHistory WHERE InvoiceItemNumber IN (SELECT MyNumber FROM "
                           "InvoiceItem WHERE InvoiceNumber=? AND DTR<>0)"),
            {invoice}) ||
        !bringBackArchivedLines(invoice) ||
        !SqlStatement::run(QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=?"), {invoice}))
        return Result::Failed;
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        return Result::Failed;
    }
    *account = SqlNumber::toInt(bill->value(0));
    *waiter = bill->value(1).toString();
    // On any other result *posted is left untouched.
    if (posted)
        *posted = was;
    return Result::Reopened;
}

// The current account and waiter change only when the reopen succeeded; any other result leaves
// them as they were.
InvoiceReopening::Result InvoiceReopening::reopenForChange(int invoice, PostedBill* posted)
{
    int account = 0;
    QString waiter;
    const Result result = reopen(invoice, &account, &waiter, posted);
    if (result == Result::Reopened) {
        utility->currentAccount = account;
        utility->setWaiter(waiter);
    }
    return result;
}
