/*
 * Builds the client reports: a month's stock purchases by client and description, a month's
 * invoice and refund spending per client, voids between two days, and each indebted account's debt
 * aged by month. Each checks the progress callback before reading and reads through
 * SqlStatement::rows, its bound values gathered while the SQL text is built. A failed read gives
 * Failed; otherwise the report writes a head with right-aligned number columns, then one item per
 * row. debtCutOffs gives the month starts that debt binds in its single summing statement and ages
 * against.
 */
#include "reports/ClientReports.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"

#include <QHash>

namespace {

QString tr(const char* text)
{
    return ReportFormat::salesText(text);
}

// rightAligned holds column indexes counted from 0, such as {3} for the Quantity of a four-column
// report.
void writeHead(DocumentWriter& document, const QString& title, const QStringList& titles,
               const QList<int>& rightAligned)
{
    ReportFormat::openHead(document, title, static_cast<int>(titles.size()), QStringLiteral("disabled"));
    ReportFormat::addColumns(document, titles, rightAligned);
    document.close();
}

} // namespace

BuiltReport ClientReports::purchases(const QDate& month, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    // Filled as the condition runs inside bothTables, so the bound values come in the order their
    // placeholders appear in the built text.
    QVariantList values;
    // For the lines table it is handed, binds the month first, then returns a range on that
    // table's MyDate followed by the posted-in test on its InvoiceNumber for type I; postedIn
    // appends its values after the month's, matching the text order.
    const ReportFormat::Condition postedInMonth = [&month](const QString& lines, QVariantList* values) {
        *values << ReportFormat::month(month);
        return SqlDialect::dateRange(lines + QStringLiteral(".MyDate")) + QStringLiteral(" AND ") +
               ReportFormat::postedIn(lines + QStringLiteral(".InvoiceNumber"), {QStringLiteral("I")},
                                      values);
    };
    // The ORDER BY is appended after the text bothTables builds, so it orders the whole result by
    // position: description, then quantity, then account number.
    const auto rows = SqlStatement::rows(
        ReportFormat::bothTables(
            ReportFormat::Tables::Lines,
            QStringLiteral("SELECT Clients.Name, Clients.AccountNumber, %1.Description AS "
                           "Description, SUM(%1.Quantity) AS Quantity FROM Clients, %1, Invoice "
                           "WHERE %1.Category = 'Inventory' AND %2 "
                           "AND Clients.AccountNumber=Invoice.AccountNumber "
                           "AND %1.InvoiceNumber=Invoice.MyNumber "
                           "GROUP BY %1.Description, Clients.AccountNumber, Clients.Name"),
            postedInMonth, &values) +
            QStringLiteral(" ORDER BY 3, 4, 2"),
        values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Clients Purchases Report"),
              {tr("Client"), tr("Account No."), tr("Description"), tr("Quantity")}, {3});
    for (const QSqlRecord& row : *rows)
        ReportFormat::addItem(document,
                              {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                               ReportFormat::stored(row.value(2)),
                               ReportFormat::twoDecimals(ReportFormat::number(row, 3))});
    return BuiltReport::of(document.finish());
}

BuiltReport ClientReports::expenditure(const QDate& month, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    // Settled accounts' rows are in the archive: both ledgers count.
    QVariantList values;
    // Ignores the table name, as the ledger select names MyDate without a table.
    const ReportFormat::Condition inMonth = [&month](const QString&, QVariantList* values) {
        *values << ReportFormat::month(month);
        return SqlDialect::dateRange(QStringLiteral("MyDate"));
    };
    // The rows of both ledgers form a subquery named Ledger; the outer statement adds no
    // placeholders, so values holds only the month's.
    const QString ledger = ReportFormat::bothTables(
        ReportFormat::Tables::Ledger,
        QStringLiteral(
            "SELECT AccountNumber, Amount FROM %1 WHERE (Description='I' OR Description='RF') AND %2"),
        inMonth, &values);
    // Inner join with Clients: ledger rows of an account without a client row are not summed.
    const auto rows = SqlStatement::rows(
        QStringLiteral("SELECT Clients.Name, Clients.AccountNumber, SUM(Ledger.Amount) FROM Clients, (") +
            ledger +
            QStringLiteral(") Ledger WHERE Ledger.AccountNumber = Clients.AccountNumber "
                           "GROUP BY Clients.AccountNumber, Clients.Name ORDER BY Clients.AccountNumber"),
        values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Clients Expenditure Report"),
              {tr("Client"), tr("Account No."), tr("Expenditure")}, {2});
    for (const QSqlRecord& row : *rows) {
        const double amount = ReportFormat::number(row, 2);
        // A sum of 0.00 or less leaves the client out of the report.
        if (amount <= 0.0)
            continue;
        ReportFormat::addItem(document,
                              {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                               ReportFormat::twoDecimals(amount)});
    }
    return BuiltReport::of(document.finish());
}

