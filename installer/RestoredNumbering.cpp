/*
 * Finds, after a restore, the highest invoice, receipt and bill numbers the restored rows use, and
 * moves the database's numbering above them. read() must run first: it fills the members with MAX
 * queries over every table that names an invoice or a receipt. advance() then uses those members.
 * On MariaDB and SQLite it adds and deletes a row to push the auto-increment counter; on
 * PostgreSQL it calls setval on each sequence. It also raises SysInfo.SequenceNo when the file
 * holds bills only in part. Each failed statement goes into the caller's list with the server's
 * answer.
 */
#include "RestoredNumbering.h"

#include "InstallSchema.h"
#include "ReversalLine.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The ledger codes whose row's MyNumber is an invoice's, and a receipt's.
const char* const kInvoiceRows = "Description IN ('I','Q','RF','VI')";
const char* const kReceiptRows = "Description IN ('R','VR')";

// Table and key names for the counter moves; referred() compares its argument against the first
// two.
const QString kInvoice = QStringLiteral("Invoice");
const QString kReceipt = QStringLiteral("Receipt");
const QString kKey = QStringLiteral("MyNumber");

} // namespace

RestoredNumbering::RestoredNumbering(const QSqlDatabase& database, const InstallDialect& dialect)
    : m_database(database), m_dialect(dialect)
{
}

bool RestoredNumbering::read(QList<Failure>* failures)
{
    // Every column that can carry an invoice number; ledger and void rows are limited to the codes
    // that hold one, so a receipt's MyNumber in Journal is not counted as an invoice.
    const QList<Source> invoiceSources = {
        {"Invoice", "MyNumber", nullptr},
        {"InvoiceItem", "InvoiceNumber", nullptr},
        {"InvoiceItemArchive", "InvoiceNumber", nullptr},
        {"Returns", "InvoiceNumber", nullptr},
        {"Journal", "MyNumber", kInvoiceRows},
        {"JournalArchive", "MyNumber", kInvoiceRows},
        {"Voids", "Number", "DocType='I'"},
    };
    // CrossRef names the receipt that settled an invoice's (or interest's) row.
    const QList<Source> receiptSources = {
        {"Receipt", "MyNumber", nullptr},
        {"Journal", "MyNumber", kReceiptRows},
        {"JournalArchive", "MyNumber", kReceiptRows},
        {"Journal", "CrossRef", nullptr},
        {"JournalArchive", "CrossRef", nullptr},
        {"Voids", "Number", "DocType='R'"},
    };
    // Every query runs even after an earlier one failed, so each failing statement is reported;
    // the nullopt check below then refuses the whole read.
    const auto invoices = highestOf(invoiceSources, failures);
    const auto receipts = highestOf(receiptSources, failures);
    const auto heldInvoices = highest(kInvoice, kKey, {}, failures);
    const auto heldReceipts = highest(kReceipt, kKey, {}, failures);
    // The highest printed bill number on an Invoice row, later the floor for SysInfo.SequenceNo.
    const auto billNumbers = highest(kInvoice, QStringLiteral("SequenceNo"), {}, failures);
    // A changed bill's reversal the backup carried names its bill too.
    std::optional<qlonglong> reversals = 0;
    // Without the reversal table the optional stays 0 and does not block the read.
    if (m_database.tables().contains(ReversalLine::tableName(), Qt::CaseInsensitive))
        reversals = highest(ReversalLine::tableName(), QStringLiteral("InvoiceNumber"), {}, failures);
    if (!invoices || !receipts || !heldInvoices || !heldReceipts || !billNumbers || !reversals)
        return false;
    // For example, ledger rows at invoice 120, a reversal of bill 125 and Invoice rows up to 115
    // give m_invoices 125 and m_heldInvoices 115.
    m_invoices = std::max(*invoices, *reversals);
    m_receipts = *receipts;
    m_heldInvoices = *heldInvoices;
    m_heldReceipts = *heldReceipts;
    m_billNumbers = *billNumbers;
    return true;
}

void RestoredNumbering::advance(QList<Failure>* failures)
{
    // PostgreSQL keys come from sequences that setval can move; elsewhere the table's
    // auto-increment counter moves only when a row is inserted.
    if (m_dialect.isPostgres()) {
        moveSequences(failures);
    } else {
        moveCounter(kInvoice, referred(kInvoice), failures);
        moveCounter(kReceipt, referred(kReceipt), failures);
    }
    // A whole file holds the counter and the bills of one moment.
    if (passesPartialBills())
        moveBillNumbers(failures);
}

