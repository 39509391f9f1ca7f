#pragma once

#include "InstallDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlQuery;

// The numbering of new invoices and receipts after a restore, moved above
// every number a restored row refers to. A backup of an earlier release
// read each table at another moment while the tills sold: it can hold order
// lines, ledger rows or returns of a bill whose Invoice or Receipt row it
// lacks, and a new bill given that number would take them as its own. Such
// a file's printed bill numbers are moved on past its bills' too.
class RestoredNumbering
{
public:
    // A statement that failed: the server's answer and the statement.
    struct Failure
    {
        QString answer;
        QString statement;
    };

    // A number above this is never followed: no till reaches it, and a
    // counter moved there would leave no room for new rows.
    static constexpr qlonglong NumberLimit = 2000000000;

    RestoredNumbering(const QSqlDatabase& database, const InstallDialect& dialect);

    // Reads the highest numbers the rows hold; false after a failure.
    bool read(QList<Failure>* failures);
    // Moves the counters of Invoice and Receipt (PostgreSQL: every
    // sequence, past its own tables' keys too) above them, and, for a file
    // that holds bills in part, SysInfo.SequenceNo above the restored bills'
    // (a whole file's site row keeps its counter, also one a shop reset);
    // each failed statement is added to `failures`.
    void advance(QList<Failure>* failures);

    // The highest invoice and receipt numbers any row refers to, and the
    // highest the Invoice and Receipt rows hold.
    qlonglong invoices() const { return m_invoices; }
    qlonglong receipts() const { return m_receipts; }
    qlonglong heldInvoices() const { return m_heldInvoices; }
    qlonglong heldReceipts() const { return m_heldReceipts; }
    // Whether the numbering had to pass bills the file holds only in part.
    bool passesPartialBills() const { return m_invoices > m_heldInvoices || m_receipts > m_heldReceipts; }

private:
    // The highest value of `column` in `table` within the limit, among the
    // rows `condition` (our own text, or empty) picks; 0 for none.
    std::optional<qlonglong> highest(const QString& table, const QString& column, const QString& condition,
                                     QList<Failure>* failures) const;
    // The highest of several such columns.
    struct Source
    {
        const char* table;
        const char* column;
        const char* condition;
    };
    std::optional<qlonglong> highestOf(const QList<Source>& sources, QList<Failure>* failures) const;
    // The number `table` hands out next is above `number`: on MariaDB and
    // SQLite a row at that number added and deleted again moves the
    // counter, which never goes back (the tills' user may not ALTER).
    void moveCounter(const QString& table, qlonglong number, QList<Failure>* failures);
    void moveSequences(QList<Failure>* failures);
    void moveBillNumbers(QList<Failure>* failures);
    // The referred number above the key rows of `table`, or 0.
    qlonglong referred(const QString& table) const;
    bool run(QSqlQuery& query, QList<Failure>* failures) const;

    QSqlDatabase m_database;
    InstallDialect m_dialect;
    qlonglong m_invoices = 0;
    qlonglong m_receipts = 0;
    qlonglong m_heldInvoices = 0;
    qlonglong m_heldReceipts = 0;
    qlonglong m_billNumbers = 0; // the highest Invoice.SequenceNo
};
