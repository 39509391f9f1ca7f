#include "sales/orders/DocumentVoid.h"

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
    const QString lines =
        QStringLiteral("FROM %1 WHERE %1.InvoiceNumber=? AND %1.Description NOT LIKE ? ESCAPE '!'")
            .arg(lineTable);
    const QString pattern = beginsWith(returnPrefix);
    return SqlStatement::run(
        QStringLiteral("UPDATE Inventory SET Quantity=Quantity+(SELECT SUM(%1.Quantity) %2 AND "
                       "%1.Code=Inventory.Code) WHERE Code IN (SELECT %1.Code %2)")
            .arg(lineTable, lines),
        {invoice, pattern, invoice, pattern});
}

DocumentVoid::Result DocumentVoid::voidInvoice(int invoice, const QString& reason, const QString& who,
                                               const QString& returnPrefix)
{
    TransactionGuard transaction;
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
    return transaction.commit() ? Result::Voided : Result::Failed;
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