std::optional<qlonglong> RestoredNumbering::highest(const QString& table, const QString& column,
                                                    const QString& condition, QList<Failure>* failures) const
{
    // The names and the condition are our own; the limit is bound.
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1<=?").arg(column, table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    QSqlQuery query(m_database);
    query.prepare(sql);
    query.addBindValue(NumberLimit);
    if (!run(query, failures))
        return std::nullopt;
    // MAX over no rows is NULL, which reads as 0, and a negative maximum is raised to 0, so the
    // result is never below 0.
    return query.next() ? std::max(0LL, query.value(0).toLongLong()) : 0;
}

std::optional<qlonglong> RestoredNumbering::highestOf(const QList<Source>& sources,
                                                      QList<Failure>* failures) const
{
    // Starts at 0, so the result is 0 when every source is empty; the first failing source ends
    // the scan with nullopt.
    qlonglong found = 0;
    for (const Source& source : sources) {
        const auto value = highest(QLatin1String(source.table), QLatin1String(source.column),
                                   source.condition ? QLatin1String(source.condition) : QString(), failures);
        if (!value)
            return std::nullopt;
        found = std::max(found, *value);
    }
    return found;
}

qlonglong RestoredNumbering::referred(const QString& table) const
{
    // Only a number above the table's own rows needs the counter moved: 120 referred over 115 held
    // gives 120, while equal values give 0.
    if (table == kInvoice)
        return m_invoices > m_heldInvoices ? m_invoices : 0;
    if (table == kReceipt)
        return m_receipts > m_heldReceipts ? m_receipts : 0;
    return 0;
}

void RestoredNumbering::moveCounter(const QString& table, qlonglong number, QList<Failure>* failures)
{
    // 0 means nothing to pass, as from referred() when the table already holds the highest number.
    if (number <= 0)
        return;
    // The number is free: it lies above every row of the table.
    QSqlQuery add(m_database);
    add.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, kKey));
    add.addBindValue(number);
    QSqlQuery remove(m_database);
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, kKey));
    remove.addBindValue(number);
    // One transaction: the row is never seen, and a failure leaves none.
    const bool inTransaction = m_database.transaction();
    const bool moved = run(add, failures) && run(remove, failures);
    if (!inTransaction || (moved && m_database.commit()))
        return;
    // Only a failed commit is reported here; a failed statement was already reported by run().
    if (moved)
        failures->append({InstallDialect::serverAnswer(m_database.lastError()), QStringLiteral("COMMIT")});
    m_database.rollback();
}

void RestoredNumbering::moveSequences(QList<Failure>* failures)
{
    const QList<InstallSchema::SequenceUse> uses = InstallSchema::sequences();
    for (const InstallSchema::SequenceUse& use : uses) {
        qlonglong top = 0;
        for (int i = 0; i < use.tables.size(); ++i) {
            const auto value = highest(use.tables.at(i), use.columns.at(i), {}, failures);
            // A failed read ends the whole pass, leaving the later sequences unmoved.
            if (!value)
                return;
            // referred() adds the numbers other rows refer to for Invoice and Receipt; for any
            // other table it gives 0 and only the key counts.
            top = std::max({top, *value, referred(use.tables.at(i))});
        }
        if (top <= 0)
            continue;
        QSqlQuery query(m_database);
        // setval with two arguments marks the value as used, so the sequence's next value is top
        // plus one.
        query.prepare(QStringLiteral("SELECT setval(?, ?)"));
        query.addBindValue(use.sequence);
        query.addBindValue(top);
        run(query, failures);
    }
}

void RestoredNumbering::moveBillNumbers(QList<Failure>* failures)
{
    // The next bill is printed with SysInfo's number plus one.
    if (m_billNumbers <= 0)
        return;
    QSqlQuery query(m_database);
    // The condition keeps a higher counter as it is, so the bill number only ever goes up.
    query.prepare(QStringLiteral("UPDATE SysInfo SET SequenceNo=? WHERE SequenceNo<?"));
    query.addBindValue(m_billNumbers);
    query.addBindValue(m_billNumbers);
    run(query, failures);
}

bool RestoredNumbering::run(QSqlQuery& query, QList<Failure>* failures) const
{
    if (query.exec())
        return true;
    // lastQuery gives the statement text as prepared, placeholders included.
    failures->append({InstallDialect::serverAnswer(query.lastError()), query.lastQuery()});
    return false;
}
