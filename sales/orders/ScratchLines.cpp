#include "sales/orders/ScratchLines.h"

#include "core/db/ScratchClaim.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"

namespace {

const QString kCopied =
    QStringLiteral("MyNumber,MyDate,InvoiceNumber,Quantity,Category,Department,Code,"
                   "UnitOfMeasure,Price,Discount,Tax1,Tax2,SerialNo,Description,Returnable,"
                   "DTR,Printed");

// A failure is kept in *failure when one is given, else reported. The
// copy writes only while this till's claim holds the table: a till taken
// over while it stood still writes nothing into the table of the till that
// took it over (its release then tells it so).
bool copyFrom(const QString& table, int invoice, QSqlQuery* failure = nullptr, int* copied = nullptr)
{
    SqlStatement copy(QStringLiteral("INSERT INTO temp (") + kCopied + QStringLiteral(") SELECT ") + kCopied +
                          QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE InvoiceNumber=?") +
                          ScratchClaim::namesTillCondition() + QStringLiteral(" ORDER BY MyNumber"),
                      QVariantList{invoice} + ScratchClaim::namesTill(TillPresence::current().token()));
    if (failure)
        copy.keepFailureIn(failure);
    if (!copy.exec())
        return false;
    if (copied)
        *copied += copy.rowsAffected();
    return true;
}

// Whether another till took the table over while this till stood still:
// its statements on the table then fail for want of it ("doesn't exist"),
// which is no fault to show; the till says plainly that it was taken over.
bool takenOver()
{
    return ScratchClaim::isHeldBy(QSqlDatabase::database(), TillPresence::current().token()) ==
           std::optional<bool>(false);
}

// Gives the table up first, then tells of the failure (giving up tells of
// a take-over).
std::nullopt_t reportedAfter(ScratchTable::Brief* hold, const QSqlQuery& failure)
{
    const bool lost = !hold->inTransaction() && takenOver();
    hold->giveUp();
    if (!lost)
        SqlStatement::report(failure);
    return std::nullopt;
}

} // namespace

QString ScratchLines::columns(const SqlDialect& dialect)
{
    // PostgreSQL knows no DATETIME.
    const QString dateTime =
        dialect.isPostgreSql() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    return QStringLiteral("MyNumber INT4,MyDate ") + dateTime +
           QStringLiteral(
               ", InvoiceNumber INT4, Quantity DECIMAL(10, 3), Category TEXT, Department TEXT, "
               "Code varchar (13), UnitOfMeasure TEXT,Price DECIMAL(10, 2), Discount DECIMAL (4, 1), "
               "Tax1 char (1), Tax2 char (1), SerialNo TEXT, Description TEXT,Returnable char (1), "
               "DTR INTEGER, Printed INTEGER");
}

bool ScratchLines::take(int invoice, bool withArchive)
{
    if (!ScratchTable::acquire(columns(SqlDialect::fromDatabase())))
        return false;
    QSqlQuery failure;
    if (!copyFrom(QStringLiteral("InvoiceItem"), invoice, &failure) ||
        (withArchive && !copyFrom(QStringLiteral("InvoiceItemArchive"), invoice, &failure))) {
        const bool lost = takenOver();
        ScratchTable::release(); // tells of a take-over
        if (!lost)
            SqlStatement::report(failure);
        return false;
    }
    return true;
}

std::optional<QList<QSqlRecord>> ScratchLines::read(int invoice, bool withArchive, const QString& select,
                                                    const UnderHold& underHold)
{
    // A failure is shown once the table is given up: a box never waits
    // while other tills wait for the table.
    QSqlQuery failure;
    ScratchTable::Brief hold(columns(SqlDialect::fromDatabase()));
    if (!hold.isHeld())
        return std::nullopt;
    int copied = 0;
    if (!copyFrom(QStringLiteral("InvoiceItem"), invoice, &failure, &copied) ||
        (withArchive && !copyFrom(QStringLiteral("InvoiceItemArchive"), invoice, &failure, &copied)))
        return reportedAfter(&hold, failure);
    // Nothing copied, outside a transaction (MySQL): the claim may have
    // been taken over, and the table be another till's. Not read then.
    if (copied == 0 && !hold.inTransaction() && takenOver()) {
        hold.giveUp(); // tells
        return std::nullopt;
    }
    // Every row is read before the table is dropped.
    SqlStatement lines(QStringLiteral("SELECT ") + select +
                           QStringLiteral(" FROM temp WHERE InvoiceNumber=? ORDER BY MyNumber"),
                       {invoice});
    lines.keepFailureIn(&failure);
    if (!lines.exec())
        return reportedAfter(&hold, failure);
    QList<QSqlRecord> rows;
    while (lines.next())
        rows << lines.record();
    if (!underHold) {
        if (!hold.giveUp())
            return std::nullopt; // taken over meanwhile: the rows may be another till's
        return rows;
    }

    // Where the hold is no transaction (MySQL), the writes under it are one
    // of their own. The copy and the selection stay outside it: read in a
    // transaction, they would keep the order's lines locked against the
    // other tills' dockets until the commit, and two tills deadlock. A
    // copy whose answer was lost is never made again (SqlStatement).
    std::optional<TransactionGuard> own;
    if (!hold.inTransaction())
        own.emplace();
    switch (underHold(rows, &failure)) {
    case Step::Failed:
        own.reset();
        return reportedAfter(&hold, failure);
    case Step::NothingWritten:
        own.reset();
        if (!hold.giveUp())
            return std::nullopt;
        return rows;
    case Step::Written:
        break;
    }
    // Outside the hold's transaction (MySQL) the writes stand only while the
    // claim still names this till, and the claim's row stays locked until
    // they are committed, so no till takes the table over in between.
    if (own && !ScratchClaim::isHeldBy(QSqlDatabase::database(), TillPresence::current().token(), true)
                    .value_or(false)) {
        own.reset();
        hold.giveUp(); // tells
        return std::nullopt;
    }
    if (own && !own->commit()) {
        hold.giveUp();
        qWarning("The writes under the scratch table of invoice %d could not be committed", invoice);
        SqlStatement::report(QSqlQuery(QSqlDatabase::database()));
        return std::nullopt;
    }
    // Committed while the claim still named this till: the rows and the
    // writes stand, whatever becomes of the table's drop.
    if (!hold.release() && !own)
        return std::nullopt;
    return rows;
}
