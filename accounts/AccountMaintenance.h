#pragma once

#include "accounts/ClientRecord.h"

#include <QDate>
#include <QSqlDatabase>

#include <optional>

// The writes of account maintenance: a new account, changes to one, moving
// one account's documents to another (merge) and removing an account with
// its receipts and ledger (purge). Texts are stored upper-cased. Merge and
// purge each run in one transaction, so a failure leaves the accounts as
// they were. Failures are reported through SqlStatement.
class AccountMaintenance
{
public:
    // What an account holds, told before a merge or purge.
    struct Holdings
    {
        int invoices = 0;
        int receipts = 0;
        int ledgerRows = 0;
        int archivedRows = 0;
    };

    // The new account's number; nullopt after a failure.
    static std::optional<int> create(const ClientRecord& record, const QDate& today,
                                     QSqlDatabase db = QSqlDatabase::database());
    // Changes every field of the record but the creation date; with
    // keepDiscounts the stored discounts stay as they are.
    static bool update(int account, const ClientRecord& record, bool keepDiscounts,
                       QSqlDatabase db = QSqlDatabase::database());

    static std::optional<Holdings> holdings(int account, QSqlDatabase db = QSqlDatabase::database());

    // Moves the invoices, receipts and ledger rows (current and archived)
    // of `from` to `to` and removes the account `from`. Renewal reminders
    // and interest records keep the old number; invoice lines and returns
    // follow their invoices.
    static bool merge(int from, int to, QSqlDatabase db = QSqlDatabase::database());
    // Removes the account with its receipts and ledger rows (current and
    // archived); its invoices, renewal reminders and interest records stay.
    static bool purge(int account, QSqlDatabase db = QSqlDatabase::database());
};
