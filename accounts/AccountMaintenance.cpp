/*
 * Turns ClientRecord values and account numbers into SQL on the Clients, Invoice, Receipt, Journal
 * and JournalArchive tables through SqlStatement. create and update share recordColumns and
 * recordValues, which pair by position, and then add the discount columns. holdings runs one COUNT
 * per table. merge and purge build lists of statements that inOneTransaction runs together and
 * commits only if every one succeeds.
 */
#include "accounts/AccountMaintenance.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

namespace {

QString flag(bool on)
{
    // BadDebt and KeepCredit are stored as "Y" or a single space.
    return on ? QStringLiteral("Y") : QStringLiteral(" ");
}

QString discount(double value)
{
    // Discounts are stored as fixed-point text with three decimals.
    return SqlNumber::fixed(value, 3);
}

// The texts and flags every write stores, in this column order.
const QStringList recordColumns = {
    QStringLiteral("Name"),      QStringLiteral("ShippingAddr"), QStringLiteral("PostalAddr"),
    QStringLiteral("Email"),     QStringLiteral("IDno"),         QStringLiteral("Phone"),
    QStringLiteral("Fax"),       QStringLiteral("Cell"),         QStringLiteral("Notes"),
    QStringLiteral("VatNo"),     QStringLiteral("BadDebt"),      QStringLiteral("KeepCredit"),
    QStringLiteral("PriceTier"),
};

QVariantList recordValues(const ClientRecord& upper)
{
    // The values must stay in recordColumns order, because value i binds to column i. Callers pass
    // the record's upperCased() copy.
    return {upper.name,     upper.shipping, upper.postal,        upper.email,
            upper.idNo,     upper.phone,    upper.fax,           upper.cell,
            upper.notes,    upper.vatNo,    flag(upper.badDebt), flag(upper.keepCredit),
            upper.priceTier};
}

// ok is only ever set to false, never back to true, so several counts can share one flag and any
// failure shows. A failed count returns 0.
int count(const QString& sql, const QVariantList& values, QSqlDatabase db, bool* ok)
{
    const std::optional<QVariant> n = SqlStatement::scalar(sql, values, db);
    if (!n)
        *ok = false;
    return n ? n->toInt() : 0;
}

// Runs the statements in one transaction; false, with nothing kept, after
// the first failure.
bool inOneTransaction(const QList<QPair<QString, QVariantList>>& statements, QSqlDatabase db)
{
    TransactionGuard transaction(db);
    // Each early return leaves the transaction uncommitted.
    if (!transaction.isActive())
        return false;
    for (const auto& [sql, values] : statements) {
        if (!SqlStatement::run(sql, values, db))
            return false;
    }
    return transaction.commit();
}

} // namespace

std::optional<int> AccountMaintenance::create(const ClientRecord& record, const QDate& today, QSqlDatabase db)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    QStringList columns = recordColumns;
    // That makes the 13 record columns plus 3, and one "?" per column is built below.
    columns << QStringLiteral("MerchDiscount") << QStringLiteral("OtherDiscount")
            << QStringLiteral("Created");
    QVariantList values = recordValues(record.upperCased());
    values << discount(record.merchDiscount) << discount(record.otherDiscount)
           << today.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    SqlStatement insert(QStringLiteral("INSERT INTO Clients (%1) VALUES (%2)")
                                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))) +
                            dialect.returningKey(QStringLiteral("AccountNumber")),
                        values, db);
    if (!insert.exec())
        return std::nullopt;
    // The key comes back through the dialect's returning clause and is read by newKey on the same
    // query.
    return dialect.newKey(insert.query()).toInt();
}

bool AccountMaintenance::update(int account, const ClientRecord& record, bool keepDiscounts, QSqlDatabase db)
{
    QStringList columns = recordColumns;
    QVariantList values = recordValues(record.upperCased());
    if (!keepDiscounts) {
        columns << QStringLiteral("MerchDiscount") << QStringLiteral("OtherDiscount");
        values << discount(record.merchDiscount) << discount(record.otherDiscount);
    }
    values << account;
    // Joining with "=?," and ending with the format's "=?" gives
    // "Name=?,ShippingAddr=?,...,PriceTier=?". The account, appended last, binds to the WHERE.
    return SqlStatement::run(QStringLiteral("UPDATE Clients SET %1=? WHERE AccountNumber=?")
                                 .arg(columns.join(QStringLiteral("=?,"))),
                             values, db);
}

std::optional<AccountMaintenance::Holdings> AccountMaintenance::holdings(int account, QSqlDatabase db)
{
    bool ok = true;
    Holdings held;
    held.invoices =
        count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=?"), {account}, db, &ok);
    held.receipts =
        count(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE AccountNumber=?"), {account}, db, &ok);
    held.ledgerRows =
        count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=?"), {account}, db, &ok);
    held.archivedRows = count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive WHERE AccountNumber=?"),
                              {account}, db, &ok);
    if (!ok)
        return std::nullopt;
    return held;
}

bool AccountMaintenance::merge(int from, int to, QSqlDatabase db)
{
    QList<QPair<QString, QVariantList>> statements;
    // The values {to, from} bind in SET-then-WHERE order. The Clients row of the source is deleted
    // only after all four tables have been moved.
    for (const char* table : {"Invoice", "Journal", "Receipt", "JournalArchive"})
        statements << qMakePair(
            QStringLiteral("UPDATE %1 SET AccountNumber=? WHERE AccountNumber=?").arg(QLatin1String(table)),
            QVariantList{to, from});
    statements << qMakePair(QStringLiteral("DELETE FROM Clients WHERE AccountNumber=?"), QVariantList{from});
    return inOneTransaction(statements, db);
}

bool AccountMaintenance::purge(int account, QSqlDatabase db)
{
    QList<QPair<QString, QVariantList>> statements;
    // Invoice is not in the list, so the invoices keep the removed account's number. The Clients
    // row goes last.
    for (const char* table : {"Receipt", "Journal", "JournalArchive", "Clients"})
        statements << qMakePair(
            QStringLiteral("DELETE FROM %1 WHERE AccountNumber=?").arg(QLatin1String(table)),
            QVariantList{account});
    return inOneTransaction(statements, db);
}
