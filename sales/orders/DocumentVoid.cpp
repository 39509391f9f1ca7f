#include "sales/orders/DocumentVoid.h"

#include "core/db/ConflictRetry.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

#include <QDate>

namespace {

constexpr int kWhoWidth = 10;
constexpr int kReasonWidth = 255;

// A LIKE pattern matching texts that begin with `prefix` as written, even
// when it holds the pattern's own wildcards.
QString beginsWith(const QString& prefix)
{
    QString escaped = prefix;
    escaped.replace(QLatin1Char('!'), QLatin1String("!!"));
    escaped.replace(QLatin1Char('%'), QLatin1String("!%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("!_"));
    return escaped + QLatin1Char('%');
}

// The alias the stock's statement reads `lineTable` by a second time:
// MariaDB's lock names a table once more under each alias.
QString listedLines(const QString& lineTable)
{
    return QStringLiteral("listed") + lineTable;
}

} // namespace

bool DocumentVoid::addVoidsRow(const QString& reason, const QString& docType, int number, const QString& who)
{
    return SqlStatement::run(
        QStringLiteral("INSERT INTO Voids (Reason,DocType,Number,MyDate,Who) VALUES (?,?,?,?,?)"),
        {reason.toUpper().left(kReasonWidth), docType, number,
         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), who.toUpper().left(kWhoWidth)});
}

// Every line counts, so an item on several lines gets the sum of their
// quantities back; lines without an Inventory row change nothing.
bool DocumentVoid::restock(const QString& lineTable, int invoice, const QString& returnPrefix)
{
    const QString lines = QStringLiteral("%1.InvoiceNumber=? AND %1.Description NOT LIKE ? ESCAPE '!'");
    const QString listed = listedLines(lineTable);
    const QString pattern = beginsWith(returnPrefix);
    return SqlStatement::run(
        QStringLiteral("UPDATE Inventory SET Quantity=Quantity+(SELECT SUM(%1.Quantity) FROM %1 WHERE %2 AND "
                       "%1.Code=Inventory.Code) WHERE Code IN (SELECT %3.Code FROM %1 %3 WHERE %4)")
            .arg(lineTable, lines.arg(lineTable), listed, lines.arg(listed)),
        {invoice, pattern, invoice, pattern});
}

DocumentVoid::Result DocumentVoid::voidInvoice(int invoice, const QString& reason, const QString& who,
                                               const QString& returnPrefix)
{
    return ConflictRetry::run([&] { return voidInvoiceOnce(invoice, reason, who, returnPrefix); });
}

DocumentVoid::Result DocumentVoid::voidInvoiceOnce(int invoice, const QString& reason, const QString& who,
                                                   const QString& returnPrefix)
{
    // The ledger, the stock and the lines in one transaction, their tables
    // taken as a till's save or posting takes them: a transaction that held
    // the ledger while it waited for the stock would close a circle with
    // such a lock, which takes the stock first and waits for the ledger.
    // `Invoice` first: on PostgreSQL the lock of order saving.
    QStringList tables = {QStringLiteral("Invoice"), QStringLiteral("Journal"),
                          QStringLiteral("JournalArchive"), QStringLiteral("Voids"),
                          QStringLiteral("Inventory")};
    for (const QString& lineTable : {QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive")})
        tables << lineTable << lineTable + QStringLiteral(" AS ") + listedLines(lineTable);
    LockedTransaction lock(tables);
    if (!lock.isActive()) {
        SqlStatement::report(lock.error());
        return Result::Failed;
    }
    int changed = 0;
    for (const QString& ledger : {QStringLiteral("Journal"), QStringLiteral("JournalArchive")}) {
        SqlStatement mark(
            QStringLiteral("UPDATE %1 SET Description='VI' WHERE MyNumber=? AND Description='I'").arg(ledger),
            {invoice});
        if (!mark.exec())
            return Result::Failed;
        changed += mark.rowsAffected();
    }
    if (changed == 0)
        return Result::NotPosted;
    if (!addVoidsRow(reason, QStringLiteral("I"), invoice, who) ||
        !restock(QStringLiteral("InvoiceItemArchive"), invoice, returnPrefix) ||
        !restock(QStringLiteral("InvoiceItem"), invoice, returnPrefix))
        return Result::Failed;
    if (lock.commit())
        return Result::Voided;
    SqlStatement::report(lock.error());
    return Result::Failed;
}

DocumentVoid::Result DocumentVoid::voidReceipt(int receipt, const QString& reason, const QString& who)
{
    TransactionGuard transaction;
    SqlStatement mark(
        QStringLiteral("UPDATE Journal SET Description='VR' WHERE MyNumber=? AND Description='R'"),
        {receipt});
    if (!mark.exec())
        return Result::Failed;
    if (mark.rowsAffected() == 0)
        return Result::NotPosted;
    if (!SqlStatement::run(
            QStringLiteral("UPDATE Journal SET CrossRef=0 WHERE CrossRef=? AND Description='I'"),
            {receipt}) ||
        !addVoidsRow(reason, QStringLiteral("R"), receipt, who))
        return Result::Failed;
    return transaction.commit() ? Result::Voided : Result::Failed;
}
