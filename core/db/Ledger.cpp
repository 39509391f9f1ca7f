#include "core/db/Ledger.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

std::optional<double> Ledger::balance(int account, bool withInterest, QSqlDatabase db)
{
    // Each code test names exactly one code; every other code counts.
    QString text = QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=?");
    QVariantList values{account};
    const QStringList excluded = withInterest ? QStringList{voidedReceipt, voidedInvoice, quote}
                                              : QStringList{interest, voidedReceipt, voidedInvoice, quote};
    for (const QString& code : excluded) {
        text += QStringLiteral(" AND Description<>?");
        values << code;
    }
    const std::optional<QVariant> sum = SqlStatement::scalar(text, values, db);
    if (!sum)
        return std::nullopt;
    return SqlNumber::toDouble(*sum); // NULL (no rows) reads as 0
}

std::optional<double> Ledger::balanceWithout(int account, int invoiceNumber, QSqlDatabase db)
{
    const std::optional<double> whole = balance(account, true, db);
    if (!whole)
        return std::nullopt;
    const std::optional<QSqlRecord> row = SqlStatement::row(
        QStringLiteral(
            "SELECT Amount,Rounding FROM Journal WHERE AccountNumber=? AND Description=? AND MyNumber=?"),
        {account, QString::fromLatin1(invoice), invoiceNumber}, db);
    if (!row || row->isEmpty())
        return whole;
    return *whole - (SqlNumber::toDouble(row->value(0)) - SqlNumber::toDouble(row->value(1)));
}
