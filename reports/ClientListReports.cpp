/*
 * Turns database reads into list documents: every client with contact details and addresses, the
 * unpaid invoices of accounts whose balance is above 1.0, the outstanding returns shaded by
 * invoice, and the open orders. Each report reads through SqlStatement::rows and returns Failed
 * when a read gives no result. It asks the progress callback whether to go on, then writes a head
 * of column titles and one item per row with DocumentWriter and ReportFormat. The two reports that
 * walk accounts or returns read their detail rows in one further statement and look them up in a
 * hash by number.
 */
#include "reports/ClientListReports.h"

#include "core/db/SqlDate.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return ReportFormat::salesText(text);
}

// Opens the head with one column per title and adds the titles; the head is closed here, before
// any item is written. Passing sorting false adds a sorting element set to false; returnables
// passes it, its rows being shaded in invoice groups laid out in written order.
void writeHead(DocumentWriter& document, const QString& title, const QStringList& titles, bool sorting = true)
{
    ReportFormat::openHead(document, title, static_cast<int>(titles.size()), QStringLiteral("disabled"));
    ReportFormat::addColumns(document, titles);
    if (!sorting)
        document.add(QStringLiteral("sorting"), QStringLiteral("false"));
    document.close();
}

// An address as stored (its line breaks escaped as "\n") on its lines.
QString address(const QVariant& stored)
{
    // Matches a backslash followed by n or N, so an address stored with a literal backslash-n
    // between its lines comes out on separate lines; static so the pattern is built once.
    static const QRegularExpression escapedBreak(QStringLiteral("\\\\[nN]"));
    QString text = stored.toString();
    text.replace(escapedBreak, QStringLiteral("\n"));
    return ReportFormat::stored(text);
}

QString integer(const QVariant& stored)
{
    return QString::number(SqlNumber::toInt(stored));
}

} // namespace

BuiltReport ClientListReports::allClients(const ReportProgress& progress)
{
    // One check before the single read, given 0 of 0 since no row count is known yet; a Cancel
    // here skips the query.
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    const auto rows = SqlStatement::rows(QStringLiteral(
        "SELECT Name, AccountNumber, IDno, Phone, Fax, Cell, ShippingAddr, PostalAddr FROM Clients "
        "ORDER BY AccountNumber"));
    // An empty client table still gives a document holding just the head, unlike the reports that
    // return NothingFound.
    if (!rows)
        return BuiltReport::failed();
    DocumentWriter document;
    writeHead(document, tr("All Clients"),
              {tr("Client"), tr("Acc. #"), tr("Identity No."), tr("Telephone"), tr("Fax"), tr("Mobile"),
               tr("Shipping Address"), tr("Postal Address")});
    for (const QSqlRecord& row : *rows) {
        QStringList cells;
        // Columns 0 to 5, Name through Cell, go out as stored; the two addresses at 6 and 7 get
        // their line breaks restored.
        for (int column = 0; column < 6; ++column)
            cells << ReportFormat::stored(row.value(column));
        cells << address(row.value(6)) << address(row.value(7));
        ReportFormat::addItem(document, cells);
    }
    return BuiltReport::of(document.finish());
}

