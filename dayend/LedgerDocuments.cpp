/*
 * Builds the accounts document (cashup1) and the invoices document (cashup2) from the ledger rows
 * the scope selects, together with bills taken back after counting. Each document first reads its
 * row list and the reversals, then reads its per-account or per-invoice figures in grouped
 * statements collected into hashes. Only after all reads succeed does it write the head, an item
 * per row and a tail of totals; any failed read returns nullopt before writing. invoices also adds
 * each row's rounding to the caller's TenderTotals.
 */
#include "dayend/LedgerDocuments.h"

#include "core/base/Globals.h"
#include "core/db/BillReversals.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpDocument.h"
#include "dayend/CashUpScope.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// The ledger codes counted as invoiced, both in the accounts' figures and in the invoices list.
const QString kInvoiceCodes = QStringLiteral("Description IN ('I','RF')");
// Rows with these codes are left out of the account list and of every balance.
const QString kUncounted = QStringLiteral("Description NOT IN ('Q','VR','VI')");

// The figures of every account a document lists, each read in one
// statement for all of them rather than a few statements an account.
struct AccountFigures
{
    double invoiced = 0.0;
    double received = 0.0;
    double balance = 0.0;
};

// Adds each row's figures (account, then `count` sums) to `figures`, a row
// per table the statement unions; false after a reported failure.
bool addGrouped(const QString& text, const QVariantList& values,
                const std::function<void(AccountFigures&, const QSqlRecord&)>& add,
                QHash<int, AccountFigures>* figures)
{
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(text, values);
    if (!rows)
        return false;
    // operator[] starts an unseen account at zero, so an account that comes back once per unioned
    // table accumulates its rows rather than keeping only the last one.
    for (const QSqlRecord& row : *rows)
        add((*figures)[SqlNumber::toInt(row.value(0))], row);
    return true;
}

// The bills Change Invoice took back after a cash up had counted them, in
// the scope, by number: columns AccountNumber, MyDate, Amount,
// InvoiceNumber, Rounding as the ledger rows', then the lines' Cost, the
// prices by tax flags and the two rates. Each is counted back out. A replay
// has none: the ledger row a reversal undoes is no longer there to read.
std::optional<QList<QSqlRecord>> reversals(const CashUpScope& scope)
{
    // Returning an empty list rather than nullopt lets the replay go on with no reversals.
    if (scope.isReplay())
        return QList<QSqlRecord>();
    if (!BillReversals::ensure())
        return std::nullopt;
    // Only a cash up reaches this point, so the ledger condition is the Status test with a single
    // value. Reversals whose Amount is zero are skipped.
    return SqlStatement::rows(
        QStringLiteral("SELECT AccountNumber,MyDate,Amount,InvoiceNumber,Rounding,Cost,Tax1Price,Tax2Price,"
                       "BothPrice,Tax1,Tax2 FROM %1 WHERE %2 AND Amount<>0 ORDER BY InvoiceNumber")
            .arg(QLatin1String(BillReversals::table), scope.ledgerCondition()),
        scope.ledgerValues());
}

