#pragma once

#include <QList>
#include <QString>

// Books received stock: one StockTrace row for the receipt, a
// StockTraceItem row a line, each line's quantity added to its item (and
// taken from what is on order, never below 0) and, when asked, the item's
// price, mark-up and cost replaced by the line's with an audit row. All of
// it in one transaction under the inventory's lock: a receipt is booked
// whole or not at all, and quantities another till sells meanwhile stay.
class StockReceipt
{
public:
    struct Line
    {
        double quantity = 0.0;
        QString unit;
        QString description;
        QString supplier;
        bool adjustment = false;
        double price = 0.0;
        double markup = 0.0;
        double cost = 0.0;
        QString code;
    };

    enum Result
    {
        Booked,
        Failed,      // a statement failed and has been reported
        UnknownItem, // a line's code names no item (see unknownCode())
        LevelRefused // a line would leave its item's stock level beyond what it holds (see refusedLevel())
    };

    // The item a refused line is for and the level it would have left.
    struct RefusedLevel
    {
        QString code;
        QString description;
        double quantity = 0.0;
        double level = 0.0;
        double onOrder = 0.0;
    };

    StockReceipt(const QString& initials, const QString& notes);

    void add(const Line& line) { m_lines << line; }
    Result book(bool adjustPrices);

    // The receipt's number once booked.
    int number() const { return m_number; }
    QString unknownCode() const { return m_unknownCode; }
    RefusedLevel refusedLevel() const { return m_refusedLevel; }

    // The largest number a quantity, price, mark-up or cost of a line may
    // have: what the stock and trace columns hold. The level a line leaves
    // is bounded by StockLevel::MaxLevel.
    static constexpr double MaxQuantity = 99999999.99;
    static constexpr double MaxPrice = 99999999.99;
    static constexpr double MaxMarkup = 9999.9999;
    static constexpr double MaxCost = 9999999.99;

private:
    enum LineResult
    {
        LineBooked,
        LineFailed,
        LineUnknown,
        LineBeyondLevel
    };
    LineResult bookLine(const Line& line);
    bool adjustPrice(const Line& line);

    QString m_initials;
    QString m_notes;
    QList<Line> m_lines;
    int m_number = 0;
    QString m_unknownCode;
    RefusedLevel m_refusedLevel;
};