BuiltReport ClientListReports::outstandingInvoices(const ReportProgress& progress)
{
    // Balance of each account that has journal rows and a client row (inner join): Amount less
    // Rounding, leaving out descriptions Q, RF, VI and VR.
    const auto accounts = SqlStatement::rows(QStringLiteral(
        "SELECT Clients.AccountNumber, SUM(Journal.Amount-Journal.Rounding), Clients.Name, Clients.Phone, "
        "Clients.Cell FROM Journal, Clients WHERE Journal.AccountNumber=Clients.AccountNumber "
        "AND Journal.Description <> 'Q' AND Journal.Description <> 'RF' AND Journal.Description <> 'VI' "
        "AND Journal.Description <> 'VR' GROUP BY Clients.AccountNumber, Clients.Name, Clients.Phone, "
        "Clients.Cell "
        "ORDER BY Clients.AccountNumber"));
    if (!accounts)
        return BuiltReport::failed();
    DocumentWriter document;
    writeHead(
        document, tr("Outstanding Invoice Report"),
        {tr("Client"), tr("Account No."), tr("Phone No."), tr("Cell No."), tr("Invoice #"), tr("Amount")});
    // Every unpaid invoice in one statement, by account (a statement an
    // account read the ledger once for each).
    const auto unpaid = SqlStatement::rows(QStringLiteral(
        "SELECT AccountNumber, MyNumber, Amount-Rounding FROM Journal WHERE Description='I' AND "
        "CrossRef=0 ORDER BY AccountNumber, MyNumber"));
    if (!unpaid)
        return BuiltReport::failed();
    // Account number to its unpaid invoices; append keeps the statement's MyNumber order within
    // each account.
    QHash<int, QList<QSqlRecord>> invoicesOf;
    for (const QSqlRecord& invoice : *unpaid)
        invoicesOf[SqlNumber::toInt(invoice.value(0))].append(invoice);
    bool found = false;
    const int total = static_cast<int>(accounts->size());
    for (int index = 0; index < total; ++index) {
        if (!carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QSqlRecord& account = accounts->at(index);
        // Only balances above 1.0 are listed: a balance of 0.80 is skipped even with an unpaid
        // invoice, while one of 250.00 lists each of its invoices with CrossRef 0.
        if (SqlNumber::toDouble(account.value(1)) <= 1.0)
            continue;
        // value() gives an empty list for an account without unpaid invoices, so that account adds
        // no row.
        const QList<QSqlRecord> invoices = invoicesOf.value(SqlNumber::toInt(account.value(0)));
        for (const QSqlRecord& invoice : invoices) {
            // Set only when a row is written, so accounts in debt without unpaid invoices still
            // end in NothingFound.
            found = true;
            ReportFormat::addItem(
                document,
                {ReportFormat::stored(account.value(2)), ReportFormat::stored(account.value(0)),
                 ReportFormat::stored(account.value(3)), ReportFormat::stored(account.value(4)),
                 integer(invoice.value(1)), ReportFormat::money(SqlNumber::toDouble(invoice.value(2)))});
        }
    }
    if (!found)
        return BuiltReport::nothingFound();
    return BuiltReport::of(document.finish());
}

namespace {

// The quantity and description of every outstanding returned line, open
// or archived by the cash up (the open one where a line is in both), by the
// line's number.
std::optional<QHash<int, QSqlRecord>> returnedLines()
{
    QHash<int, QSqlRecord> lines;
    // The open table is read first and a number already held is not replaced, so where a line
    // number is in both tables the open row is kept.
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
        const auto rows = SqlStatement::rows(
            QStringLiteral(
                "SELECT Returns.InvoiceItemNumber, %1.Quantity, %1.Description FROM Returns, %1 WHERE "
                "Returns.Status='O' AND %1.MyNumber=Returns.InvoiceItemNumber")
                .arg(QLatin1String(table)));
        if (!rows)
            return std::nullopt;
        for (const QSqlRecord& row : *rows) {
            const int number = SqlNumber::toInt(row.value(0));
            if (!lines.contains(number))
                lines.insert(number, row);
        }
    }
    return lines;
}

} // namespace