std::optional<QHash<int, AccountFigures>> accountFigures(const CashUpScope& scope,
                                                         const QList<QSqlRecord>& reversed)
{
    QHash<int, AccountFigures> figures;
    // The inner arg fills the invoice codes and turns %2 and %3 into literal "%1" and "%2".
    // overLedger can then substitute the table and the ledger condition, giving "... FROM Journal
    // WHERE Status=? ...".
    const bool read = addGrouped(
        scope.overLedger(
            QStringLiteral("SELECT AccountNumber, SUM(CASE WHEN %1 THEN Amount-Rounding ELSE 0 END), "
                           "SUM(CASE WHEN Description='R' THEN Amount-Rounding ELSE 0 END) FROM %2 "
                           "WHERE %3 GROUP BY AccountNumber")
                .arg(kInvoiceCodes, QStringLiteral("%1"), QStringLiteral("%2"))),
        scope.ledgerValuesFor({}),
        [](AccountFigures& account, const QSqlRecord& row) {
            account.invoiced += SqlNumber::toDouble(row.value(1));
            account.received += SqlNumber::toDouble(row.value(2));
        },
        &figures);
    if (!read)
        return std::nullopt;
    // A reversal with Amount 12.50 and Rounding 0.05 lowers its account's invoiced figure by
    // 12.45. It also creates the account's entry if the ledger gave none.
    for (const QSqlRecord& row : reversed)
        figures[SqlNumber::toInt(row.value(0))].invoiced -=
            SqlNumber::toDouble(row.value(2)) - SqlNumber::toDouble(row.value(4));
    // The balance: the whole ledger for the cash up (the till's own
    // balance, interest included); the replay's at the end of its day.
    QString balances;
    QVariantList values;
    // The cash up's balance ignores the scope and reads every Journal row of any status, so
    // `values` stays empty.
    if (!scope.isReplay()) {
        balances = QStringLiteral("SELECT AccountNumber, SUM(Amount-Rounding) FROM Journal WHERE ") +
                   kUncounted + QStringLiteral(" GROUP BY AccountNumber");
    } else {
        QStringList parts;
        for (const QString& table : scope.ledgerTables()) {
            parts << QStringLiteral(
                         "SELECT AccountNumber, SUM(Amount-Rounding) FROM %1 WHERE %2 AND MyDate<? "
                         "GROUP BY AccountNumber")
                         .arg(table, kUncounted);
            // Each unioned part has one MyDate<? placeholder, so one value is added per table, in
            // the same order as the parts.
            values << SqlDialect::rangeEnd(scope.day());
        }
        balances = parts.join(QStringLiteral(" UNION ALL "));
    }
    if (!addGrouped(
            balances, values,
            [](AccountFigures& account, const QSqlRecord& row) {
                account.balance += SqlNumber::toDouble(row.value(1));
            },
            &figures))
        return std::nullopt;
    return figures;
}

// The sums of the lines of every invoice numbered from `first` to `last`,
// current and archived: their cost, and their prices with the first tax
// only (a), the second only (b) and both (ab).
struct LineSums
{
    double cost = 0.0;
    double a = 0.0;
    double b = 0.0;
    double ab = 0.0;
};

std::optional<QHash<int, LineSums>> lineSums(int first, int last)
{
    QStringList parts;
    // A line taxed by neither flag adds only to cost. The two unioned parts take four values:
    // first, last, first, last.
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"})
        parts << QStringLiteral(
                     "SELECT InvoiceNumber, SUM(Cost), SUM(CASE WHEN Tax1='Y' AND Tax2='N' THEN Price "
                     "ELSE 0 END), SUM(CASE WHEN Tax2='Y' AND Tax1='N' THEN Price ELSE 0 END), "
                     "SUM(CASE WHEN Tax1='Y' AND Tax2='Y' THEN Price ELSE 0 END) FROM %1 WHERE "
                     "InvoiceNumber>=? AND InvoiceNumber<=? GROUP BY InvoiceNumber")
                     .arg(QLatin1String(table));
    const std::optional<QList<QSqlRecord>> rows =
        SqlStatement::rows(parts.join(QStringLiteral(" UNION ALL ")), {first, last, first, last});
    if (!rows)
        return std::nullopt;
    QHash<int, LineSums> sums;
    for (const QSqlRecord& row : *rows) {
        // An invoice whose lines sit in both tables gets the two grouped rows added together.
        LineSums& invoice = sums[SqlNumber::toInt(row.value(0))];
        invoice.cost += SqlNumber::toDouble(row.value(1));
        invoice.a += SqlNumber::toDouble(row.value(2));
        invoice.b += SqlNumber::toDouble(row.value(3));
        invoice.ab += SqlNumber::toDouble(row.value(4));
    }
    return sums;
}

// The two tax rates of every invoice numbered from `first` to `last`.
std::optional<QHash<int, std::pair<double, double>>> invoiceRates(int first, int last)
{
    // Rates come only from Invoice. An invoice missing here is later given the rates 0 and 0, and
    // so no tax.
    const std::optional<QList<QSqlRecord>> rows = SqlStatement::rows(
        QStringLiteral("SELECT MyNumber, Tax1, Tax2 FROM Invoice WHERE MyNumber>=? AND MyNumber<=?"),
        {first, last});
    if (!rows)
        return std::nullopt;
    QHash<int, std::pair<double, double>> rates;
    for (const QSqlRecord& row : *rows)
        rates.insert(SqlNumber::toInt(row.value(0)),
                     {SqlNumber::toDouble(row.value(1)), SqlNumber::toDouble(row.value(2))});
    return rates;
}

