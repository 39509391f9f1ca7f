#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QStatusBar;
class SalesGui;

// The invoice search: opens the account of a posted bill so that it can be
// paid or looked at. The account is loaded into the client box, the receipt
// tab comes to the front with the bill selected while the account owes
// money, and the bill is selected in the documents lists. At a touch till a
// waiter finds only bills stored under their own name, and a bill whose
// account owes nothing is refused as paid.
class InvoiceSearchCommand
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    struct Hooks
    {
        std::function<bool()> touchMode;
        std::function<void(int)> openAccount;   // account number into the client box, searched by it
        std::function<void()> payInvChanged;    // the amount due of the selected unpaid bills
        std::function<void(int)> historyPeriod; // fills the documents lists for a period
        std::function<void()> orderEntryOff;    // no account: the sales page and waiter field off
    };

    InvoiceSearchCommand(SalesGui& gui, QStatusBar* statusBar, Hooks hooks);
    // True when the account of a posted bill was opened.
    bool run();

private:
    QString askNumber(bool touch, bool* cancelled);
    bool notFound(const QString& typed);
    bool selectInLists(const QString& typed, int invoice);

    SalesGui& m_gui;
    QStatusBar* m_statusBar;
    Hooks m_hooks;
};