// Returns are inner-joined to Invoice, so a return whose invoice row is gone is not read; Clients
// is left-joined, leaving column 4 null when the client row is missing, and the loop skips such
// rows.
BuiltReport ClientListReports::returnables(const ReportProgress& progress)
{
    // The returns of one invoice stand together. Their clients and lines
    // are read with them, not a statement a return.
    const auto returns = SqlStatement::rows(QStringLiteral(
        "SELECT Returns.InvoiceNumber, Returns.DateDone, Returns.InvoiceItemNumber, Invoice.AccountNumber, "
        "Clients.AccountNumber, Clients.Name, Clients.Phone, Clients.Cell FROM Returns JOIN Invoice ON "
        "Returns.InvoiceNumber=Invoice.MyNumber LEFT JOIN Clients ON "
        "Clients.AccountNumber=Invoice.AccountNumber "
        "WHERE Returns.Status='O' ORDER BY Returns.InvoiceNumber, Returns.id"));
    if (!returns)
        return BuiltReport::failed();
    const auto lines = returnedLines();
    if (!lines)
        return BuiltReport::failed();
    DocumentWriter document;
    writeHead(document, tr("Outstanding Returns Report"),
              {tr("Date"), tr("Client"), tr("Account No."), tr("Phone No."), tr("Cell No."), tr("Invoice #"),
               tr("Description")},
              false);

    // shaded flips whenever the invoice number changes: rows for invoices 10, 10, 11 get visual 0,
    // 0 and 1. invoiceShown starts at 0, so the first invoice sets shaded to true.
    bool shaded = false;
    int invoiceShown = 0;
    const int total = static_cast<int>(returns->size());
    for (int index = 0; index < total; ++index) {
        if (!carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QSqlRecord& row = returns->at(index);
        const int invoice = SqlNumber::toInt(row.value(0));
        // The flip comes before the client check, so an invoice whose rows are all skipped still
        // takes its turn in the alternation.
        if (invoice != invoiceShown) {
            invoiceShown = invoice;
            shaded = !shaded;
        }
        if (row.isNull(4))
            continue; // no client row
        // Written by hand rather than through ReportFormat::addItem, so the item can carry the
        // visual element ahead of its colN cells.
        document.open(QStringLiteral("item"));
        document.add(QStringLiteral("visual"), shaded ? QStringLiteral("0") : QStringLiteral("1"));
        QStringList cells{
            ReportFormat::dayOf(row.value(1)),  ReportFormat::stored(row.value(5)), integer(row.value(3)),
            ReportFormat::stored(row.value(6)), ReportFormat::stored(row.value(7)), integer(row.value(0))};
        // When the returned line is in neither table the row keeps six cells and no Description;
        // otherwise the seventh cell is the line's quantity to two decimals, a space, then its
        // description.
        const auto line = lines->constFind(SqlNumber::toInt(row.value(2)));
        if (line != lines->constEnd())
            cells << ReportFormat::twoDecimals(SqlNumber::toDouble(line->value(1))) + QLatin1Char(' ') +
                         ReportFormat::stored(line->value(2));
        for (int column = 0; column < cells.size(); ++column)
            document.add(QStringLiteral("col%1").arg(column), cells.at(column));
        document.close();
    }
    return BuiltReport::of(document.finish());
}

BuiltReport ClientListReports::pendingOrders(const ReportProgress& progress)
{
    if (!carryOn(progress, 0, 0))
        return BuiltReport::cancelled();
    // Invoices with status P, by number; Clients is left-joined, so an order with no client row is
    // still listed, its Table cell (the client name) empty.
    const auto orders = SqlStatement::rows(QStringLiteral(
        "SELECT Invoice.MyNumber, Clients.Name, Invoice.MyDate, Invoice.Waiter FROM Invoice "
        "LEFT JOIN Clients ON Clients.AccountNumber = Invoice.AccountNumber WHERE Invoice.Status='P' "
        "ORDER BY Invoice.MyNumber"));
    if (!orders)
        return BuiltReport::failed();
    // Checked before any writing, so an empty result gives NothingFound instead of a head-only
    // document.
    if (orders->isEmpty())
        return BuiltReport::nothingFound();
    DocumentWriter document;
    writeHead(document, tr("Pending Order Report"),
              {tr("Invoice No."), tr("Table"), tr("Time"), tr("Waiter")});
    for (const QSqlRecord& order : *orders)
        ReportFormat::addItem(document,
                              {ReportFormat::stored(order.value(0)), ReportFormat::stored(order.value(1)),
                               SqlDate::toDateTime(order.value(2)).toString(QStringLiteral("hh:mm")),
                               ReportFormat::stored(order.value(3))});
    return BuiltReport::of(document.finish());
}
