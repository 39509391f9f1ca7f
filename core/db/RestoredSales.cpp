/*
 * Turns an invoice number into the action log's Info text and back, lists the log rows still to be
 * said, and marks one as said. The mark changes the row only while its Status is still '0', so
 * when several tills race for the same row, at most one sees one row affected.
 */
#include "core/db/RestoredSales.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

#include <QSqlQuery>

namespace {

const QString kInfoKey = QStringLiteral("InvoiceNumber=");

} // namespace

QString RestoredSales::infoOf(int invoice)
{
    return kInfoKey + QString::number(invoice);
}

std::optional<int> RestoredSales::invoiceOf(const QString& info)
{
    // Ten digits is the most an int can hold, so longer text is refused before parsing. For
    // example, "InvoiceNumber=123" gives 123, while "InvoiceNumber=0" or "InvoiceNumber=12a" gives
    // nullopt.
    if (!info.startsWith(kInfoKey) || info.size() > kInfoKey.size() + 10)
        return std::nullopt;
    bool whole = false;
    const int invoice = info.mid(kInfoKey.size()).toInt(&whole);
    if (!whole || invoice <= 0)
        return std::nullopt;
    return invoice;
}

std::optional<QList<RestoredSales::Pending>> RestoredSales::pending(QSqlDatabase db)
{
    SqlStatement rows(QStringLiteral("SELECT id,Info FROM Actions WHERE Action=? AND Who=? AND Status='0' "
                                     "ORDER BY id"),
                      {QString::fromLatin1(action), QString::fromLatin1(who)}, db);
    QSqlQuery quiet;
    rows.keepFailureIn(&quiet);
    if (!rows.exec())
        return std::nullopt;
    QList<Pending> sales;
    while (rows.next()) {
        if (const std::optional<int> invoice = invoiceOf(rows.value(1).toString()))
            sales << Pending{rows.value(0).toLongLong(), *invoice};
    }
    return sales;
}

bool RestoredSales::take(const Pending& sale, QSqlDatabase db)
{
    SqlStatement mark(QStringLiteral("UPDATE Actions SET Status='3' WHERE id=? AND Status='0'"), {sale.id},
                      db);
    QSqlQuery quiet;
    mark.keepFailureIn(&quiet);
    return mark.exec() && mark.rowsAffected() == 1;
}
