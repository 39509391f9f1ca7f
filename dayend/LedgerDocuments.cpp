#include "dayend/LedgerDocuments.h"

#include "core/base/Globals.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpDocument.h"
#include "dayend/CashUpScope.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <QCoreApplication>

namespace {

const QString kInvoiceCodes = QStringLiteral("Description IN ('I','RF')");
const QString kUncounted = QStringLiteral("Description NOT IN ('Q','VR','VI')");

// The sum of every row a statement returns (one per table it unions); 0
// for none and for NULL; nullopt after a reported failure.
std::optional<double> summed(const QString& text, const QVariantList& values)
{
    SqlStatement statement(text, values);
    if (!statement.exec())
        return std::nullopt;
    double sum = 0.0;
    while (statement.next())
        sum += SqlNumber::toDouble(statement.value(0));
    return sum;
}

// SUM(column) of an invoice's lines, current and archived, where `flags`.
std::optional<double> lineSum(const QString& column, int invoice, const QString& flags = QString())
{
    QStringList parts;
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"})
        parts << QStringLiteral("SELECT SUM(%1) FROM %2 WHERE InvoiceNumber=?%3")
                     .arg(column, QLatin1String(table),
                          flags.isEmpty() ? QString() : QStringLiteral(" AND ") + flags);
    return summed(parts.join(QStringLiteral(" UNION ALL ")), {invoice, invoice});
}

std::optional<double> balance(const CashUpScope& scope, int account)
{
    if (!scope.isReplay())
        return Ledger::balance(account, true);
    // The balance at the end of the day, from the ledger and its archive.
    QStringList parts;
    for (const QString& table : scope.ledgerTables())
        parts << QStringLiteral(
                     "SELECT SUM(Amount-Rounding) FROM %1 WHERE AccountNumber=? AND %2 AND MyDate<?")
                     .arg(table, kUncounted);
    const QString end = SqlDialect::rangeEnd(scope.day());
    return summed(parts.join(QStringLiteral(" UNION ALL ")), {account, end, account, end});
}

} // namespace

std::optional<QString> LedgerDocuments::accounts(const CashUpScope& scope)
{
    const std::optional<QList<QSqlRecord>> list = SqlStatement::rows(
        scope.overLedger(QStringLiteral("SELECT DISTINCT AccountNumber FROM %1 WHERE %2 AND ") + kUncounted,
                         true) +
            QStringLiteral(" ORDER BY AccountNumber"),
        scope.ledgerValuesFor({}));
    if (!list)
        return std::nullopt;
    QList<int> accounts;
    for (const QSqlRecord& row : *list)
        accounts << SqlNumber::toInt(row.value(0));

    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup1"), false);
    const QString sumOf =
        QStringLiteral("SELECT SUM(Amount-Rounding) FROM %1 WHERE AccountNumber=? AND %2 AND ");
    double invoicedTotal = 0.0;
    double receivedTotal = 0.0;
    double balanceTotal = 0.0;
    for (const int account : accounts) {
        const std::optional<QString> client =
            CashUpDocument::clientName(account, QCoreApplication::translate("Utility", "CASH"));
        if (!client)
            continue;
        const std::optional<double> invoiced =
            summed(scope.overLedger(sumOf + kInvoiceCodes), scope.ledgerValuesFor({account}));
        if (!invoiced)
            continue;
        const std::optional<double> receipts = summed(
            scope.overLedger(sumOf + QStringLiteral("Description='R'")), scope.ledgerValuesFor({account}));
        if (!receipts)
            continue;
        const std::optional<double> owed = balance(scope, account);
        if (!owed)
            continue;
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("acc"), QString::number(account));
        doc.add(QStringLiteral("client"), CashUpDocument::asWritten(*client));
        doc.add(QStringLiteral("invoiced"), CashUpDocument::money(*invoiced));
        doc.add(QStringLiteral("received"), CashUpDocument::money(-*receipts));
        doc.add(QStringLiteral("balance"), CashUpDocument::money(*owed));
        doc.close();
        invoicedTotal += *invoiced;
        receivedTotal += *receipts;
        balanceTotal += *owed;
    }
    doc.open(QStringLiteral("tail"));
    doc.add(QStringLiteral("invoiced"), CashUpDocument::money(invoicedTotal));
    doc.add(QStringLiteral("received"), CashUpDocument::money(-receivedTotal));
    doc.add(QStringLiteral("balance"), CashUpDocument::money(balanceTotal));
    doc.close();
    return doc.finish();
}

