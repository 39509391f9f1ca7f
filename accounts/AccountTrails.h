#pragma once

#include "accounts/AccountDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The two trails of the current account, always shown in the document
// printer's preview, from which they are printed or mailed:
// - the journal trail, every ledger row current and archived in date order
//   with its reference, code, money and the receipt that settled it;
// - the audit trail, every line of every invoice of the account, current
//   and archived, in date order. Its lines are gathered in the scratch
//   table `temp`, which is the lock between tills: the trail holds it from
//   gathering until its preview is closed.
class AccountTrails
{
    Q_DECLARE_TR_FUNCTIONS(Utility)

public:
    struct LedgerRow
    {
        QString day;
        int number = 0;
        QString code;
        double money = 0.0;
        int crossRef = 0;
    };
    struct InvoiceLine
    {
        QString day;
        QString description;
        double quantity = 0.0;
        double price = 0.0;
    };

    static std::optional<QList<LedgerRow>> ledgerRows(int account,
                                                      QSqlDatabase db = QSqlDatabase::database());
    static QString journalDocument(int account, const AccountDocument::Client& client,
                                   const QList<LedgerRow>& rows, const QDateTime& now);
    static void journalTrail(const QDateTime& now = QDateTime::currentDateTime());

    // The invoice lines, gathered and read under the scratch table, which
    // the caller holds; empty when the account has no invoices (`found`
    // false).
    static std::optional<QList<InvoiceLine>> invoiceLines(int account, bool* found,
                                                          QSqlDatabase db = QSqlDatabase::database());
    static QString auditDocument(int account, const AccountDocument::Client& client,
                                 const QList<InvoiceLine>& lines, const QDateTime& now);
    static void auditTrail(const QDateTime& now = QDateTime::currentDateTime());

    // The layout the audit trail gives the scratch table.
    static QString scratchColumns();
};
