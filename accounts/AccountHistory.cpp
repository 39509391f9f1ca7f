#include "accounts/AccountHistory.h"

#include "core/base/Globals.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QBrush>
#include <QTreeWidget>

namespace {

const QString columns = QStringLiteral("MyNumber,MyDate,Amount,Description,CrossRef");

// "(AccountNumber=? AND <the period's dates>)" with its values.
QString periodCondition(int account, const AccountHistory::Range& range, QVariantList* values)
{
    QString condition = QStringLiteral("AccountNumber=?");
    *values << account;
    if (range.from.isValid()) {
        condition += QStringLiteral(" AND MyDate >= ?");
        *values << SqlDialect::rangeStart(range.from);
    }
    if (range.until.isValid()) {
        condition += QStringLiteral(" AND MyDate < ?");
        *values << SqlDialect::rangeStart(range.until);
    }
    return QLatin1Char('(') + condition + QLatin1Char(')');
}

// The date part of a stored date, whatever type the engine hands back
// (SQLite may keep a time beside the date).
QString dateText(const QVariant& stored)
{
    const QDate date = SqlDate::toDateTime(stored).date();
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : stored.toString().left(10);
}

} // namespace

AccountHistory::Period AccountHistory::periodOf(int index)
{
    return index >= Today && index < Forever ? static_cast<Period>(index) : Forever;
}

QDate AccountHistory::weekStart(const QDate& today)
{
    return today.addDays(-today.dayOfWeek()); // Monday 1 .. Sunday 7
}

AccountHistory::Range AccountHistory::range(Period period, const QDate& today)
{
    switch (period) {
    case Today:
        return {today, today.addDays(1)};
    case ThisWeek:
        return {weekStart(today), QDate()};
    case ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        return {first, first.addMonths(1)};
    }
    case ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1)};
    case Forever:
        break;
    }
    return {};
}

std::optional<QList<AccountHistory::Row>> AccountHistory::read(int account, Period period, const QDate& today,
                                                               QSqlDatabase db)
{
    const Range dates = range(period, today);
    QVariantList values;
    // The period's rows, and the unpaid invoices of any date.
    QString sql = QStringLiteral("SELECT %1 FROM Journal WHERE ").arg(columns) +
                  periodCondition(account, dates, &values) +
                  QStringLiteral(" OR (AccountNumber=? AND Description=? AND CrossRef=?)");
    values << account << QString::fromLatin1(Ledger::invoice) << 0;
    // Today's documents are all still in the Journal.
    if (period != Today)
        sql += QStringLiteral(" UNION ALL SELECT %1 FROM JournalArchive WHERE ").arg(columns) +
               periodCondition(account, dates, &values);
    sql += QStringLiteral(" ORDER BY MyDate, MyNumber");

    SqlStatement query(sql, values, db);
    if (!query.exec())
        return std::nullopt;
    QList<Row> rows;
    while (query.next()) {
        Row row;
        row.number = query.value(0).toInt();
        row.date = dateText(query.value(1));
        row.amount = SqlNumber::toDouble(query.value(2));
        row.code = query.value(3).toString().trimmed(); // CHAR(2) comes back padded on PostgreSQL
        row.crossRef = query.value(4).toInt();
        if (row.code == QLatin1String(Ledger::receipt) || row.code == QLatin1String(Ledger::voidedReceipt))
            row.amount = -row.amount; // stored negative, shown as paid
        rows << row;
    }
    return rows;
}

AccountHistory::AccountHistory(const Lists& lists) : m_lists(lists) {}

bool AccountHistory::show(int account, Period period, const QDate& today)
{
    const std::optional<QList<Row>> rows = read(account, period, today);
    if (!rows)
        return false;
    for (const Row& row : *rows)
        add(row);
    return true;
}

void AccountHistory::add(const Row& row)
{
    const auto is = [&row](const char* code) { return row.code == QLatin1String(code); };
    QTreeWidget* list = nullptr;
    if (is(Ledger::invoice) || is(Ledger::voidedInvoice))
        list = m_lists.invoices;
    else if (is(Ledger::receipt) || is(Ledger::voidedReceipt))
        list = m_lists.receipts;
    else if (is(Ledger::quote))
        list = m_lists.quotes;
    else if (is(Ledger::refund))
        list = m_lists.refunds;
    if (!list)
        return; // interest and other codes are not documents of the account

    auto* item = new ColourListItem(list);
    item->setText(0, QString::number(row.number));
    item->setText(1, row.date);
    item->setText(2, utility->formatNumber(row.amount, 2));
    if (is(Ledger::invoice) && row.crossRef != 0)
        item->setText(3, QString::number(row.crossRef));
    if (is(Ledger::voidedInvoice) || is(Ledger::voidedReceipt)) {
        item->setColour(1);
        // Not even current: a click on it must not leave it as the row the
        // reprint and void buttons take. The text keeps the list's colour.
        item->setFlags(Qt::NoItemFlags);
        for (int column = 0; column < list->columnCount(); ++column)
            item->setForeground(column, list->palette().brush(QPalette::Active, QPalette::Text));
    }
}
