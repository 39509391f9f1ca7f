/*
 * Books a stock receipt under one locked transaction. A StockTrace header row comes first, and its
 * generated number ties each line's StockTraceItem row to it. Each line then goes through
 * bookLine, which checks the resulting levels and adds the quantity to the stored one. When book
 * is asked to, each line also goes through adjustPrice, which rewrites and logs changed prices.
 * The first line that fails, names no item or would leave a level out of range ends book early
 * without the commit.
 */
#include "stock/StockReceipt.h"

#include "core/base/Globals.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/StockLevel.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Translates under the Stock context, since StockReceipt is no QObject and has no tr of its own.
QString tr(const char* text)
{
    return QCoreApplication::translate("Stock", text);
}

// A text for a column that wants no NULL, cut to the column.
QString stored(const QString& text, int width)
{
    // An empty text becomes a non-null empty string; anything else is uppercased and cut, so width
    // 3 turns "abcd" into "ABC".
    return text.isEmpty() ? QStringLiteral("") : text.toUpper().left(width);
}

} // namespace

StockReceipt::StockReceipt(const QString& initials, const QString& notes)
    : m_initials(initials), m_notes(notes)
{
}

StockReceipt::Result StockReceipt::book(bool adjustPrices)
{
    // Cleared at every call so a code left by an earlier UnknownItem does not outlive it.
    m_unknownCode.clear();
    LockedTransaction lock({QStringLiteral("Inventory"), QStringLiteral("StockTrace"),
                            QStringLiteral("StockTraceItem"), QStringLiteral("Actions")});
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return Failed;
    }
    const SqlDialect dialect = SqlDialect::fromDatabase();
    SqlStatement trace(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) VALUES (?,?,?)") +
                           dialect.returningKey(QStringLiteral("MyNumber")),
                       {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), stored(m_initials, 10),
                        stored(m_notes, 255)});
    if (!trace.exec())
        return Failed;
    // The new key is read before any line, because every StockTraceItem row binds m_number as its
    // TraceNumber.
    m_number = SqlNumber::toInt(dialect.newKey(trace.query()));

    for (const Line& line : std::as_const(m_lines)) {
        switch (bookLine(line)) {
        case LineBooked:
            break;
        case LineFailed:
            return Failed;
        case LineUnknown:
            m_unknownCode = line.code;
            return UnknownItem;
        case LineBeyondLevel:
            return LevelRefused;
        }
        // Prices change only after the line's stock is booked, still inside the same lock.
        if (adjustPrices && !adjustPrice(line))
            return Failed;
    }
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        return Failed;
    }
    return Booked;
}

// The item is found by its code; what is received is added to what the
// item holds now, so another till's sales in between stay counted, and the
// level that leaves is checked before it is written.
StockReceipt::LineResult StockReceipt::bookLine(const Line& line)
{
    const std::optional<StockLevel::After> after = StockLevel::after(line.code, line.quantity);
    if (!after)
        return LineFailed;
    if (!after->found)
        return LineUnknown;
    // A negative adjustment puts back on order what it takes out of stock.
    const double onOrder = std::max(0.0, after->onOrder - line.quantity);
    // Both values are checked before any write, so a refused line changes nothing, and
    // m_refusedLevel tells which item and levels stopped it.
    if (!StockLevel::fits(after->level) || !StockLevel::fits(onOrder)) {
        m_refusedLevel = {line.code, line.description, line.quantity, after->level, onOrder};
        return LineBeyondLevel;
    }
    const QString quantity = SqlNumber::quantity(line.quantity);
    // The stored quantity is raised in SQL rather than set from the computed level, and the CASE
    // repeats the floor at 0 above; the quantity is bound once for each of its three placeholders.
    if (!SqlStatement::run(QStringLiteral("UPDATE Inventory SET Quantity=Quantity+?, OnOrder=CASE WHEN "
                                          "OnOrder-?<0 THEN 0 ELSE OnOrder-? END WHERE Code=?"),
                           {quantity, quantity, quantity, line.code}))
        return LineFailed;
    // Adjustment is stored as Y or N, the form the trace report reads back.
    const bool traced = SqlStatement::run(
        QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, "
                       "Supplier, Adjustment, Price, MarkUp, Cost, Code) VALUES (?,?,?,?,?,?,?,?,?,?)"),
        {m_number, quantity, stored(line.unit, 64), stored(line.description, 64), stored(line.supplier, 255),
         line.adjustment ? QStringLiteral("Y") : QStringLiteral("N"), SqlNumber::money(line.price),
         SqlNumber::rate(line.markup), SqlNumber::money(line.cost), stored(line.code, 13)});
    return traced ? LineBooked : LineFailed;
}

// The line's price, mark-up and cost replace the stored ones where any of
// them differs, with the old and new values in the action log.
bool StockReceipt::adjustPrice(const Line& line)
{
    const std::optional<QSqlRecord> row = SqlStatement::row(
        QStringLiteral("SELECT Price, MarkUp, Cost FROM Inventory WHERE Code=?"), {line.code});
    if (!row)
        return false;
    // Old and new values are compared as formatted strings, so values that format the same count
    // as unchanged and nothing is written.
    const QString oldPrice = SqlNumber::money(SqlNumber::toDouble(row->value(0)));
    const QString oldMarkup = SqlNumber::rate(SqlNumber::toDouble(row->value(1)));
    const QString oldCost = SqlNumber::money(SqlNumber::toDouble(row->value(2)));
    const QString price = SqlNumber::money(line.price);
    const QString markup = SqlNumber::rate(line.markup);
    const QString cost = SqlNumber::money(line.cost);
    if (price == oldPrice && markup == oldMarkup && cost == oldCost)
        return true;
    // The eight values fill %1 to %8 in order, which puts the supplier at the front of the text.
    utility->logAction(tr("Stock Price Adjustment"),
                       tr("%8 - Code %1, Price %2 -> %3, Markup %4 -> %5, Cost %6 -> %7")
                           .arg(line.code, oldPrice, price, oldMarkup, markup, oldCost, cost, line.supplier),
                       QString(), '2');
    return SqlStatement::run(QStringLiteral("UPDATE Inventory SET Price=?, MarkUp=?, Cost=? WHERE Code=?"),
                             {price, markup, cost, line.code});
}
