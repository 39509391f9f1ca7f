#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

// What the tills held on their screens at the backup's moment, read from
// the same snapshot as the tables:
//   - an order taken apart for editing lives only in its till's copy
//     (tilledits) until it is saved: its invoice, lines and stock are gone
//     from the tables meanwhile. The backup holds it as it was last saved:
//     its Invoice row and InvoiceItem rows made from the copy, the stock its
//     lines took off the Inventory rows again;
//   - a cash sale open on a till is an open invoice that only the till's
//     claim makes anyone's, and the claims are no part of a backup: each is
//     named in the action log (RestoredSales), so the first till on the
//     restored database says which and how to bill it.
// A copy is read as the till keeps it: row 0 the invoice's account, waiter,
// taxes and date; rows 1..n the lines in the order they are saved, each the
// texts of the line's columns as stored (lineColumns()).
//
// Each statement reads one table, and `endRead` (ReadSnapshot's
// endTableRead) ends its read before the next: a till takes its tables'
// locks one by one, and a read that waited for one of them while it held
// another could close a circle with it.
class BackupScreenOrders
{
public:
    BackupScreenOrders(QSqlDatabase db, std::function<bool()> endRead);

    // Reads the copies and open cash sales; false after a failure, kept in
    // *failure (or told by endRead's own). A copy that does not read back
    // whole is left out, with a warning, as the tills leave it.
    bool read(QSqlQuery* failure);

    // The lines that follow the rows of `table` (as the schema spells it).
    // The action log's carry their key, numbered up from above
    // `highestActionKey`, the highest the file's rows of it hold: without
    // one, an installer that moves its key's counter only after the whole
    // file would give such a line a key a restored row holds.
    QStringList linesAfter(const QString& table, qint64 highestActionKey = 0) const;
    // The stock the copies' lines took of item `code` (0 for most items).
    double stockTaken(const QString& code) const { return m_stockTaken.value(code); }

    // The columns of a copy's line, in the order the till keeps them.
    static const QStringList& lineColumns();

private:
    struct Copy
    {
        int invoice = 0;
        QStringList header;       // account, waiter, tax 1, tax 2, date
        QList<QStringList> lines; // lineColumns() texts each
    };
    bool readCopies(QSqlQuery* failure);
    bool readClaimedSales(QList<int>* claimed, QSqlQuery* failure);
    // The status of each of `invoices` that stands in the table.
    bool readStatuses(const QList<int>& invoices, QHash<int, QString>* statuses, QSqlQuery* failure);
    bool readCashAccounts(QSet<QString>* accounts, QSqlQuery* failure);
    bool readNextLineKey(QSqlQuery* failure);
    bool readEnded() const { return !m_endRead || m_endRead(); }
    bool hasTable(const char* table) const;
    void takeStock();
    QString invoiceLine(const Copy& copy) const;
    QStringList itemLines(const Copy& copy, int* nextKey) const;
    QStringList cashSaleLines(qint64 highestActionKey) const;

    QSqlDatabase m_db;
    std::function<bool()> m_endRead;
    QStringList m_tables;
    QList<Copy> m_copies;
    QList<int> m_openCashSales;
    QHash<QString, double> m_stockTaken;
    int m_nextLineKey = 1;
    QString m_when;
};
