#include "sales/orders/OrderSaver.h"

#include "core/base/Globals.h"
#include "core/db/BillReversals.h"
#include "core/db/CommitMark.h"
#include "core/db/ConflictRetry.h"
#include "core/db/Ledger.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/StockLevel.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/BoundText.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/InvoiceRecords.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

double number(const OrderLine& line, OrderLine::Column column)
{
    return utility->toDouble(line.text(column));
}

// Free-text lines carry no reminder days and no docket mark: 0.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString markKindOf(const OrderSaver::Order& order)
{
    if (!order.markKind.isEmpty())
        return order.markKind;
    return QString::fromLatin1(order.claimsCashSale ? OrderSaver::CashSaleKind : OrderSaver::OrderSaveKind);
}

} // namespace

OrderSaver::Result OrderSaver::save(const Order& order, int* invoice, bool* usedKept, QString* refusal)
{
    return ConflictRetry::run([&] { return saveOnce(order, invoice, usedKept, refusal); });
}

OrderSaver::Result OrderSaver::saveOnce(const Order& order, int* invoice, bool* usedKept, QString* refusal)
{
    *usedKept = false;
    const bool endsEdit = order.keptNumber > 0;
    const bool claims = order.claimsCashSale || order.keptSale;
    const bool marks = !order.actionKey.isEmpty();
    QStringList tables = {QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"), QStringLiteral("Returns"),
                          QStringLiteral("Inventory")};
    // The copy's and the claim's tables exist before they are locked.
    if ((endsEdit || claims || marks) && !TillPresence::current().ensure())
        return Failed;
    if (endsEdit)
        tables << QString::fromLatin1(EditCopy::table);
    if (claims)
        tables << QString::fromLatin1(TillClaims::table);
    if (marks)
        tables << QString::fromLatin1(CommitMark::table);
    const bool closes = order.closesAs.invoice != 0;
    if (closes && !BillReversals::ensure()) // before the lock, which must name it
        return Failed;
    if (closes)
        tables << QStringLiteral("Journal") << QString::fromLatin1(BillReversals::table);
    LockedTransaction lock(tables);
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return Failed;
    }
    std::optional<int> dropped = 0;
    if (endsEdit) {
        dropped = EditCopy::drop(order.keptNumber, order.keptBy);
        if (!dropped)
            return Failed;
        if (order.restoresCopy && *dropped == 0)
            return NothingToSave; // put back by another till already
        if (order.holdsCopy && *dropped == 0)
            return CopyTakenOver;
    }
    // Looked up under the lock, so two tills never open two invoices for
    // one account.
    const std::optional<int> open =
        order.joinsOpenInvoice ? InvoiceRecords::openInvoice(order.account) : std::optional<int>(0);
    if (!open)
        return Failed;
    if (*open == 0 && order.lines.isEmpty()) {
        // Every line of a taken-apart order deleted: its copy goes too.
        if (*dropped > 0 && !lock.commit()) {
            SqlStatement::report(lock.error());
            return Failed;
        }
        return NothingToSave;
    }

    *invoice = *open;
    if (*open == 0) {
        if (!createInvoice(order, invoice))
            return Failed;
        *usedKept = order.keptNumber != -1;
    }
    for (const OrderLine& line : order.lines) {
        const Result saved = saveLine(line, *invoice, order.takesStock, refusal);
        if (saved != Saved) {
            *usedKept = false;
            return saved;
        }
    }
    if ((closes && !closeAgain(order, *invoice)) ||
        (order.claimsCashSale &&
         !TillClaims::add(QString::fromLatin1(TillClaims::bill), *invoice,
                          {order.takesStock ? CashSaleClaimLine : CashQuoteClaimLine})) ||
        (order.keptSale && !TillClaims::add(QString::fromLatin1(TillClaims::keptSale), *invoice, {0})) ||
        (marks && !CommitMark::write(order.actionKey, markKindOf(order), *invoice))) {
        *usedKept = false;
        return Failed;
    }
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        *usedKept = false;
        return Failed;
    }
    return Saved;
}

