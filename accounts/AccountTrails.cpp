/*
 * Builds and shows an account's journal and audit trails. journalTrail reads the client and the
 * ledger rows, turns them into a document with journalDocument and runs it through the shared
 * DocPrint. auditTrail first takes the scratch table through ScratchHold; invoiceLines then fills
 * it and reads it back. The trail checks the table is still this till's, builds auditDocument and
 * runs the preview, and the hold gives the table up when auditTrail returns. The readers take the
 * database as a parameter and return nullopt on a failed query; the document builders only format
 * what they are given.
 */
#include "accounts/AccountTrails.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "core/db/ScratchClaim.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "documents/DocPrint.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <cmath>

namespace {

// A unit price of a cent or less (free lines, remarks, negative prices)
// shows as nothing.
constexpr double SmallestPrice = 0.01;

// Gives the scratch table up on every way out.
class ScratchHold
{
public:
    ScratchHold() = default;
    // Releases only when take succeeded, so a hold whose acquire failed, or that never took, gives
    // up nothing.
    ~ScratchHold()
    {
        if (m_held)
            ScratchTable::release();
    }
    // Copying is refused so that exactly one object releases the table; a copy would release it a
    // second time.
    ScratchHold(const ScratchHold&) = delete;
    ScratchHold& operator=(const ScratchHold&) = delete;
    // The flag the destructor tests is whatever acquire returned, so a caller must stop on false
    // rather than use the table.
    bool take(const QString& columns) { return m_held = ScratchTable::acquire(columns); }

private:
    bool m_held = false;
};

// True, after warning the user, only for -1; every other account number, 0 included, passes.
bool noAccount(int account)
{
    if (account != -1)
        return false;
    MessageBox::warning(mainWidget(), AccountTrails::tr("Brovanel Error"),
                        AccountTrails::tr("You have not selected a valid client."));
    return true;
}

// A quantity with two decimals, or three where a weighed one needs them.
QString quantityText(double quantity)
{
    // The quantity in thousandths, rounded: 1.25 gives 1250, whose last digit is 0, so two
    // decimals; 0.125 gives 125, last digit 5, so three. lround absorbs float error, so 1.2499999
    // still counts as 1250.
    const bool third = std::lround(quantity * 1000) % 10 != 0;
    return utility->formatNumber(quantity, third ? 3 : 2);
}

} // namespace

// The columns and their order match the INSERT in invoiceLines; Line receives the archive's id or
// the current table's MyNumber.
QString AccountTrails::scratchColumns()
{
    return QStringLiteral("MyDate date, InvoiceNumber INTEGER, Line INTEGER, Description TEXT, "
                          "Quantity DECIMAL(10,3), Price DECIMAL(10,2)");
}

std::optional<QList<AccountTrails::LedgerRow>> AccountTrails::ledgerRows(int account, QSqlDatabase db)
{
    const QString columns = QStringLiteral("MyDate, MyNumber, Description, Amount, Rounding, CrossRef");
    // UNION ALL keeps a row found in both tables twice, and the ORDER BY sorts the combined
    // result; the account is bound once per branch.
    SqlStatement query(QStringLiteral("SELECT %1 FROM Journal WHERE AccountNumber=? UNION ALL SELECT %1 FROM "
                                      "JournalArchive WHERE AccountNumber=? ORDER BY MyDate, MyNumber")
                           .arg(columns),
                       {account, account}, db);
    if (!query.exec())
        return std::nullopt;
    QList<LedgerRow> rows;
    while (query.next()) {
        LedgerRow row;
        row.day = AccountDocument::day(query.value(0));
        row.number = query.value(1).toInt();
        row.code = query.value(2).toString().trimmed(); // CHAR(2) comes back padded on PostgreSQL
        // Money is Amount less Rounding, e.g. Amount 100.00 with Rounding 0.02 gives 99.98.
        row.money = SqlNumber::toDouble(query.value(3)) - SqlNumber::toDouble(query.value(4));
        row.crossRef = query.value(5).toInt();
        rows << row;
    }
    return rows;
}

QString AccountTrails::journalDocument(int account, const AccountDocument::Client& client,
                                       const QList<LedgerRow>& rows, const QDateTime& now)
{
    using D = AccountDocument;
    DocumentWriter doc;
    // The head is closed before any item is opened, so the items follow it as siblings.
    D::openHead(doc, QStringLiteral("Journal"), account, client, now, QStringLiteral("no"));
    doc.close();
    DateBands bands;
    for (const LedgerRow& row : rows) {
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("date"), D::quoted(row.day));
        doc.add(QStringLiteral("ref"), QString::number(row.number));
        // The trimmed ledger code is used as a translation key, so an untranslated code prints as
        // stored.
        doc.add(QStringLiteral("description"), D::quoted(tr(qPrintable(row.code))));
        doc.add(QStringLiteral("amount"), D::money(row.money));
        // A cross-reference of 0 or less leaves the field empty.
        doc.add(QStringLiteral("crossref"), row.crossRef > 0 ? QString::number(row.crossRef) : QString());
        doc.add(QStringLiteral("bgcolor"), bands.colourFor(row.day));
        doc.close();
    }
    return doc.finish();
}

