#include "sales/orders/InvoiceReopening.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

#include <QSqlRecord>

std::optional<int> InvoiceReopening::postedAccount(int invoice, const QString& waiter)
{
    QString text =
        QStringLiteral("SELECT Journal.AccountNumber FROM Journal,Invoice WHERE Journal.MyNumber=? AND "
                       "Journal.Description='I' AND Invoice.MyNumber=Journal.MyNumber");
    QVariantList values{invoice};
    if (!waiter.isNull()) {
        text += QStringLiteral(" AND Invoice.Waiter=?");
        values << waiter;
    }
    const std::optional<QVariant> account = SqlStatement::scalar(text, values);
    if (!account)
        return std::nullopt;
    return account->isNull() ? -1 : SqlNumber::toInt(*account);
}

InvoiceReopening::Result InvoiceReopening::reopen(int invoice, int* account, QString* waiter)
{
    TransactionGuard transaction;
    const std::optional<QSqlRecord> posted = SqlStatement::row(
        QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"), {invoice});
    if (!posted)
        return Result::Failed;
    if (posted->isEmpty())
        return Result::NotPosted;
    if (SqlNumber::toInt(posted->value(0)) != 0)
        return Result::Paid;

    const std::optional<QSqlRecord> bill = SqlStatement::row(
        QStringLiteral("SELECT AccountNumber,Waiter FROM Invoice WHERE MyNumber=?"), {invoice});
    if (!bill)
        return Result::Failed;
    if (bill->isEmpty())
        return Result::NotPosted;
    if (!SqlStatement::run(QStringLiteral("DELETE FROM Journal WHERE Description='I' AND MyNumber=?"),
                           {invoice}) ||
        !SqlStatement::run(
            QStringLiteral("DELETE FROM DTRHistory WHERE InvoiceItemNumber IN (SELECT MyNumber FROM "
                           "InvoiceItem WHERE InvoiceNumber=? AND DTR<>0)"),
            {invoice}) ||
        !SqlStatement::run(QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=?"), {invoice}))
        return Result::Failed;
    if (!transaction.commit())
        return Result::Failed;
    *account = SqlNumber::toInt(bill->value(0));
    *waiter = bill->value(1).toString();
    return Result::Reopened;
}
