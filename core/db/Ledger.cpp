/*
 * Builds SELECT statements over Journal and runs them through SqlStatement; a failed statement
 * yields nullopt. The code exclusions come from countedCodes, which appends one placeholder clause
 * per excluded code and pushes its bound value after the account values already in the list.
 */
#include "core/db/Ledger.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

namespace {

// "AND Description<>? ..." for the codes that never count in a balance.
QString countedCodes(bool withInterest, QVariantList* values)
{
    // Each code test names exactly one code; every other code counts.
    const QStringList excluded =
        withInterest
            ? QStringList{Ledger::voidedReceipt, Ledger::voidedInvoice, Ledger::quote}
            : QStringList{Ledger::interest, Ledger::voidedReceipt, Ledger::voidedInvoice, Ledger::quote};
    // With withInterest false it appends four clauses and pushes IA, VR, VI and Q in that order,
    // so their values line up with the placeholders that follow the account ones.
    QString text;
    for (const QString& code : excluded) {
        text += QStringLiteral(" AND Description<>?");
        *values << code;
    }
    return text;
}

} // namespace

std::optional<double> Ledger::balance(int account, bool withInterest, QSqlDatabase db)
{
    QVariantList values{account};
    const QString text = QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=?") +
                         countedCodes(withInterest, &values);
    const std::optional<QVariant> sum = SqlStatement::scalar(text, values, db);
    if (!sum)
        return std::nullopt;
    return SqlNumber::toDouble(*sum); // NULL (no rows) reads as 0
}

std::optional<QHash<int, double>> Ledger::balances(const QList<int>& accounts, bool withInterest,
                                                   QSqlDatabase db)
{
    // Bound values stay well inside every engine's limit per statement.
    constexpr qsizetype kPerStatement = 500;
    QHash<int, double> sums;
    // Accounts go in chunks of 500, each followed by the code values. For example, 1200 accounts
    // run three statements with 500, 500 and 200 IN placeholders, and all results merge into one
    // map.
    for (qsizetype first = 0; first < accounts.size(); first += kPerStatement) {
        const QList<int> part = accounts.mid(first, kPerStatement);
        QVariantList values;
        QStringList marks;
        for (int account : part) {
            values << account;
            marks << QStringLiteral("?");
        }
        const QString text = QStringLiteral("SELECT AccountNumber,SUM(Amount-Rounding) FROM Journal WHERE "
                                            "AccountNumber IN (%1)")
                                 .arg(marks.join(QLatin1Char(','))) +
                             countedCodes(withInterest, &values) + QStringLiteral(" GROUP BY AccountNumber");
        const auto rows = SqlStatement::rows(text, values, db);
        if (!rows)
            return std::nullopt;
        // An account without counted rows returns no group, so it is absent from the map, not 0.
        for (const QSqlRecord& row : *rows)
            sums.insert(SqlNumber::toInt(row.value(0)), SqlNumber::toDouble(row.value(1)));
    }
    return sums;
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
    // A failed lookup or no matching invoice row returns the whole balance unchanged.
    if (!row || row->isEmpty())
        return whole;
    // For example, a balance of 150 with an invoice of Amount 40 and Rounding 0.5 gives 150 - 39.5
    // = 110.5.
    return *whole - (SqlNumber::toDouble(row->value(0)) - SqlNumber::toDouble(row->value(1)));
}