// One item of the invoices document: a ledger row, or the reversal of a
// bill taken back, with its figures as stored (a reversal's as counted).
struct Listed
{
    // amount and rounding are kept unsigned; the sign of a reversal is applied only when the item
    // is written.
    int account = 0;
    int invoice = 0;
    double amount = 0.0;
    double rounding = 0.0;
    LineSums lines;
    std::pair<double, double> rates;
    bool reversal = false;
};

} // namespace

std::optional<QString> LedgerDocuments::accounts(const CashUpScope& scope)
{
    // DISTINCT combined with UNION drops an account found in both Journal and JournalArchive. The
    // ORDER BY sorts the whole union.
    const std::optional<QList<QSqlRecord>> list = SqlStatement::rows(
        scope.overLedger(QStringLiteral("SELECT DISTINCT AccountNumber FROM %1 WHERE %2 AND ") + kUncounted,
                         true) +
            QStringLiteral(" ORDER BY AccountNumber"),
        scope.ledgerValuesFor({}));
    if (!list)
        return std::nullopt;
    const std::optional<QList<QSqlRecord>> reversed = reversals(scope);
    if (!reversed)
        return std::nullopt;
    QList<int> accounts;
    for (const QSqlRecord& row : *list)
        accounts << SqlNumber::toInt(row.value(0));
    // Accounts that have only reversals are listed too. The sort and unique below leave each
    // account once, in ascending order.
    for (const QSqlRecord& row : *reversed)
        accounts << SqlNumber::toInt(row.value(0));
    std::sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());

    const std::optional<CashUpDocument::Names> names = CashUpDocument::clientNames();
    if (!names)
        return std::nullopt;
    const std::optional<QHash<int, AccountFigures>> figures = accountFigures(scope, *reversed);
    if (!figures)
        return std::nullopt;

    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup1"), false);
    double invoicedTotal = 0.0;
    double receivedTotal = 0.0;
    double balanceTotal = 0.0;
    for (const int account : accounts) {
        const QString client =
            CashUpDocument::nameOf(*names, account, QCoreApplication::translate("Utility", "CASH"));
        // An account without figures reads as zeros through value().
        const AccountFigures figure = figures->value(account);
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("acc"), QString::number(account));
        doc.add(QStringLiteral("client"), CashUpDocument::asWritten(client));
        doc.add(QStringLiteral("invoiced"), CashUpDocument::money(figure.invoiced));
        // Received sums keep their ledger sign and are printed negated, so a sum of -50.00 prints
        // as 50.00. The totals add the unrounded figures.
        doc.add(QStringLiteral("received"), CashUpDocument::money(-figure.received));
        doc.add(QStringLiteral("balance"), CashUpDocument::money(figure.balance));
        doc.close();
        invoicedTotal += figure.invoiced;
        receivedTotal += figure.received;
        balanceTotal += figure.balance;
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
    // Rates are fractions. Inclusive prices take the tax out of the price: a=11 at rate1 0.1 gives
    // 11/1.1*0.1 = 1.00, and ab=12 at 0.1 and 0.1 has net 10, giving 1.00 of each tax.
    if (inclusive) {
        const double net = ab / (1.0 + rate1 + rate2);
        return {a / (1.0 + rate1) * rate1 + net * rate1, b / (1.0 + rate2) * rate2 + net * rate2};
    }
    // Exclusive prices are taxed on top: a=10 and ab=10 at rate1 0.1 give tax1 2.00.
    return {(a + ab) * rate1, (b + ab) * rate2};
}

