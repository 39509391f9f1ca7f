/*
 * Reads one waiter's day from the database and writes the four waiter documents, plus the lookups
 * the cash up makes before them. Every query takes the day's range bounds as its first two
 * parameters (dayAnd) and compares the waiter name exactly (waiterIs). The documents read Journal
 * together with JournalArchive through kLedger, while unpaidInvoices reads Journal alone. build()
 * runs all three of its queries before writing anything, so any failed statement yields nullopt
 * and no documents. Receipt tender columns are folded into ReceiptFigures, which feeds both the
 * summary and the others document.
 */
#include "dayend/WaiterDocuments.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpDocument.h"
#include "documents/DocumentWriter.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// The ledger and its archive as one table.
const QString kLedger = QStringLiteral(
    "(SELECT AccountNumber,MyDate,Description,MyNumber,Amount,CrossRef FROM Journal UNION ALL "
    "SELECT AccountNumber,MyDate,Description,MyNumber,Amount,CrossRef FROM JournalArchive) AS ledger");

QVariantList dayAnd(const QDate& day, const QVariantList& more)
{
    // The range bounds come first because every query here puts the day condition before its other
    // placeholders; `more` follows in the order those appear.
    return QVariantList{SqlDialect::rangeStart(day), SqlDialect::rangeEnd(day)} + more;
}

QString dayOf(const QString& column)
{
    // The day condition on `column`, bound by dayAnd's range start and end.
    return SqlDialect::dateRange(column);
}

// A waiter's rows are those under the name exactly as the orders stored it,
// on every engine alike.
QString waiterIs(const QString& column)
{
    return SqlDialect::fromDatabase().equalsExactly(column);
}

// The receipt's tenders as a waiter's cash up counts them: cash taken (a
// positive cash amount), the other tenders, and its tip, on cash when the
// cash amount is 0 or more, else on the other tenders.
struct ReceiptFigures
{
    double cash = 0.0;
    double other = 0.0;
    double cashTip = 0.0;
    double otherTip = 0.0;

    // From the columns CashAmount, ChequeAmount, CardAmount, EFTAmount,
    // CouponAmount, BadDebtAmount, TipAmount at `first`.
    static ReceiptFigures of(const QSqlRecord& row, int first)
    {
        // Example: cash 40, card 60 and tip 10 give cash 40, other 60, cashTip 10. With cash -5,
        // cash counts as 0, the -5 goes nowhere, and the tip lands on otherTip. A cash amount of
        // exactly 0 still puts the tip on cash.
        ReceiptFigures figures;
        const double cash = SqlNumber::toDouble(row.value(first));
        figures.cash = cash > 0 ? cash : 0.0;
        // Offsets first+1 to first+5 are the five non-cash tenders; first+6 is the tip.
        for (int i = 1; i <= 5; ++i)
            figures.other += SqlNumber::toDouble(row.value(first + i));
        const double tip = SqlNumber::toDouble(row.value(first + 6));
        (cash >= 0 ? figures.cashTip : figures.otherTip) = tip;
        return figures;
    }
    // Adds field by field, so a sum keeps each receipt's split of its tip between cash and other
    // tenders.
    void add(const ReceiptFigures& more)
    {
        cash += more.cash;
        other += more.other;
        cashTip += more.cashTip;
        otherTip += more.otherTip;
    }
};

void writeHead(DocumentWriter& doc, const QString& type, const QDate& day, const QString& waiter,
               const QDate& today)
{
    // The "Mail" printer value sends these documents to DocPrint's Mail role, and "nocancel" makes
    // DocPrint disable pushButton4. The day goes in summary and `today` in date, while printtime
    // and printdate take the current clock in formats the translation can change.
    doc.open(QStringLiteral("head"));
    doc.add(QStringLiteral("type"), type);
    doc.add(QStringLiteral("printer"), QStringLiteral("Mail"));
    doc.add(QStringLiteral("summary"), CashUpDocument::quoted(day.toString(Qt::TextDate)));
    doc.add(QStringLiteral("date"), today.toString(Qt::TextDate));
    doc.add(QStringLiteral("auto"), QStringLiteral("nocancel"));
    doc.add(QStringLiteral("waiter"), CashUpDocument::asWritten(waiter));
    const QDateTime now = QDateTime::currentDateTime();
    doc.add(QStringLiteral("printtime"),
            CashUpDocument::quoted(now.toString(QCoreApplication::translate("Utility", "hh:mm:ss"))));
    doc.add(QStringLiteral("printdate"),
            CashUpDocument::quoted(now.toString(QCoreApplication::translate("Utility", "yyyy-MM-dd"))));
    doc.close();
}

