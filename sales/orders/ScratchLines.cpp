#include "sales/orders/ScratchLines.h"

#include "core/db/ScratchTable.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

namespace {

const QString kCopied =
    QStringLiteral("MyNumber,MyDate,InvoiceNumber,Quantity,Category,Department,Code,"
                   "UnitOfMeasure,Price,Discount,Tax1,Tax2,SerialNo,Description,Returnable,"
                   "DTR,Printed");

bool copyFrom(const QString& table, int invoice)
{
    return SqlStatement::run(QStringLiteral("INSERT INTO temp (") + kCopied + QStringLiteral(") SELECT ") +
                                 kCopied + QStringLiteral(" FROM ") + table +
                                 QStringLiteral(" WHERE InvoiceNumber=? ORDER BY MyNumber"),
                             {invoice});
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
    if (!copyFrom(QStringLiteral("InvoiceItem"), invoice) ||
        (withArchive && !copyFrom(QStringLiteral("InvoiceItemArchive"), invoice))) {
        ScratchTable::release();
        return false;
    }
    return true;
}

std::optional<QList<QSqlRecord>> ScratchLines::read(int invoice, bool withArchive, const QString& select)
{
    if (!take(invoice, withArchive))
        return std::nullopt;
    QList<QSqlRecord> rows;
    bool ok = false;
    {
        SqlStatement query(QStringLiteral("SELECT ") + select +
                               QStringLiteral(" FROM temp WHERE InvoiceNumber=? ORDER BY MyNumber"),
                           {invoice});
        ok = query.exec();
        while (ok && query.next())
            rows << query.record();
    }
    ScratchTable::release();
    if (!ok)
        return std::nullopt;
    return rows;
}