void AccountTrails::journalTrail(const QDateTime& now)
{
    const int account = utility->account();
    if (noAccount(account))
        return;
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(account);
    // The ledger is read only when the client was read, so one failure stops both.
    const std::optional<QList<LedgerRow>> rows = client ? ledgerRows(account) : std::nullopt;
    if (!rows)
        return;
    DocPrint* printer = utility->docPrint;
    printer->loadDocument(journalDocument(account, *client, *rows, now));
    printer->run(false);
}

// found is cleared first, so every early return leaves it false.
std::optional<QList<AccountTrails::InvoiceLine>> AccountTrails::invoiceLines(int account, bool* found,
                                                                             QSqlDatabase db)
{
    *found = false;
    // Every invoice of the account, current and archived, once.
    const QString invoices =
        QStringLiteral("SELECT MyNumber FROM Journal WHERE AccountNumber=? AND Description=? "
                       "UNION SELECT MyNumber FROM JournalArchive WHERE AccountNumber=? AND "
                       "Description=?");
    const QString invoice = QString::fromLatin1(Ledger::invoice);
    const QVariantList invoiceValues{account, invoice, account, invoice};
    {
        SqlStatement any(invoices, invoiceValues, db);
        if (!any.exec())
            return std::nullopt;
        // No invoice gives an empty list with found false, which callers tell apart from nullopt,
        // a failed query.
        if (!any.next())
            return QList<InvoiceLine>();
    }
    *found = true;
    // The archive is copied first, then the current items, each with its own column as Line. The
    // invoice query is reused as the IN subquery with the same four values, followed by the claim
    // condition's values, in placeholder order. A failed copy returns nullopt; rows already copied
    // stay in temp until the hold releases it.
    for (const auto& [table, key] :
         {std::pair{"InvoiceItemArchive", "id"}, std::pair{"InvoiceItem", "MyNumber"}}) {
        // Written only while this till's claim holds the table.
        if (!SqlStatement::run(
                QStringLiteral("INSERT INTO temp (MyDate, InvoiceNumber, Line, Description, Quantity, "
                               "Price) SELECT MyDate, InvoiceNumber, %2, Description, Quantity, Price "
                               "FROM %1 WHERE InvoiceNumber IN (%3)")
                        .arg(QLatin1String(table), QLatin1String(key), invoices) +
                    ScratchClaim::namesTillCondition(),
                invoiceValues + ScratchClaim::namesTill(TillPresence::of(db).token()), db))
            return std::nullopt;
    }
    // Ordering by invoice and Line after the date keeps each invoice's lines together and in their
    // own order.
    SqlStatement query(
        QStringLiteral("SELECT MyDate, Description, Quantity, Price FROM temp ORDER BY MyDate, "
                       "InvoiceNumber, Line"),
        {}, db);
    if (!query.exec())
        return std::nullopt;
    QList<InvoiceLine> lines;
    while (query.next()) {
        InvoiceLine line;
        line.day = AccountDocument::day(query.value(0));
        line.description = query.value(1).toString();
        line.quantity = SqlNumber::toDouble(query.value(2));
        line.price = SqlNumber::toDouble(query.value(3));
        lines << line;
    }
    return lines;
}

QString AccountTrails::auditDocument(int account, const AccountDocument::Client& client,
                                     const QList<InvoiceLine>& lines, const QDateTime& now)
{
    using D = AccountDocument;
    DocumentWriter doc;
    D::openHead(doc, QStringLiteral("audit"), account, client, now, QStringLiteral("no"));
    doc.close();
    DateBands bands;
    for (const InvoiceLine& line : lines) {
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("date"), D::quoted(line.day));
        doc.add(QStringLiteral("description"), D::clientText(line.description));
        doc.add(QStringLiteral("quantity"), quantityText(line.quantity));
        // Prices of 0.01 or less print as 0.0; 0.02 prints as it is.
        doc.add(QStringLiteral("amount"), D::money(line.price > SmallestPrice ? line.price : 0.0));
        doc.add(QStringLiteral("bgcolor"), bands.colourFor(line.day));
        doc.close();
    }
    return doc.finish();
}

void AccountTrails::auditTrail(const QDateTime& now)
{
    const int account = utility->account();
    if (noAccount(account))
        return;
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(account);
    if (!client)
        return;
    // Declared before the take so that every return below, including the one after the preview,
    // releases the table.
    ScratchHold scratch;
    if (!scratch.take(scratchColumns()))
        return;
    bool found = false;
    // found stays false if invoiceLines fails before its check.
    const std::optional<QList<InvoiceLine>> lines = invoiceLines(account, &found);
    // Taken over while this till stood still, the lines may be another
    // till's: nothing is shown, and the release says why.
    if (!lines || !ScratchTable::isOwn())
        return;
    // Checked only after ownership, so a till that lost the table shows no message of its own.
    if (!found) {
        MessageBox::information(mainWidget(), tr("Audit Trail"),
                                tr("No transactions found for this account"));
        return;
    }
    DocPrint* printer = utility->docPrint;
    printer->loadDocument(auditDocument(account, *client, *lines, now));
    printer->run(false); // other tills wait for the scratch table until the preview is closed
}
