#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The four documents of one waiter's day, from the ledger and its archive:
//   "waiter1", the invoices the waiter wrote, with their total;
//   "waiter2", the receipts the waiter took, with their total;
//   "waiter3", the summary: cash and other tenders taken, tips, the cash
//              the waiter owes, totals and counts, and the tips as a share
//              of the receipts;
//   "waiter4", the receipts other staff took for the waiter's invoices,
//              each with its tenders and tip, and their totals.
// Invoices and receipts belong to the day by their ledger date, whatever
// time it carries. Only reads.
class WaiterDocuments
{
public:
    struct Documents
    {
        QString invoices;
        QString receipts;
        QString summary;
        QString others;
    };
    // An invoice of the waiter's day that no receipt has paid.
    struct Unpaid
    {
        int number = 0;
        QString client;
        double amount = 0.0;
    };

    // The waiters who wrote invoices on the day, by name; nullopt after a
    // failed statement (reported), as for every function here.
    static std::optional<QStringList> waitersOf(const QDate& day);
    // How many of the waiter's orders of the day are still open.
    static std::optional<int> openOrders(const QDate& day, const QString& waiter);
    static std::optional<QList<Unpaid>> unpaidInvoices(const QDate& day, const QString& waiter);
    // The four documents, printed `today`.
    static std::optional<Documents> build(const QDate& day, const QString& waiter, const QDate& today);
};
