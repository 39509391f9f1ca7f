#pragma once

#include "sales/orders/ClientSearch.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <optional>

class SalesGui;
class QStatusBar;

// The client box of the main window: finds the table, room or client an
// order belongs to by whichever field has the focus (or by account number,
// or by the exact table name from the touch till), makes it the current
// account and shows it: the name list, account number, price tier, the
// bad-debt and balance marks and, when asked for twice in a row, the whole
// record on the Client tab.
class ClientDesk
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    // What the window does around a search.
    struct Hooks
    {
        std::function<void()> pendingTotal;       // totals of the account's open order
        std::function<void(int)> refreshReceipt;  // the receipt tab for an account
        std::function<void()> historyPeriod;      // the documents lists
        std::function<void(int)> categoryChanged; // re-applies the item category
        std::function<void()> clearTenderFields;
        std::function<void()> clearDocumentLists;
        std::function<void()> updateClientLock;
        std::function<bool()> touchMode;
        // The loaded client's merchandise and other discount, as stored.
        std::function<void(const QString&, const QString&)> setDiscounts;
    };

    // `clientSelected`: the window's flag that an account was chosen.
    ClientDesk(SalesGui& gui, QStatusBar* statusBar, bool& clientSelected, Hooks hooks);

    void stickyClientSearch(bool sticky, bool gui);
    void clientDetails(int index);
    // Whether a client was found; nullopt after a database error (shown),
    // which is never taken for "no such client".
    std::optional<bool> loadClientSearchResult(const ClientSearch::Condition& condition, bool fill);
    // The account typed in the client box once one is found, else the
    // current account.
    int selectedAccountNumber() const;

    // Account numbers of the name list's entries, in the same order.
    QStringList accountNumbers;
    // The account shown last; its record is loaded when it is asked for again.
    int lastClientShown = -1;

private:
    struct Choice
    {
        ClientSearch::Condition condition;
        QString detail;
    };
    // The search of the focused field; a null condition when no field of
    // the search has the focus.
    std::optional<Choice> focusedSearch(bool sticky) const;
    void showSummary(const ClientSearch::Match& match);
    bool showDetails(int account);
    void noAccount();
    void setCaption(int page, const QString& text, bool marked);

    SalesGui& m_gui;
    QStatusBar* m_statusBar;
    bool& m_clientSelected;
    Hooks m_hooks;
};
