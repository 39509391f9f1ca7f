#pragma once

#include <QDate>
#include <QSqlDatabase>

#include <array>
#include <optional>

// Interest on arrears: each month end, an account's unpaid bills are aged
// into four buckets by how many months before the month end they are
// dated (one, two, three, four and more: 30, 60, 90 and 120 days), with
// all receipts set against the oldest bills first, and charged interest.
// The month's interest is one Interest row (per bucket) and one IA ledger
// row; a later run in the same month replaces both, so a month is charged
// once, on the state of the account at its last run.
class ArrearsInterest
{
public:
    struct Buckets
    {
        double d30 = 0.0;
        double d60 = 0.0;
        double d90 = 0.0;
        double d120 = 0.0;

        double sum() const { return d30 + d60 + d90 + d120; }
    };

    // The buckets from the money of all receipts (negative) and the money
    // of the charges dated before 1, 2, 3 and 4 months back (in that order):
    // what is left unpaid of each age, the receipts taken off the oldest.
    static Buckets age(double receipts, const std::array<double, 4>& chargesBefore);
    // The interest at `rate` per cent on each bucket; an older bucket's
    // interest is charged on its money and the younger buckets' interest,
    // once per month of its age.
    static Buckets interestOn(const Buckets& aged, double rate);
    static QDate monthEnd(const QDate& today);

    // Charges the interest of `today`'s month to `account`; false after a
    // failure, which has been reported and leaves the month as it was. An
    // account with nothing overdue gets nothing, and what an earlier run of
    // the month wrote stays.
    static bool update(int account, double rate, const QDate& today,
                       QSqlDatabase db = QSqlDatabase::database());
};
