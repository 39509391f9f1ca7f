#pragma once

#include "accounts/AccountMaintenance.h"
#include "accounts/ClientRecord.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class QStatusBar;
class SalesGui;

// New, Update, Purge and Merge of client accounts from the main window:
// the Client tab's record checked and stored, and the questions that say
// what a purge or merge will move or remove before it acts. A merge takes
// two calls: the first remembers the old account, the second (with the new
// client chosen) merges it. The caller has checked the user's rights.
class AccountCommands
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    // What the window does around the commands.
    struct Hooks
    {
        std::function<int()> selectedAccountNumber; // the account the client area stands on
        std::function<void()> nextCustomer;         // readies the window after a purge
        std::function<void()> viewStatement;        // the statement preview before a purge
    };

    AccountCommands(SalesGui& gui, QStatusBar* statusBar, Hooks hooks);

    // `discountRight`: the user may set discounts; without it a new
    // account gets none and an update keeps the stored ones.
    void newAccount(bool discountRight);
    void updateAccount(bool discountRight);
    void purgeClient();
    void mergeClient();

    // The old account of a merge under way; -1 when none.
    int mergeSourceAccount = -1;

    // The Client tab's fields as a record (texts as typed).
    ClientRecord formRecord() const;

private:
    bool refuse(const ClientRecord& record, const QString& caption);
    // Warns and answers true when `account` is none or the CASH account.
    bool refuseAccount(int account, const QString& caption, const QString& noAccount,
                       const QString& cashAccount);
    void chooseMergeSource();
    void mergeInto(int target);
    void cancelMerge();
    QString accountName(int account, bool* found = nullptr) const;
    QString holdingsText(const AccountMaintenance::Holdings& held) const;

    SalesGui& m_gui;
    QStatusBar* m_statusBar;
    Hooks m_hooks;
};