BuiltReport ClientReports::voids(const QDate& first, const QDate& last, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    const auto rows =
        SqlStatement::rows(QStringLiteral("SELECT MyDate, Who, DocType, Reason, Number FROM Voids WHERE ") +
                               SqlDialect::dateRange(QStringLiteral("MyDate")) +
                               QStringLiteral(" ORDER BY MyDate, Number, DocType"),
                           ReportFormat::days(first, last));
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Voids Report"), {tr("Date"), tr("Waiter"), tr("Type"), tr("Reason")}, {});
    for (const QSqlRecord& row : *rows) {
        const QString kind =
            ReportFormat::code(row.value(2)) == QLatin1String("I") ? tr("Invoice") : tr("Receipt");
        ReportFormat::addItem(document,
                              {ReportFormat::dayOf(row.value(0)), ReportFormat::stored(row.value(1)),
                               ReportFormat::fixed(kind + QStringLiteral(" # ") +
                                                   QString::number(SqlNumber::toInt(row.value(4)))),
                               ReportFormat::stored(row.value(3))});
    }
    return BuiltReport::of(document.finish());
}

QList<QDate> ClientReports::debtCutOffs(const QDate& today)
{
    // Ages from day 1 of today's month M: the cut-offs are day 1 of M-4, M-3, M-2 and M, so M-1
    // has no boundary of its own and lands in the 30 column with M-2.
    const QDate current(today.year(), today.month(), 1);
    return {current.addMonths(-4), current.addMonths(-3), current.addMonths(-2), current};
}

BuiltReport ClientReports::debt(const QDate& today, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    // Balance per account as in the outstanding invoices list but with RF rows counted; only
    // balances above 1.0 are listed below.
    const auto accounts = SqlStatement::rows(QStringLiteral(
        "SELECT Clients.AccountNumber, SUM(Journal.Amount-Journal.Rounding), Clients.Name, Clients.Phone, "
        "Clients.Cell FROM Journal, Clients WHERE Journal.AccountNumber=Clients.AccountNumber "
        "AND Journal.Description <> 'Q' AND Journal.Description <> 'VI' AND Journal.Description <> 'VR' "
        "GROUP BY Clients.AccountNumber, Clients.Name, Clients.Phone, Clients.Cell "
        "ORDER BY Clients.AccountNumber"));
    if (!accounts)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Clients Debt Report"),
              {tr("Client"), tr("Account No."), tr("Phone No."), tr("Cell No."), tr("120+"), tr("90"),
               tr("60"), tr("30"), tr("Current"), tr("Total")},
              {4, 5, 6, 7, 8, 9});

    // One statement for every account: its receipts, its invoices, and its
    // invoices dated before each cut-off (a statement an account read the
    // ledger once for each).
    QString sums = QStringLiteral("SELECT SUM(CASE WHEN Description='R' THEN Amount ELSE 0 END), "
                                  "SUM(CASE WHEN Description='I' THEN Amount-Rounding ELSE 0 END)");
    const QList<QDate> cutOffs = debtCutOffs(today);
    QVariantList values;
    // One CASE sum per cut-off, each placeholder bound to that cut-off's rangeStart in the same
    // order, so a row holds receipts, invoices, four before-cut-off sums, then the account number
    // at column 6.
    for (const QDate& cutOff : cutOffs) {
        sums +=
            QStringLiteral(", SUM(CASE WHEN Description='I' AND MyDate < ? THEN Amount-Rounding ELSE 0 END)");
        values << SqlDialect::rangeStart(cutOff);
    }
    sums += QStringLiteral(", AccountNumber FROM Journal GROUP BY AccountNumber");
    const auto figures = SqlStatement::rows(sums, values);
    if (!figures)
        return BuiltReport::failed();
    // Keyed by the account number in the last column, 2 plus the number of cut-offs.
    QHash<int, QSqlRecord> byAccount;
    for (const QSqlRecord& row : *figures)
        byAccount.insert(SqlNumber::toInt(row.value(int(2 + cutOffs.size()))), row);

    const int total = static_cast<int>(accounts->size());
    for (int index = 0; index < total; ++index) {
        if (!carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QSqlRecord& account = accounts->at(index);
        if (ReportFormat::number(account, 1) <= 1.0)
            continue;
        const QSqlRecord row = byAccount.value(SqlNumber::toInt(account.value(0)));
        const double receipts = ReportFormat::number(row, 0);
        const double invoices = ReportFormat::number(row, 1);
        // Receipts settle the oldest invoices first.
        double aged[4];
        double earlier = 0.0;
        // owed is what remains of the invoices dated before a cut-off after all receipts, floored
        // at 0; each column is its growth over the earlier ones. Example: invoices 100 before M-4,
        // 50 in M-3, 30 in M, receipts summing to -120: owed is 0, 0, 30, 30, so the columns read
        // 0, 0, 30, 0; overdue 30, current 180 - 30 - 120 = 30, total 60.
        for (int age = 0; age < 4; ++age) {
            const double owed = qMax(0.0, ReportFormat::number(row, 2 + age) + receipts);
            aged[age] = owed - earlier;
            earlier += aged[age];
        }
        const double overdue = aged[0] + aged[1] + aged[2] + aged[3];
        QStringList cells{ReportFormat::stored(account.value(2)), ReportFormat::stored(account.value(0)),
                          ReportFormat::stored(account.value(3)), ReportFormat::stored(account.value(4))};
        for (double part : aged)
            cells << ReportFormat::twoDecimals(part);
        // Current is what is owed beyond the aged columns; Total is invoices plus receipts.
        cells << ReportFormat::twoDecimals(invoices - overdue + receipts)
              << ReportFormat::twoDecimals(invoices + receipts);
        // Rows with anything overdue pass 2 as addItem's optional third argument; the others pass
        // none.
        ReportFormat::addItem(document, cells, overdue > 0.0 ? std::optional<int>(2) : std::nullopt);
    }
    return BuiltReport::of(document.finish());
}
