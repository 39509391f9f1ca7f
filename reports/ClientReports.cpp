#include "reports/ClientReports.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"

namespace {

QString tr(const char* text)
{
    return ReportFormat::salesText(text);
}

void writeHead(DocumentWriter& document, const QString& title, const QStringList& titles,
               const QList<int>& rightAligned)
{
    document.open(QStringLiteral("head"));
    document.add(QStringLiteral("type"), QStringLiteral("report"));
    document.add(QStringLiteral("title"), ReportFormat::fixed(title));
    document.add(QStringLiteral("columns"), QString::number(titles.size()));
    document.add(QStringLiteral("chart"), QStringLiteral("disabled"));
    ReportFormat::addColumns(document, titles, rightAligned);
    document.close();
}

void writeItem(DocumentWriter& document, const QStringList& cells, std::optional<int> visual = std::nullopt)
{
    document.open(QStringLiteral("item"));
    for (int column = 0; column < cells.size(); ++column)
        document.add(QStringLiteral("col%1").arg(column), cells.at(column));
    if (visual)
        document.add(QStringLiteral("visual"), QString::number(*visual));
    document.close();
}

double number(const QSqlRecord& row, int column)
{
    return SqlNumber::toDouble(row.value(column));
}

} // namespace

BuiltReport ClientReports::purchases(const QDate& month, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    QStringList halves;
    QVariantList values;
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"}) {
        const QString table = QLatin1String(lines);
        values << ReportFormat::month(month);
        const QString posted =
            ReportFormat::postedIn(table + QStringLiteral(".InvoiceNumber"), {QStringLiteral("I")}, &values);
        halves << QStringLiteral("SELECT Clients.Name, Clients.AccountNumber, %1.Description AS Description, "
                                 "SUM(%1.Quantity) AS Quantity FROM Clients, %1, Invoice "
                                 "WHERE %1.Category = 'Inventory' AND %2 "
                                 "AND Clients.AccountNumber=Invoice.AccountNumber "
                                 "AND %1.InvoiceNumber=Invoice.MyNumber AND %3 "
                                 "GROUP BY %1.Description, Clients.AccountNumber, Clients.Name")
                      .arg(table, SqlDialect::dateRange(table + QStringLiteral(".MyDate")), posted);
    }
    const auto rows = ReportFormat::rows(
        halves.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 3, 4, 2"), values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Clients Purchases Report"),
              {tr("Client"), tr("Account No."), tr("Description"), tr("Quantity")}, {3});
    for (const QSqlRecord& row : *rows)
        writeItem(document, {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                             ReportFormat::stored(row.value(2)), ReportFormat::twoDecimals(number(row, 3))});
    return BuiltReport::of(document.finish());
}

BuiltReport ClientReports::expenditure(const QDate& month, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    // Settled accounts' rows are in the archive: both ledgers count.
    QStringList halves;
    QVariantList values;
    for (const char* ledger : {"Journal", "JournalArchive"}) {
        halves << QStringLiteral(
                      "SELECT AccountNumber, Amount FROM %1 WHERE (Description='I' OR Description='RF') "
                      "AND %2")
                      .arg(QLatin1String(ledger), SqlDialect::dateRange(QStringLiteral("MyDate")));
        values << ReportFormat::month(month);
    }
    const auto rows = ReportFormat::rows(
        QStringLiteral("SELECT Clients.Name, Clients.AccountNumber, SUM(Ledger.Amount) FROM Clients, (") +
            halves.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(") Ledger WHERE Ledger.AccountNumber = Clients.AccountNumber "
                           "GROUP BY Clients.AccountNumber, Clients.Name ORDER BY Clients.AccountNumber"),
        values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    writeHead(document, tr("Clients Expenditure Report"),
              {tr("Client"), tr("Account No."), tr("Expenditure")}, {2});
    for (const QSqlRecord& row : *rows) {
        const double amount = number(row, 2);
        if (amount <= 0.0)
            continue;
        writeItem(document, {ReportFormat::stored(row.value(0)), ReportFormat::stored(row.value(1)),
                             ReportFormat::twoDecimals(amount)});
    }
    return BuiltReport::of(document.finish());
}

BuiltReport ClientReports::voids(const QDate& first, const QDate& last, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    const auto rows =
        ReportFormat::rows(QStringLiteral("SELECT MyDate, Who, DocType, Reason, Number FROM Voids WHERE ") +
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
        writeItem(document, {ReportFormat::dayOf(row.value(0)), ReportFormat::stored(row.value(1)),
                             ReportFormat::fixed(kind + QStringLiteral(" # ") +
                                                 QString::number(SqlNumber::toInt(row.value(4)))),
                             ReportFormat::stored(row.value(3))});
    }
    return BuiltReport::of(document.finish());
}

QList<QDate> ClientReports::debtCutOffs(const QDate& today)
{
    const QDate current(today.year(), today.month(), 1);
    return {current.addMonths(-4), current.addMonths(-3), current.addMonths(-2), current};
}

BuiltReport ClientReports::debt(const QDate& today, const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    const auto accounts = ReportFormat::rows(QStringLiteral(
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

    // One statement an account: its receipts, its invoices, and its invoices
    // dated before each cut-off.
    QString sums = QStringLiteral("SELECT SUM(CASE WHEN Description='R' THEN Amount ELSE 0 END), "
                                  "SUM(CASE WHEN Description='I' THEN Amount-Rounding ELSE 0 END)");
    const QList<QDate> cutOffs = debtCutOffs(today);
    for (int age = 0; age < cutOffs.size(); ++age)
        sums +=
            QStringLiteral(", SUM(CASE WHEN Description='I' AND MyDate < ? THEN Amount-Rounding ELSE 0 END)");
    sums += QStringLiteral(" FROM Journal WHERE AccountNumber=?");

    const int total = static_cast<int>(accounts->size());
    for (int index = 0; index < total; ++index) {
        if (!carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QSqlRecord& account = accounts->at(index);
        if (number(account, 1) <= 1.0)
            continue;
        QVariantList values;
        for (const QDate& cutOff : cutOffs)
            values << SqlDialect::rangeStart(cutOff);
        values << account.value(0);
        const auto figures = ReportFormat::rows(sums, values);
        if (!figures)
            return BuiltReport::failed();
        const QSqlRecord row = figures->value(0);
        const double receipts = number(row, 0);
        const double invoices = number(row, 1);
        // Receipts settle the oldest invoices first.
        double aged[4];
        double earlier = 0.0;
        for (int age = 0; age < 4; ++age) {
            const double owed = qMax(0.0, number(row, 2 + age) + receipts);
            aged[age] = owed - earlier;
            earlier += aged[age];
        }
        const double overdue = aged[0] + aged[1] + aged[2] + aged[3];
        QStringList cells{ReportFormat::stored(account.value(2)), ReportFormat::stored(account.value(0)),
                          ReportFormat::stored(account.value(3)), ReportFormat::stored(account.value(4))};
        for (double part : aged)
            cells << ReportFormat::twoDecimals(part);
        cells << ReportFormat::twoDecimals(invoices - overdue + receipts)
              << ReportFormat::twoDecimals(invoices + receipts);
        writeItem(document, cells, overdue > 0.0 ? std::optional<int>(2) : std::nullopt);
    }
    return BuiltReport::of(document.finish());
}
