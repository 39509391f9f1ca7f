#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QStatusBar;
class SalesGui;

// Preparing the till for the next order: next customer (Clear All), the
// waiter's code on the keypad, in touch mode the table from the picker, and
// the table transfer. A cancelled picker starts the sequence again (Clear
// All, waiter, picker) in a loop, however often it is cancelled.
//
// Next customer asked for while the sequence runs (the login that follows
// Admin's code at the waiter prompt) starts the running sequence over
// instead of nesting a second one. When the window goes while a dialog of
// the sequence is open, the sequence stops without touching it again: its
// owner, this object included, may be gone.
class NextCustomer
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    struct Hooks
    {
        std::function<void()> resetOrderEntry; // empties the order list and the item entry
        std::function<void()> pendingTotal;
        std::function<void(int)> touchButton;
        std::function<void(bool, bool)> stickyClientSearch;
        std::function<bool()> searchInvoiceNumber;
        std::function<void()> historyPeriod;
        std::function<void()> logout;
        std::function<void()> clearClientForm;
        std::function<void()> clearTenderFields;
        std::function<void()> clearDocumentLists;
        std::function<void()> updateClientLock;
        // An order taken back from the database with Edit goes back to the
        // account given, before the order list is emptied; false when that
        // failed (reported).
        std::function<bool(int)> putBackTakenOrder;
        // What the order list holds and this till has not settled (a cash
        // sale saved and not billed) is settled before the list is emptied;
        // false when it cannot be yet (said): the list stays.
        std::function<bool()> settleBeforeClear;
    };
    // The window's state: the account chosen flag, the two cash rights and
    // the touch page's offset.
    struct State
    {
        bool& clientSelected;
        const bool& cashOnlyLock;
        const bool& stickyCash;
        int& touchOffset;
    };

    NextCustomer(SalesGui& gui, QStatusBar* statusBar, State state, Hooks hooks);

    // Next customer; false when the user kept the order list, or it could
    // not be settled yet.
    bool clear();
    void F5clearAll();
    // Log out: the customer area emptied, so nothing of the last customer
    // stays behind the login keypad for whoever comes next; false when the
    // user kept the order list (asked as Clear All asks).
    bool emptyForLogout();
    void transferTable();

    enum class Picked
    {
        Table,
        Cancelled,
        Failed, // a database error, shown: the order stays without a waiter
        NotTouchMode,
        WindowGone,
    };
    // The waiter's code, then in touch mode the table; Cancelled when the
    // picker was cancelled (the caller starts over from Clear All).
    Picked selectWaiterForOrder();
    Picked selectTable();

private:
    bool touchMode() const;
    bool confirmClear();
    bool settled();
    // The steps, the waiter and the table, again after a cancelled picker
    // or a restart; false when the window went meanwhile.
    bool runSequence();
    void emptyEverything();
    // The client, the order, the documents, the tenders and the totals
    // emptied, and no account chosen.
    void emptyCustomerArea();
    void nextCustomerSteps();
    void showIdleText();

    SalesGui& m_gui;
    QStatusBar* m_statusBar;
    State m_state;
    Hooks m_hooks;
    bool m_running = false;
    bool m_restart = false;
};
