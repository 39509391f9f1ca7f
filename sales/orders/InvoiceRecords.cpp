/*
 * Reads invoices and takes an open one apart for editing. Each lookup returns nullopt when its
 * query fails and an empty, zero or false result when nothing matches, so callers can tell a
 * database failure from absence. takeApart is the main path: it retries takeApartOnce on
 * conflicts, and that method locks the invoice, stock, copy and claim tables. Under the lock it
 * copies the open invoice's header and lines into EditCopy, returns their stock and ends the
 * invoice's bill claim plus this till's unprinted docket claims. It then deletes the invoice and,
 * when asked, writes a CommitMark before one commit.
 */
#include "sales/orders/InvoiceRecords.h"

#include "core/base/Globals.h"
#include "core/db/CommitMark.h"
#include "core/db/ConflictRetry.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/UnsureDockets.h"
#include "till/Utility.h"

#include <QSqlRecord>

#include <algorithm>

// Finds the highest-numbered open ('P') invoice of the account; max() over no rows gives one NULL
// value, so 0 means no open invoice and nullopt a failed query.
std::optional<int> InvoiceRecords::openInvoice(int account)
{
    const auto number = SqlStatement::scalar(
        QStringLiteral("SELECT max(MyNumber) FROM Invoice WHERE AccountNumber = ? AND Status = 'P'"),
        {account});
    if (!number)
        return std::nullopt;
    return number->isNull() ? 0 : SqlNumber::toInt(*number);
}

// Yields the number only when it is this account's and still open; 0 otherwise, nullopt on a
// failed query.
std::optional<int> InvoiceRecords::openInvoiceNumbered(int account, int invoice)
{
    const auto found = SqlStatement::scalar(
        QStringLiteral("SELECT MyNumber FROM Invoice WHERE MyNumber=? AND AccountNumber=? AND Status='P'"),
        {invoice, account});
    if (!found)
        return std::nullopt;
    return found->isValid() ? invoice : 0;
}

std::optional<bool> InvoiceRecords::exists(int invoice)
{
    const auto found =
        SqlStatement::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE MyNumber=?"), {invoice});
    if (!found)
        return std::nullopt;
    return found->isValid();
}

// True only when the invoice is closed ('C') for this account and holds exactly `lines` as a set
// of code and quantity pairs, ignoring order; e.g. stored (A,1.0),(B,0.5) against wanted
// (B,0.5),(A,1.0) both sort to (A,1000),(B,500) and match.
std::optional<bool> InvoiceRecords::closedWithLines(int invoice, int account,
                                                    const QList<QPair<QString, double>>& lines)
{
    const auto stored = SqlStatement::rows(
        QStringLiteral("SELECT InvoiceItem.Code, InvoiceItem.Quantity FROM Invoice, InvoiceItem WHERE "
                       "Invoice.MyNumber=? AND Invoice.AccountNumber=? AND Invoice.Status='C' AND "
                       "InvoiceItem.InvoiceNumber=Invoice.MyNumber"),
        {invoice, account});
    if (!stored)
        return std::nullopt;
    // Quantities to the thousandth, as they are kept.
    const auto key = [](const QString& code, double quantity) {
        // Codes are trimmed and quantities scaled to thousandths and rounded, so 0.1+0.2
        // (300.00000000000006 after scaling) and 0.3 both give 300.
        return qMakePair(code.trimmed(), qRound64(quantity * 1000));
    };
    QList<QPair<QString, qint64>> found;
    for (const QSqlRecord& row : *stored)
        found << key(row.value(0).toString(), SqlNumber::toDouble(row.value(1)));
    QList<QPair<QString, qint64>> wanted;
    for (const auto& [code, quantity] : lines)
        wanted << key(code, quantity);
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    // An invoice with no stored lines never matches, even against an empty `lines`.
    return !found.isEmpty() && found == wanted;
}