double LedgerDocuments::margin(double invoiced, double costAndTaxes)
{
    // This avoids a division by zero; otherwise margin(150, 100) gives (1.5 - 1) * 100 = 50.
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
    const std::optional<QList<QSqlRecord>> reversed = reversals(scope);
    if (!reversed)
        return std::nullopt;

    // Column 3 is MyNumber, and the rows are ordered by it, so first and last bound the line and
    // rate reads. Reversals carry their own lines and rates, so their numbers need no place in
    // this range.
    const auto [first, last] = CashUpDocument::numberRange(*rows, 3);
    const std::optional<CashUpDocument::Names> names = CashUpDocument::clientNames();
    const std::optional<QHash<int, LineSums>> sums = lineSums(first, last);
    const std::optional<QHash<int, std::pair<double, double>>> rates = invoiceRates(first, last);
    // All three reads run before any result is tested, so one failure still lets the others
    // execute.
    if (!names || !sums || !rates)
        return std::nullopt;

    // The ledger rows and the reversals in one list by number, a bill's
    // reversal before its posting again.
    QList<Listed> listed;
    for (const QSqlRecord& row : *rows) {
        const int invoice = SqlNumber::toInt(row.value(3));
        // An invoice without lines gets zero sums, and so no cost or tax.
        listed << Listed{SqlNumber::toInt(row.value(0)),
                         invoice,
                         SqlNumber::toDouble(row.value(2)),
                         SqlNumber::toDouble(row.value(4)),
                         sums->value(invoice),
                         rates->value(invoice, {0.0, 0.0}),
                         false};
    }
    for (const QSqlRecord& row : *reversed) {
        // Columns 5 to 8 of a reversal are its Cost and prices by tax flags; columns 9 and 10 are
        // its rates.
        const LineSums lines{SqlNumber::toDouble(row.value(5)), SqlNumber::toDouble(row.value(6)),
                             SqlNumber::toDouble(row.value(7)), SqlNumber::toDouble(row.value(8))};
        listed << Listed{SqlNumber::toInt(row.value(0)),
                         SqlNumber::toInt(row.value(3)),
                         SqlNumber::toDouble(row.value(2)),
                         SqlNumber::toDouble(row.value(4)),
                         lines,
                         {SqlNumber::toDouble(row.value(9)), SqlNumber::toDouble(row.value(10))},
                         true};
    }
    // Rows sort by invoice number, with a reversal ahead of a ledger row of the same number.
    // stable_sort keeps rows with equal keys in the order they were added.
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& one, const Listed& other) {
        return one.invoice != other.invoice ? one.invoice < other.invoice : one.reversal && !other.reversal;
    });

    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup2"), true);
    double invoicedTotal = 0.0;
    double costTotal = 0.0;
    double tax1Total = 0.0;
    double tax2Total = 0.0;
    for (const Listed& row : listed) {
        const int account = row.account;
        const int invoice = row.invoice;
        // A reversal counts its bill out: every figure turned over.
        const double sign = row.reversal ? -1.0 : 1.0;
        const double rounding = sign * row.rounding;
        const QString client = CashUpDocument::nameOf(*names, account, QStringLiteral("CASH"));
        LineSums lines = row.lines;
        lines.cost *= sign;
        Taxes tax =
            taxes(lines.a, lines.b, lines.ab, row.rates.first, row.rates.second, utility->taxInclusive != 0);
        tax.tax1 *= sign;
        tax.tax2 *= sign;
        // A reversal with Amount 20.00 and Rounding 0.02 prints an amount of -19.98.
        const double amount = sign * (row.amount - row.rounding);

        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("number"), QString::number(invoice));
        doc.add(QStringLiteral("acc"), QString::number(account));
        doc.add(QStringLiteral("client"), CashUpDocument::asWritten(client));
        doc.add(QStringLiteral("amount"), CashUpDocument::money(amount));
        doc.add(QStringLiteral("cost"), CashUpDocument::money(lines.cost));
        doc.add(QStringLiteral("tax1"), CashUpDocument::money(tax.tax1));
        doc.add(QStringLiteral("tax2"), CashUpDocument::money(tax.tax2));
        doc.close();

        // The cash up's totals are the sums of the figures printed above.
        const bool asPrinted = !scope.isReplay();
        invoicedTotal += asPrinted ? CashUpDocument::cents(amount) : amount;
        tax1Total += asPrinted ? CashUpDocument::cents(tax.tax1) : tax.tax1;
        tax2Total += asPrinted ? CashUpDocument::cents(tax.tax2) : tax.tax2;
        // Cost is summed unrounded in both cases, unlike the amounts and taxes.
        costTotal += lines.cost;
        // A reversal's rounding is subtracted from the shared rounding total.
        totals.roundingTotal += rounding;
    }
    // For example, invoiced 150 with cost 80 and taxes 20 gives a profit of 50 and a margin of
    // (150/100 - 1) * 100 = 50.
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
