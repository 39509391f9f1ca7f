/*
 * Charges a month's interest on arrears. update locks Journal and Interest, sums all receipts and
 * the invoices dated before each of four month steps back from the month end, ages them with age,
 * prices the buckets with interestOn and rounds each to the cent. It then replaces the month's
 * Interest row and interest ledger row and commits. age and interestOn read no database, and
 * Statement uses age for its own ageing.
 */
#include "accounts/ArrearsInterest.h"

#include "core/db/Ledger.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "till/Utility.h"

namespace {

// Half a cent: money below it counts as none.
constexpr double Nothing = 0.005;

} // namespace

// Charges before k months back are cumulative, so each set holds the older ones. Receipts -150
// with charges [300, 200, 100, 50] give unpaid [150, 50, 0, 0], so d120 0, d90 0, d60 50 and d30
// 100: the 150 still owed from before last month. Charges of the last month fall in no bucket.
ArrearsInterest::Buckets ArrearsInterest::age(double receipts, const std::array<double, 4>& chargesBefore)
{
    std::array<double, 4> unpaid{};
    // An account whose receipts exceed these charges counts 0 unpaid, never a negative amount.
    for (std::size_t k = 0; k < 4; ++k)
        unpaid[k] = qMax(0.0, chargesBefore[k] + receipts);
    Buckets aged;
    aged.d120 = unpaid[3];
    aged.d90 = unpaid[2] - aged.d120;
    aged.d60 = unpaid[1] - (aged.d120 + aged.d90);
    aged.d30 = unpaid[0] - (aged.d120 + aged.d90 + aged.d60);
    return aged;
}

ArrearsInterest::Buckets ArrearsInterest::interestOn(const Buckets& aged, double rate)
{
    const double r = rate / 100.0;
    Buckets interest;
    if (aged.d30 > 0)
        interest.d30 = aged.d30 * r;
    if (aged.d60 > 0)
        interest.d60 = 2 * (aged.d60 + interest.d30) * r;
    if (aged.d90 > 0)
        interest.d90 = 3 * (aged.d90 + interest.d30 + interest.d60) * r;
    if (aged.d120 > 0)
        interest.d120 = 4 * (aged.d120 + interest.d30 + interest.d60 + interest.d90) * r;
    return interest;
}

// The last day of today's month; a day in February of a leap year gives the 29th.
QDate ArrearsInterest::monthEnd(const QDate& today)
{
    return QDate(today.year(), today.month(), today.daysInMonth());
}

bool ArrearsInterest::update(int account, double rate, const QDate& today, QSqlDatabase db)
{
    const QString invoice = QString::fromLatin1(Ledger::invoice);
    const QString interestCode = QString::fromLatin1(Ledger::interest);
    const QDate end = monthEnd(today);
    // Two tills charging one account at once would post the month twice.
    LockedTransaction lock({QStringLiteral("Journal"), QStringLiteral("Interest")}, db);
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return false;
    }
    // A failure is told once the lock is given up, so no till waits on a
    // message box.
    QSqlQuery failure;
    // Both helpers keep a failing query in failure, so the message reported is the last one that
    // failed.
    const auto run = [&](const QString& sql, const QVariantList& values) {
        SqlStatement statement(sql, values, db);
        statement.keepFailureIn(&failure);
        return statement.exec();
    };
    const auto money = [&](const QString& sql, const QVariantList& values) -> std::optional<double> {
        SqlStatement statement(sql, values, db);
        statement.keepFailureIn(&failure);
        if (!statement.exec())
            return std::nullopt;
        // No row or a NULL sum reads as 0.
        return statement.next() ? SqlNumber::toDouble(statement.value(0)) : 0.0; // NULL reads as 0
    };
    // Rolls back before reporting, which keeps the message box outside the lock.
    const auto failed = [&] {
        lock.rollback();
        SqlStatement::report(failure);
        return false;
    };

    // Receipts over all time, whatever their date, as age expects.
    const std::optional<double> receipts = money(
        QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=? AND Description=?"),
        {account, QString::fromLatin1(Ledger::receipt)});
    if (!receipts)
        return failed();
    std::array<double, 4> billsBefore{};
    // k = 1 to 4 sums the invoices dated before the start of the day k months before the month
    // end, filling the array oldest last.
    for (int k = 1; k <= 4; ++k) {
        const std::optional<double> bills =
            money(QStringLiteral(
                      "SELECT SUM(Amount-Rounding) FROM Journal WHERE MyDate < ? AND AccountNumber=? AND "
                      "Description=?"),
                  {SqlDialect::rangeStart(end.addMonths(-k)), account, invoice});
        if (!bills)
            return failed();
        billsBefore[k - 1] = *bills;
    }
    const Buckets aged = age(*receipts, billsBefore);
    // Nothing overdue returns success before any write.
    if (aged.d30 <= Nothing && aged.d60 <= Nothing && aged.d90 <= Nothing && aged.d120 <= Nothing)
        return true;

    const Buckets raw = interestOn(aged, rate);
    // Each bucket to the cent, and the ledger row their sum, so the two agree.
    const Buckets charged{Utility::centRound(raw.d30), Utility::centRound(raw.d60),
                          Utility::centRound(raw.d90), Utility::centRound(raw.d120)};
    const QString day = SqlDialect::dateRange(QStringLiteral("MyDate"));
    const QVariantList thisMonthEnd{SqlDialect::rangeStart(end), SqlDialect::rangeEnd(end)};
    // The && chain stops at the first failed statement. Deleting the month-end day's rows before
    // each insert is what lets a later run replace the month's rows.
    const bool written =
        run(QStringLiteral("DELETE FROM Interest WHERE AccountNumber=? AND ") + day,
            QVariantList{account} + thisMonthEnd) &&
        run(QStringLiteral(
                "INSERT INTO Interest (AccountNumber, MyDate, D30, D60, D90, D120) VALUES (?,?,?,?,?,?)"),
            {account, SqlDialect::rangeStart(end), SqlNumber::money(charged.d30),
             SqlNumber::money(charged.d60), SqlNumber::money(charged.d90), SqlNumber::money(charged.d120)}) &&
        run(QStringLiteral("DELETE FROM Journal WHERE AccountNumber=? AND Description=? AND ") + day,
            QVariantList{account, interestCode} + thisMonthEnd) &&
        run(QStringLiteral(
                "INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber, Status) "
                "VALUES (?,?,?,?,0,'C')"),
            {account, interestCode, SqlDialect::rangeStart(end), SqlNumber::money(charged.sum())});
    if (!written)
        return failed();
    // Only the commit makes the writes visible; a failed commit is reported and returns false.
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        return false;
    }
    return true;
}