std::optional<QList<InvoiceRecords::StoredLine>> InvoiceRecords::linesOf(int invoice)
{
    const auto stored = SqlStatement::rows(
        QStringLiteral("SELECT Code,Description,Quantity FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    if (!stored)
        return std::nullopt;
    QList<StoredLine> lines;
    for (const QSqlRecord& row : *stored)
        lines << StoredLine{row.value(0).toString(), row.value(1).toString(),
                            SqlNumber::toDouble(row.value(2))};
    return lines;
}

// Sums every line's price into the total; each tax is worked out per line from its price and added
// only when that line's flag is "Y". A non-positive number or a failed query gives zeros, the same
// as an empty invoice.
InvoiceRecords::Totals InvoiceRecords::totals(int invoice)
{
    Totals totals;
    if (invoice <= 0)
        return totals;
    SqlStatement lines(QStringLiteral("SELECT Price,Tax1,Tax2 FROM InvoiceItem WHERE InvoiceNumber=?"),
                       {invoice});
    if (!lines.exec())
        return totals;
    while (lines.next()) {
        const double price = SqlNumber::toDouble(lines.value(0));
        totals.total += price;
        if (lines.value(1).toString() == QLatin1String("Y"))
            totals.tax1 += utility->taxAmount(price, utility->tax1Rate());
        if (lines.value(2).toString() == QLatin1String("Y"))
            totals.tax2 += utility->taxAmount(price, utility->tax2Rate());
    }
    return totals;
}

// The waiter's name comes from the invoice, then code and initials from the Personel row whose
// Name matches exactly; with no such row they stay empty, and with no invoice or a failed query
// the whole result is empty.
InvoiceRecords::Waiter InvoiceRecords::waiterOf(int invoice)
{
    Waiter waiter;
    const auto name =
        SqlStatement::scalar(QStringLiteral("SELECT Waiter FROM Invoice WHERE MyNumber=?"), {invoice});
    if (!name || !name->isValid())
        return waiter;
    waiter.name = name->toString();
    const auto person =
        SqlStatement::row(QStringLiteral("SELECT Code,SP FROM Personel WHERE ") +
                              SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Name")),
                          {waiter.name});
    if (person && !person->isEmpty()) {
        waiter.code = person->value(0).toString();
        waiter.initials = person->value(1).toString();
    }
    return waiter;
}

// The code is upper-cased before the lookup; the selected Name, SP, Code are placed as name, code,
// initials.
std::optional<InvoiceRecords::Waiter> InvoiceRecords::personWithCode(const QString& code)
{
    const auto person =
        SqlStatement::row(QStringLiteral("SELECT Name,SP,Code FROM Personel WHERE Code=?"), {code.toUpper()});
    if (!person || person->isEmpty())
        return std::nullopt;
    return Waiter{person->value(0).toString(), person->value(2).toString(), person->value(1).toString()};
}

namespace {

// A NULL column becomes an empty string.
QString storedText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// Date and timestamp columns are turned into fixed ISO-like text, so the copy keeps one stable
// form; anything else goes through as text.
QString storedDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return storedText(value);
}

} // namespace

// Every column's text is copied as stored, then the numeric columns are rewritten through
// formatNumber.
OrderLine InvoiceRecords::lineFromStored(const QStringList& stored)
{
    OrderLine line;
    for (int column = 0; column < OrderLine::ColumnCount; ++column)
        line.setText(OrderLine::Column(column), stored.value(column));
    const auto figure = [&](OrderLine::Column column, int decimals) {
        line.setText(column, utility->formatNumber(SqlNumber::toDouble(stored.value(column)), decimals));
    };
    // Quantities keep their three decimals; money shows with two.
    figure(OrderLine::Quantity, 3);
    figure(OrderLine::Discount, 2);
    figure(OrderLine::Price, 2);
    figure(OrderLine::Cost, 2);
    return line;
}

// Returns this till's docket lines that never reached paper, to be marked unprinted; nullopt when
// either claim lookup fails.
std::optional<QList<int>> InvoiceRecords::ownUnprintedDocketLines(int invoice)
{
    // Outside this till's docket print (none runs while an order is taken
    // apart here), a plain claim of its own was never printed: its claim
    // or print failed with the connection; so was a line handed toward the
    // printer that this till knows never reached it. Any other line
    // handed toward the printer keeps its mark.
    const auto claims = TillClaims::find(QString::fromLatin1(TillClaims::docket), invoice);
    const auto sending = TillClaims::find(QString::fromLatin1(TillClaims::sendingDocket), invoice);
    if (!claims || !sending)
        return std::nullopt;
    const QString own = TillPresence::current().token();
    QList<int> lines;
    for (const TillClaims::Claim& claim : *claims) {
        if (claim.till == own)
            lines << claim.line;
    }
    for (const TillClaims::Claim& claim : *sending) {
        if (claim.till == own && UnsureDockets::paper(invoice, claim.line) == UnsureDockets::Paper::NotOut)
            lines << claim.line;
    }
    return lines;
}

// ConflictRetry reruns the whole attempt when the transaction is broken off; the lambda holds
// `invoice` by reference, so each try starts from its reset.
std::optional<QList<OrderLine>> InvoiceRecords::takeApart(int account, int* invoice, int only,
                                                          const QString& actionKey, const QString& markKind)
{
    return ConflictRetry::run([&] { return takeApartOnce(account, invoice, only, actionKey, markKind); });
}

std::optional<QList<OrderLine>> InvoiceRecords::takeApartOnce(int account, int* invoice, int only,
                                                              const QString& actionKey,
                                                              const QString& markKind)
{
    *invoice = 0;
    // The copy's table exists before it is locked with the others.
    if (!TillPresence::current().ensure())
        return std::nullopt;
    QStringList tables = {QStringLiteral("Invoice"),
                          QStringLiteral("InvoiceItem"),
                          QStringLiteral("Returns"),
                          QStringLiteral("Inventory"),
                          QString::fromLatin1(EditCopy::table),
                          QString::fromLatin1(TillClaims::table)};
    // The mark table is locked only when a mark is to be written.
    if (!actionKey.isEmpty())
        tables << QString::fromLatin1(CommitMark::table);
    LockedTransaction lock(tables);
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return std::nullopt;
    }
    // A positive `only` takes apart just that invoice; otherwise the account's newest open one.
    const std::optional<int> open = only > 0 ? openInvoiceNumbered(account, only) : openInvoice(account);
    if (!open)
        return std::nullopt;
    // Nothing open: an empty list, and the invoice stays 0.
    if (*open == 0)
        return QList<OrderLine>();
    *invoice = *open;
    const auto head = SqlStatement::row(
        QStringLiteral("SELECT AccountNumber,Waiter,Tax1,Tax2,MyDate FROM Invoice WHERE MyNumber=?"),
        {*invoice});
    if (!head || head->isEmpty())
        return std::nullopt;
    const EditCopy::Header header{SqlNumber::toInt(head->value(0)), storedText(head->value(1)),
                                  SqlNumber::toDouble(head->value(2)), SqlNumber::toDouble(head->value(3)),
                                  storedDate(head->value(4))};
    SqlStatement rows(
        QStringLiteral("SELECT Quantity,Description,Discount,Price,Category,Code,UnitOfMeasure,MyDate,"
                       "Tax1,Tax2,SerialNo,SP,Department,Cost,Returnable,DTR,Printed,CashUp,MyNumber "
                       "FROM InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber DESC"),
        {*invoice});
    // Read under the same lock as the rows, so the claims match the lines being taken apart.
    const auto unprinted = ownUnprintedDocketLines(*invoice);
    if (!unprinted || !rows.exec())
        return std::nullopt;
    QList<QStringList> stored; // newest first, as the window takes them
    while (rows.next()) {
        QStringList columns;
        for (int column = 0; column < OrderLine::ColumnCount; ++column)
            columns << (column == OrderLine::MyDate ? storedDate(rows.value(column))
                                                    : storedText(rows.value(column)));
        // The value past the OrderLine columns is the line's MyNumber from the SELECT.
        if (unprinted->contains(SqlNumber::toInt(rows.value(OrderLine::ColumnCount))))
            columns[OrderLine::Printed] = QStringLiteral("0");
        stored << columns;
    }
    QList<OrderLine> lines;
    QList<QStringList> savingOrder; // oldest first, as the window saves them
    // Rows arrive newest first; prepending builds the oldest-first order the copy is saved in.
    for (const QStringList& columns : stored) {
        const OrderLine line = lineFromStored(columns);
        lines << line;
        savingOrder.prepend(columns);
        if (!line.movesStock())
            continue;
        // The code as stored, so the item that gave the stock gets it back.
        if (!SqlStatement::run(
                QStringLiteral("UPDATE Inventory SET Quantity=Quantity+? WHERE Code=? AND ToQuantity != 0"),
                {SqlNumber::quantity(SqlNumber::toDouble(columns.value(OrderLine::Quantity))),
                 line.text(OrderLine::Code)}))
            return std::nullopt;
    }
    // The copy holds the order from here on; a cash sale's claim ends,
    // also one this till made under a former token (found stopped and
    // started afresh since): the invoice goes, and a claim left on its
    // number would hand back the next invoice made under it.
    if (!EditCopy::keep(*invoice, header, savingOrder) ||
        !TillClaims::removeEvery(QString::fromLatin1(TillClaims::bill), *invoice) ||
        (!unprinted->isEmpty() &&
         !TillClaims::remove(QStringList{QString::fromLatin1(TillClaims::docket),
                                         QString::fromLatin1(TillClaims::sendingDocket)},
                             *invoice, *unprinted)))
        return std::nullopt;
    // Lines and returns go before the invoice head they refer to.
    for (const char* statement :
         {"DELETE FROM InvoiceItem WHERE InvoiceNumber=?", "DELETE FROM Returns WHERE InvoiceNumber=?",
          "DELETE FROM Invoice WHERE MyNumber=?"}) {
        if (!SqlStatement::run(QString::fromLatin1(statement), {*invoice}))
            return std::nullopt;
    }
    // The mark is written in the same transaction, so it exists exactly when the taking apart
    // committed.
    if (!actionKey.isEmpty() && !CommitMark::write(actionKey, markKind, *invoice))
        return std::nullopt;
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        return std::nullopt;
    }
    return lines;
}