bool OrderSaver::createInvoice(const Order& order, int* invoice)
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    const QString when = SqlDialect::dateTimeText(order.when);
    const QVariantList common = {when, order.account, SqlNumber::rate(order.tax1),
                                 SqlNumber::rate(order.tax2), boundText(order.waiter)};
    // A kept number another till has been given meanwhile (SQLite hands out
    // the highest deleted number again) is given up for a new one.
    bool keptFree = order.keptNumber != -1;
    if (keptFree) {
        const auto holders = SqlStatement::scalar(
            QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?"), {order.keptNumber});
        if (!holders)
            return false;
        keptFree = SqlNumber::toInt(*holders) == 0;
    }
    if (keptFree) {
        *invoice = order.keptNumber;
        return SqlStatement::run(
            QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Tax1,Tax2,"
                           "Waiter) VALUES (?,?,?,'P',?,?,?)"),
            QVariantList{order.keptNumber} + common);
    }
    const std::optional<int> aboveKept = numberAboveKept(dialect);
    if (!aboveKept)
        return false;
    if (*aboveKept > 0) {
        *invoice = *aboveKept;
        return SqlStatement::run(
            QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Tax1,Tax2,"
                           "Waiter) VALUES (?,?,?,'P',?,?,?)"),
            QVariantList{*aboveKept} + common);
    }
    SqlStatement insert(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Waiter) "
                                       "VALUES (?,?,'P',?,?,?)") +
                            dialect.returningKey(QStringLiteral("MyNumber")),
                        common);
    if (!insert.exec())
        return false;
    *invoice = SqlNumber::toInt(dialect.newKey(insert.query()));
    return *invoice > 0;
}

std::optional<int> OrderSaver::numberAboveKept(const SqlDialect& dialect)
{
    // An order taken apart for editing keeps its number while its row is
    // gone (its copy names it); its dockets are out with that number. Where
    // the engine would give the highest deleted number to the next new row,
    // a new invoice is numbered above the kept ones instead. A counter that
    // never goes back is left to number it: it may stand above numbers that
    // rows of bills a restore held only in part still carry.
    QSqlQuery probe;
    const std::optional<bool> reuses = dialect.reusesDeletedKeys(probe, QStringLiteral("Invoice"));
    if (!reuses) {
        SqlStatement::report(probe);
        return std::nullopt;
    }
    if (!*reuses || !QSqlDatabase::database().tables().contains(QString::fromLatin1(EditCopy::table),
                                                                Qt::CaseInsensitive))
        return 0;
    const auto kept =
        SqlStatement::scalar(QStringLiteral("SELECT MAX(Item) FROM ") + QString::fromLatin1(EditCopy::table));
    const auto highest = SqlStatement::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice"));
    if (!kept || !highest)
        return std::nullopt;
    const int keptNumber = kept->isNull() ? 0 : SqlNumber::toInt(*kept);
    const int highestNumber = highest->isNull() ? 0 : SqlNumber::toInt(*highest);
    return keptNumber > highestNumber ? keptNumber + 1 : 0;
}

bool OrderSaver::closeAgain(const Order& order, int invoice)
{
    const PostedBill& posted = order.closesAs;
    // Taking the bill back left a reversal for the next cash up when one had
    // counted it. Closed again as it was, the reversal this change made goes
    // with it while no cash up has counted it yet, and the bill stays counted
    // as it was; once one has, the bill was counted out and its ledger row
    // comes back uncounted, for the next cash up to count in. A reversal an
    // earlier change left stays: it counts out what a cash up counted before
    // that change. A row no cash up had posted comes back uncounted, never
    // claimed: a cash up running now has not listed it.
    bool stillCounted = false;
    if (!posted.reversal.isEmpty()) {
        const std::optional<int> dropped = BillReversals::dropUncounted(invoice, posted.reversal);
        if (!dropped)
            return false;
        stillCounted = *dropped > 0;
    }
    const QString status = stillCounted ? QString::fromLatin1(Ledger::postedStatus) : QString();
    return SqlStatement::run(
               QStringLiteral("UPDATE Invoice SET Status='C',SequenceNo=?,Email=? WHERE MyNumber=?"),
               {posted.sequence, boundText(posted.email), invoice}) &&
           SqlStatement::run(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                            "Rounding,TipAmount,Status,MyNumber) VALUES (?,'I',?,?,?,?,?,?)"),
                             {order.account, posted.date, SqlNumber::money(posted.amount),
                              SqlNumber::money(posted.rounding), SqlNumber::money(posted.tip),
                              boundText(status), invoice});
}