void writeTotal(DocumentWriter& doc, double total)
{
    doc.open(QStringLiteral("tail"));
    doc.add(QStringLiteral("total"), CashUpDocument::money(total));
    doc.close();
}

} // namespace

std::optional<QStringList> WaiterDocuments::waitersOf(const QDate& day)
{
    // Sorted by name in the query. The loop keeps the first occurrence of each exact string, so
    // the list stays sorted with no repeats. A day without invoices gives an empty list, not
    // nullopt.
    const std::optional<QList<QSqlRecord>> rows =
        SqlStatement::rows(QStringLiteral("SELECT Waiter FROM Invoice WHERE ") +
                               dayOf(QStringLiteral("MyDate")) + QStringLiteral(" ORDER BY Waiter"),
                           dayAnd(day, {}));
    if (!rows)
        return std::nullopt;
    // Told apart here: MariaDB's DISTINCT takes names that differ only in
    // case or accents for one, and each is a waiter of its own.
    QStringList names;
    for (const QSqlRecord& row : *rows) {
        const QString name = row.value(0).toString();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

std::optional<int> WaiterDocuments::openOrders(const QDate& day, const QString& waiter)
{
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(
        QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE ") + dayOf(QStringLiteral("MyDate")) +
            QStringLiteral(" AND Status='P' AND ") + waiterIs(QStringLiteral("Waiter")),
        dayAnd(day, {waiter}));
    if (!rows)
        return std::nullopt;
    // COUNT(*) gives one row; an empty result is still read as zero. Only invoices with Status 'P'
    // count as open.
    return rows->isEmpty() ? 0 : SqlNumber::toInt(rows->first().value(0));
}

std::optional<QList<WaiterDocuments::Unpaid>> WaiterDocuments::unpaidInvoices(const QDate& day,
                                                                              const QString& waiter)
{
    // Reads Journal only, not the archive. CrossRef 0 marks an invoice that no receipt points at,
    // which is what makes it unpaid here. The waiter is bound after the day's range.
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(
        QStringLiteral(
            "SELECT Clients.Name, Journal.MyNumber, Journal.Amount FROM Journal, Clients, Invoice WHERE ") +
            dayOf(QStringLiteral("Journal.MyDate")) +
            QStringLiteral(" AND Journal.AccountNumber=Clients.AccountNumber AND Journal.Description='I' AND "
                           "Invoice.MyNumber=Journal.MyNumber AND Journal.CrossRef=0 AND ") +
            waiterIs(QStringLiteral("Invoice.Waiter")) + QStringLiteral(" ORDER BY Journal.MyNumber"),
        dayAnd(day, {waiter}));
    if (!rows)
        return std::nullopt;
    QList<Unpaid> unpaid;
    // The query's columns are name, number, amount, while Unpaid takes number, client, amount;
    // hence the index order.
    for (const QSqlRecord& row : *rows)
        unpaid.append(
            {SqlNumber::toInt(row.value(1)), row.value(0).toString(), SqlNumber::toDouble(row.value(2))});
    return unpaid;
}

std::optional<WaiterDocuments::Documents> WaiterDocuments::build(const QDate& day, const QString& waiter,
                                                                 const QDate& today)
{
    const QString ledgerDay = dayOf(QStringLiteral("ledger.MyDate"));
    // Invoices come from the ledger and its archive, joined to Invoice by number to learn their
    // waiter.
    const std::optional<QList<QSqlRecord>> invoiced = SqlStatement::rows(
        QStringLiteral("SELECT Clients.Name, ledger.MyNumber, ledger.Amount FROM ") + kLedger +
            QStringLiteral(", Clients, Invoice WHERE ") + ledgerDay +
            QStringLiteral(" AND ledger.AccountNumber=Clients.AccountNumber AND ledger.Description='I' AND "
                           "Invoice.MyNumber=ledger.MyNumber AND ") +
            waiterIs(QStringLiteral("Invoice.Waiter")) + QStringLiteral(" ORDER BY ledger.MyNumber"),
        dayAnd(day, {waiter}));
    if (!invoiced)
        return std::nullopt;
    // This column order fixes ReceiptFigures::of's offsets: cash, then the five other tenders,
    // then the tip.
    const QString tenders = QStringLiteral("Receipt.CashAmount,Receipt.ChequeAmount,Receipt.CardAmount,"
                                           "Receipt.EFTAmount,Receipt.CouponAmount,Receipt.BadDebtAmount,"
                                           "Receipt.TipAmount");
    // Receipts the waiter took, joined by number to Receipt, which carries the waiter and the
    // tenders. Here the tender columns start at index 3.
    const std::optional<QList<QSqlRecord>> received = SqlStatement::rows(
        QStringLiteral("SELECT Clients.Name, ledger.MyNumber, ledger.Amount, ") + tenders +
            QStringLiteral(" FROM ") + kLedger + QStringLiteral(", Clients, Receipt WHERE ") + ledgerDay +
            QStringLiteral(" AND ledger.AccountNumber=Clients.AccountNumber AND ledger.Description='R' AND "
                           "Receipt.MyNumber=ledger.MyNumber AND ") +
            waiterIs(QStringLiteral("Receipt.Waiter")) + QStringLiteral(" ORDER BY ledger.MyNumber"),
        dayAnd(day, {waiter}));
    if (!received)
        return std::nullopt;
    // A receipt of someone else that paid several of the waiter's invoices
    // is one row, with the sum of those invoices.
    const std::optional<QList<QSqlRecord>> byOthers = SqlStatement::rows(
        QStringLiteral("SELECT Receipt.MyNumber, Receipt.Waiter, MIN(Clients.Name), SUM(ledger.Amount), ") +
            tenders + QStringLiteral(" FROM Receipt, ") + kLedger +
            QStringLiteral(", Invoice, Clients WHERE ") + ledgerDay +
            QStringLiteral(
                " AND Clients.AccountNumber=Invoice.AccountNumber AND ledger.CrossRef=Receipt.MyNumber AND "
                "ledger.Description='I' AND ledger.MyNumber=Invoice.MyNumber AND "
                "NOT (") +
            waiterIs(QStringLiteral("Receipt.Waiter")) + QStringLiteral(") AND ") +
            waiterIs(QStringLiteral("Invoice.Waiter")) +
            QStringLiteral(" GROUP BY Receipt.MyNumber, Receipt.Waiter, ") + tenders +
            QStringLiteral(" ORDER BY Receipt.MyNumber"),
        dayAnd(day, {waiter, waiter}));
    // The query above ties invoices to the receipt that paid them through the invoice row's
    // CrossRef. The waiter is bound twice: once for the receipt's waiter being someone else, once
    // for the invoice's waiter being this one. The tender columns are grouped on so they can be
    // selected beside the aggregates, and they start at index 4.
    if (!byOthers)
        return std::nullopt;

    // Both the invoice query and the receipt query start with name, then number, so one item
    // writer serves both.
    const auto money = [](double value) { return CashUpDocument::money(value); };
    // An item of an invoice or receipt: its number and client from `row`
    // (name, number, ...) and `amount`.
    const auto writeNumbered = [&money](DocumentWriter& doc, const QSqlRecord& row, double amount) {
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("no"), QString::number(SqlNumber::toInt(row.value(1))));
        doc.add(QStringLiteral("client"), CashUpDocument::asWritten(row.value(0).toString()));
        doc.add(QStringLiteral("amount"), money(amount));
        doc.close();
    };
    Documents documents;

    DocumentWriter invoices;
    writeHead(invoices, QStringLiteral("waiter1"), day, waiter, today);
    double totalInvoiced = 0.0;
    for (const QSqlRecord& row : *invoiced) {
        // Invoice amounts are totalled as stored.
        const double amount = SqlNumber::toDouble(row.value(2));
        totalInvoiced += amount;
        writeNumbered(invoices, row, amount);
    }
    writeTotal(invoices, totalInvoiced);
    documents.invoices = invoices.finish();

    DocumentWriter receipts;
    writeHead(receipts, QStringLiteral("waiter2"), day, waiter, today);
    double totalReceived = 0.0;
    ReceiptFigures taken;
    for (const QSqlRecord& row : *received) {
        const double amount = -SqlNumber::toDouble(row.value(2)); // receipts are kept negative
        totalReceived += amount;
        // Each receipt's tenders are folded into one running set of figures for the summary.
        taken.add(ReceiptFigures::of(row, 3));
        writeNumbered(receipts, row, amount);
    }
    writeTotal(receipts, totalReceived);
    documents.receipts = receipts.finish();

    DocumentWriter summary;
    writeHead(summary, QStringLiteral("waiter3"), day, waiter, today);
    // Example: cashTip 20 and otherTip 10 make tips 30.
    const double tips = taken.cashTip + taken.otherTip;
    summary.open(QStringLiteral("item"));
    summary.add(QStringLiteral("cash"), money(taken.cash));
    summary.add(QStringLiteral("other"), money(taken.other));
    summary.add(QStringLiteral("cashtip"), money(taken.cashTip));
    summary.add(QStringLiteral("othertip"), money(taken.otherTip));
    // The cash owed is the cash taken less the tips paid on other tenders: 200 cash and 15 such
    // tips give 185.
    summary.add(QStringLiteral("due"), money(taken.cash - taken.otherTip));
    summary.add(QStringLiteral("totaltips"), money(tips));
    summary.add(QStringLiteral("totalinv"), money(totalInvoiced));
    summary.add(QStringLiteral("totalrec"), money(totalReceived));
    // Tips as a percentage of receipts: 30 in tips on 600 received prints 5. With no receipts it
    // prints 0 rather than dividing by zero.
    summary.add(QStringLiteral("performance"),
                money(totalReceived == 0.0 ? 0.0 : tips * 100.0 / totalReceived));
    // The counts are ledger rows, one per invoice or receipt listed.
    summary.add(QStringLiteral("numinv"), QString::number(invoiced->size()));
    summary.add(QStringLiteral("numrec"), QString::number(received->size()));
    summary.close();
    // The tail total is the same received total the receipts document ends with.
    writeTotal(summary, totalReceived);
    documents.summary = summary.finish();

    DocumentWriter others;
    writeHead(others, QStringLiteral("waiter4"), day, waiter, today);
    ReceiptFigures otherTotals;
    for (const QSqlRecord& row : *byOthers) {
        // One grouped row per receipt, so a receipt that paid several of the waiter's invoices
        // counts its tenders and tip once.
        const ReceiptFigures figures = ReceiptFigures::of(row, 4);
        otherTotals.add(figures);
        others.open(QStringLiteral("item"));
        others.add(QStringLiteral("no"), QString::number(SqlNumber::toInt(row.value(0))));
        others.add(QStringLiteral("client"), CashUpDocument::asWritten(row.value(2).toString()));
        // The amount is the summed invoice amounts of the group, not the receipt's own ledger
        // amount.
        others.add(QStringLiteral("amount"), money(SqlNumber::toDouble(row.value(3))));
        others.add(QStringLiteral("waiter"), CashUpDocument::asWritten(row.value(1).toString()));
        others.add(QStringLiteral("cash"), money(figures.cash));
        others.add(QStringLiteral("cashtip"), money(figures.cashTip));
        others.add(QStringLiteral("other"), money(figures.other));
        others.add(QStringLiteral("othertip"), money(figures.otherTip));
        others.close();
    }
    others.open(QStringLiteral("tail"));
    others.add(QStringLiteral("cash"), money(otherTotals.cash));
    others.add(QStringLiteral("other"), money(otherTotals.other));
    others.add(QStringLiteral("cashtip"), money(otherTotals.cashTip));
    others.add(QStringLiteral("othertip"), money(otherTotals.otherTip));
    // Same owed-cash rule as the summary, applied to the receipts other staff took.
    others.add(QStringLiteral("due"), money(otherTotals.cash - otherTotals.otherTip));
    others.add(QStringLiteral("totaltips"), money(otherTotals.cashTip + otherTotals.otherTip));
    others.close();
    documents.others = others.finish();
    return documents;
}