LedgerDocuments::Taxes LedgerDocuments::taxes(double a, double b, double ab, double rate1, double rate2,
                                              bool inclusive)
{
    if (inclusive) {
        const double net = ab / (1.0 + rate1 + rate2);
        return {a / (1.0 + rate1) * rate1 + net * rate1, b / (1.0 + rate2) * rate2 + net * rate2};
    }
    return {(a + ab) * rate1, (b + ab) * rate2};
}

double LedgerDocuments::margin(double invoiced, double costAndTaxes)
{
    if (costAndTaxes == 0.0)
        return 0.0;
    return (invoiced / costAndTaxes - 1.0) * 100.0;
}

std::optional<QString> LedgerDocuments::invoices(const CashUpScope& scope, TenderTotals& totals)
{
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(
        scope.overLedger(QStringLiteral("SELECT AccountNumber,MyDate,Amount,MyNumber,Rounding FROM %1 "
                                        "WHERE %2 AND ") +
                         kInvoiceCodes + QStringLiteral(" AND Amount<>0")) +
            QStringLiteral(" ORDER BY MyNumber"),
        scope.ledgerValuesFor({}));
    if (!rows)
        return std::nullopt;

    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup2"), true);
    double invoicedTotal = 0.0;
    double costTotal = 0.0;
    double tax1Total = 0.0;
    double tax2Total = 0.0;
    for (const QSqlRecord& row : *rows) {
        const int account = SqlNumber::toInt(row.value(0));
        const int invoice = SqlNumber::toInt(row.value(3));
        const double rounding = SqlNumber::toDouble(row.value(4));
        const std::optional<QString> client = CashUpDocument::clientName(account, QStringLiteral("CASH"));
        if (!client)
            continue;
        const std::optional<double> cost = lineSum(QStringLiteral("Cost"), invoice);
        const std::optional<double> a =
            lineSum(QStringLiteral("Price"), invoice, QStringLiteral("Tax1='Y' AND Tax2='N'"));
        const std::optional<double> b =
            lineSum(QStringLiteral("Price"), invoice, QStringLiteral("Tax2='Y' AND Tax1='N'"));
        const std::optional<double> ab =
            lineSum(QStringLiteral("Price"), invoice, QStringLiteral("Tax1='Y' AND Tax2='Y'"));
        if (!cost || !a || !b || !ab)
            return std::nullopt;
        const std::optional<QSqlRecord> rates =
            SqlStatement::row(QStringLiteral("SELECT Tax1, Tax2 FROM Invoice WHERE MyNumber=?"), {invoice});
        if (!rates)
            return std::nullopt;
        const double rate1 = rates->isEmpty() ? 0.0 : SqlNumber::toDouble(rates->value(0));
        const double rate2 = rates->isEmpty() ? 0.0 : SqlNumber::toDouble(rates->value(1));
        const Taxes tax = taxes(*a, *b, *ab, rate1, rate2, utility->taxInclusive != 0);
        const double amount = SqlNumber::toDouble(row.value(2)) - rounding;

        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("number"), QString::number(invoice));
        doc.add(QStringLiteral("acc"), QString::number(account));
        doc.add(QStringLiteral("client"), CashUpDocument::asWritten(*client));
        doc.add(QStringLiteral("amount"), CashUpDocument::money(amount));
        doc.add(QStringLiteral("cost"), CashUpDocument::money(*cost));
        doc.add(QStringLiteral("tax1"), CashUpDocument::money(tax.tax1));
        doc.add(QStringLiteral("tax2"), CashUpDocument::money(tax.tax2));
        doc.close();

        // The cash up's totals are the sums of the figures printed above.
        const bool asPrinted = !scope.isReplay();
        invoicedTotal += asPrinted ? CashUpDocument::cents(amount) : amount;
        tax1Total += asPrinted ? CashUpDocument::cents(tax.tax1) : tax.tax1;
        tax2Total += asPrinted ? CashUpDocument::cents(tax.tax2) : tax.tax2;
        costTotal += *cost;
        totals.roundingTotal += rounding;
    }
    const double costAndTaxes = costTotal + tax1Total + tax2Total;
    doc.open(QStringLiteral("tail"));
    doc.add(QStringLiteral("invoiced"), CashUpDocument::money(invoicedTotal));
    doc.add(QStringLiteral("cost"), CashUpDocument::money(costTotal));
    doc.add(QStringLiteral("profit"), CashUpDocument::money(invoicedTotal - costAndTaxes));
    doc.add(QStringLiteral("margin"), CashUpDocument::money(margin(invoicedTotal, costAndTaxes)));
    doc.add(QStringLiteral("tax1"), CashUpDocument::money(tax1Total));
    doc.add(QStringLiteral("tax2"), CashUpDocument::money(tax2Total));
    doc.close();
    return doc.finish();
}
