/*
 * Keeps what a printed bill must post as four rows beside the bill's claim row in the claims
 * table: its sequence number, mode, total and rounding. Each row is keyed by its kind and the
 * invoice, and carries its value in Line. recordIfClaimed runs recordOnce under ConflictRetry.
 * recordOnce touches and lock-reads this till's claim row before it upserts the four rows, all in
 * one transaction. find and drop read or delete the same four kinds for an invoice and a till, so
 * the kind strings, the placeholder count in kinds() and kindValues() must stay in step. Money is
 * stored as whole cents, so a total reads back rounded to two places.
 */
#include "sales/orders/PrintedBill.h"

#include "core/db/ConflictRetry.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"

#include <QDateTime>

#include <cmath>

namespace {

const QString kClaimTable = QString::fromLatin1(TillClaims::table);
const QString kSequence = QStringLiteral("printed");
const QString kMode = QStringLiteral("printed mode");
const QString kTotal = QStringLiteral("printed total");
const QString kRounding = QStringLiteral("printed rounding");

// Four placeholders, one for each value of kindValues(), bound in that order after the statement's
// own values.
QString kinds()
{
    return QStringLiteral("Kind IN (?,?,?,?)");
}

QVariantList kindValues()
{
    return {kSequence, kMode, kTotal, kRounding};
}

// Rounds to the nearest cent before narrowing: 19.99 * 100 is 1998.9999999999998 as a double,
// which llround makes 1999 where a plain int cast would give 1998.
int cents(double money)
{
    return int(std::llround(money * 100.0));
}

bool exec(SqlStatement& statement, QSqlQuery* failure)
{
    if (failure)
        statement.keepFailureIn(failure);
    return statement.exec();
}

bool write(const PrintedBill::Record& record, QSqlQuery* failure)
{
    const TillPresence& till = TillPresence::current();
    // One timestamp for all four rows.
    const QString since = SqlDialect::dateTimeText(QDateTime::currentDateTime());
    // Binds six values a row in the column order handed to upsert (Kind, Item, Line, Till, Host,
    // Since), four rows in one statement. Item holds the invoice and Line the value.
    const QList<QPair<QString, int>> values = {{kSequence, record.sequence},
                                               {kMode, record.mode},
                                               {kTotal, cents(record.total)},
                                               {kRounding, cents(record.rounding)}};
    QVariantList bound;
    for (const auto& [kind, value] : values)
        bound << kind << record.invoice << value << till.token() << till.host() << since;
    // A print tried again from the same preview writes the same record
    // again.
    const QStringList key = {QStringLiteral("Kind"), QStringLiteral("Item"), QStringLiteral("Line")};
    const QString text = SqlDialect::fromDatabase().upsert(
        kClaimTable,
        key + QStringList{QStringLiteral("Till"), QStringLiteral("Host"), QStringLiteral("Since")}, key,
        int(values.size()));
    SqlStatement statement(text, bound);
    return exec(statement, failure);
}

} // namespace

// *lost is set afresh by each attempt in recordOnce, so after a retry it tells only of the last
// one.
bool PrintedBill::recordIfClaimed(const Record& record, bool* lost)
{
    return ConflictRetry::run([&] { return recordOnce(record, lost); });
}

bool PrintedBill::recordOnce(const Record& record, bool* lost)
{
    *lost = false;
    QSqlQuery failure;
    TransactionGuard transaction;
    // A write first: the write lock (the file on SQLite, the claim's row on
    // a server) is taken at once, never raised from a read while another
    // till waits for it; a till handing the claim on waits for this
    // transaction, then finds the record with the claim.
    const QString claimRow = QStringLiteral(" WHERE Kind=? AND Item=? AND Till=? AND Line=0");
    const QVariantList claimValues = {QString::fromLatin1(TillClaims::bill), record.invoice,
                                      TillPresence::current().token()};
    SqlStatement touch(QStringLiteral("UPDATE %1 SET Since=?").arg(kClaimTable) + claimRow,
                       QVariantList{SqlDialect::dateTimeText(QDateTime::currentDateTime())} + claimValues);
    SqlStatement claim(QStringLiteral("SELECT Line FROM %1").arg(kClaimTable) + claimRow +
                           SqlDialect::fromDatabase().lockingRead(),
                       claimValues);
    // When the claim has gone to another till, the UPDATE changes no row and the locked SELECT
    // after it finds none.
    bool done = exec(touch, &failure) && exec(claim, &failure);
    // Another till holds the claim: nothing is written and no failure is reported.
    if (done && !claim.next()) {
        *lost = true;
        return false;
    }
    done = done && write(record, &failure);
    // When the guard opened no transaction the statements already stand, so success then needs no
    // commit.
    if (done && (!transaction.isActive() || transaction.commit()))
        return true;
    // Any failed step, the commit included, ends here, and the failure kept from the statements is
    // reported after the rollback.
    transaction.rollback();
    SqlStatement::report(failure);
    return false;
}

// The four kinds are read in one locked query, and each row fills its own field. Only the sequence
// row sets invoice, so a record lacking it keeps invoice 0 even when other kinds were found. A
// Line of 1999 under "printed total" reads back as 19.99.
std::optional<PrintedBill::Record> PrintedBill::find(int invoice, const QString& till, QSqlQuery* failure)
{
    SqlStatement rows(
        QStringLiteral("SELECT Kind,Line FROM %1 WHERE Item=? AND Till=? AND ").arg(kClaimTable) + kinds() +
            SqlDialect::fromDatabase().lockingRead(),
        QVariantList{invoice, till} + kindValues());
    if (!exec(rows, failure))
        return std::nullopt;
    Record record;
    while (rows.next()) {
        const QString kind = rows.value(0).toString();
        const int value = rows.value(1).toInt();
        if (kind == kSequence) {
            record.invoice = invoice;
            record.sequence = value;
        } else if (kind == kMode) {
            record.mode = value;
        } else if (kind == kTotal) {
            record.total = value / 100.0;
        } else if (kind == kRounding) {
            record.rounding = value / 100.0;
        }
    }
    return record;
}

// Deletes only the four printed kinds for this invoice and till and leaves the claim row itself in
// place. The count is 0 when no record was there.
std::optional<int> PrintedBill::drop(int invoice, const QString& till, QSqlQuery* failure)
{
    SqlStatement rows(QStringLiteral("DELETE FROM %1 WHERE Item=? AND Till=? AND ").arg(kClaimTable) +
                          kinds(),
                      QVariantList{invoice, till} + kindValues());
    if (!exec(rows, failure))
        return std::nullopt;
    return rows.rowsAffected();
}
