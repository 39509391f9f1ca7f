#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One restaurant's books for the report tests, the same on every engine:
// clients, staff, a catalogue with compositions, open orders, posted
// invoices, a refund, a quote, voids, receipts in every tender, interest and
// returns, from September 2023 to March 2024. The lines and ledger rows of
// settled business lie in the archive tables as the cash up leaves them
// (a line keeps its number in MyNumber; ledger rows of accounts whose
// balance came to 0 moved whole, marked 'P').
//
// The figures the expected files show, worked out by hand:
//   account 10 (ACME) owes 147.50: invoices 135.00 (Sep), 50.00 (Dec, 0.05
//     rounding), 20.00 (Mar), interest 2.50, receipt -60.00; a voided
//     invoice and a voided receipt do not count. Aged on 15 March 2024:
//     120+ 75.00, 90 0.00, 60 50.00, 30 0.00, current 20.00, total 145.00.
//   February 2024: invoices 1.00 (account 13, whose balance is exactly
//     1.00) and 96.60 (the cash sale, archived with its receipt), interest
//     2.50, a refund of 10.00, receipts 100.00 (card 70, EFT 30) and 96.60
//     (cash 45, coupon 10, card 36.60, bad debt 5); prices include VAT 14%
//     and a levy of 2%.
class ReportShop
{
public:
    // Fills the database of the default connection; false after a failure.
    static bool fill();

    // The dates the tests report on.
    static QDate lastTrendMonth() { return {2024, 2, 1}; }
    static QDate reportMonth() { return {2024, 2, 1}; }
    static QDate salesDay() { return {2024, 2, 29}; }
    static QDate debtDay() { return {2024, 3, 15}; }
    static QDateTime printTime() { return {QDate(2024, 3, 1), QTime(8, 30, 0)}; }
    static QStringList tierNames();

    // Where the reports' expected files lie, below the source tree.
    static QString goldenFolder() { return QStringLiteral("tests/reports/golden"); }
};