OrderSaver::Result OrderSaver::saveLine(const OrderLine& line, int invoice, bool takesStock, QString* refusal)
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    SqlStatement insert(
        QStringLiteral(
            "INSERT INTO InvoiceItem (MyDate,InvoiceNumber,SP,Quantity,Category,Department,Code,"
            "UnitOfMeasure,Price,Cost,Discount,Description,Tax1,Tax2,SerialNo,Returnable,DTR,Printed,"
            "CashUp) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)") +
            dialect.returningKey(QStringLiteral("MyNumber")),
        {boundText(line.text(OrderLine::MyDate)), invoice, boundText(line.text(OrderLine::SP).toUpper()),
         SqlNumber::quantity(number(line, OrderLine::Quantity)), boundText(line.text(OrderLine::Category)),
         boundText(line.text(OrderLine::Department).toUpper()), boundText(line.text(OrderLine::Code)),
         boundText(line.text(OrderLine::UnitOfMeasure).toUpper()),
         SqlNumber::money(number(line, OrderLine::Price)), SqlNumber::money(number(line, OrderLine::Cost)),
         SqlNumber::fixed(number(line, OrderLine::Discount), 3),
         boundText(line.text(OrderLine::Description).toUpper()), boundText(line.text(OrderLine::Tax1)),
         boundText(line.text(OrderLine::Tax2)), boundText(line.text(OrderLine::SerialNo).toUpper()),
         boundText(line.text(OrderLine::Returnable)), wholeNumber(line.text(OrderLine::DTR)),
         wholeNumber(line.text(OrderLine::Printed)), wholeNumber(line.text(OrderLine::CashUp))});
    if (!insert.exec())
        return Failed;
    const int lineNumber = SqlNumber::toInt(dialect.newKey(insert.query()));
    if (lineNumber <= 0) {
        qWarning("No number for the new invoice line of invoice %d", invoice);
        return Failed;
    }
    if (line.text(OrderLine::Returnable) == QLatin1String("Y") &&
        !SqlStatement::run(
            QStringLiteral("INSERT INTO Returns (InvoiceNumber,InvoiceItemNumber,DateDone,Status) "
                           "VALUES (?,?,?,'O')"),
            {invoice, lineNumber, boundText(line.text(OrderLine::MyDate))}))
        return Failed;
    if (!takesStock || !line.movesStock())
        return Saved;
    const double quantity = number(line, OrderLine::Quantity);
    const QString code = line.text(OrderLine::Code);
    // The level this sale leaves, read under the item's row lock: two tills
    // selling the same item take their turns, each checking what it leaves.
    const std::optional<StockLevel::After> after = StockLevel::after(code, -quantity);
    if (!after)
        return Failed;
    if (after->found && after->tracked && !StockLevel::fits(after->level)) {
        if (refusal)
            *refusal =
                QCoreApplication::translate("Sales", "Selling %1 of %2 would leave its stock level at %3.\n"
                                                     "A stock level holds at most %4 either way. Nothing "
                                                     "has been saved.")
                    .arg(utility->formatNumber(quantity, 3), line.text(OrderLine::Description),
                         utility->formatNumber(after->level, 3),
                         utility->formatNumber(StockLevel::MaxLevel, 3));
        return LevelRefused;
    }
    if (!SqlStatement::run(
            QStringLiteral("UPDATE Inventory SET Quantity=Quantity-? WHERE Code=? AND ToQuantity != 0"),
            {SqlNumber::quantity(quantity), boundText(code)}))
        return Failed;
    return Saved;
}
