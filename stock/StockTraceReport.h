#pragma once

#include "stock/StockReceipt.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The stock-received report: every receipt of a month the user picks,
// previewed one after the other as a stock document with its lines under
// a heading for each supplier.
class StockTraceReport
{
public:
    struct Receipt
    {
        QDate date;
        int number = 0;
        QString initials;
        QString notes;
    };
    // A line as received; the report shows its quantity, unit,
    // description, supplier and whether it was a stock level adjustment.
    using Line = StockReceipt::Line;

    // Asks for the month, then previews its receipts.
    static void run();

    // The receipts of the month of `day`, by date; nullopt after a reported
    // failure.
    static std::optional<QList<Receipt>> receipts(const QDate& day);
    static std::optional<QList<Line>> lines(int receipt);

    // The stock document of one receipt, written at `builtAt`.
    static QString document(const Receipt& receipt, const QList<Line>& lines, const QDateTime& builtAt);
};
