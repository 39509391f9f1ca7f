/*
 * Moves the till from one customer to the next. clear() first asks before the order list is thrown
 * away and lets the settleBeforeClear hook hold it back. runSequence then empties the customer
 * area, asks for a waiter's code on a keypad and, in touch mode, for a table from the picker.
 * Screen work goes straight to the SalesGui widgets or through the Hooks callbacks, and the State
 * references write the window's own flags. m_running and m_restart turn a clear() that arrives
 * while the sequence runs into another pass of the running loop, and QPointer checks after each
 * dialog stop everything once the window is destroyed.
 */
#include "sales/orders/NextCustomer.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/UserLookup.h"
#include "core/widgets/NumEntry.h"
#include "sales/form/SalesGui.h"
#include "sales/orders/TableEntry.h"
#include "till/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Compared with both the logged-in user and the picked waiter's name: an Admin user gets no waiter
// prompt and the closed-till text, while a waiter named Admin picked at the keypad leads to the
// logout hook.
const QString kAdmin = QStringLiteral("Admin");

} // namespace

NextCustomer::NextCustomer(SalesGui& gui, QStatusBar* statusBar, State state, Hooks hooks)
    : m_gui(gui), m_statusBar(statusBar), m_state(state), m_hooks(std::move(hooks))
{
}

bool NextCustomer::touchMode() const
{
    // Read from the setting personal to the current user on every call, so a changed user or
    // setting takes effect at the next check.
    return settings->flag(SettingsKeys::personal(SettingsKeys::VendPage, utility->currentUser));
}

void NextCustomer::emptyEverything()
{
    // Resets the touch page offset and runs the four hooks that empty the client form, tenders,
    // documents and order list; unlike emptyCustomerArea it leaves the account, totals and tab
    // labels as they are.
    m_state.touchOffset = 0;
    m_hooks.clearClientForm();
    m_hooks.clearTenderFields();
    m_hooks.clearDocumentLists();
    m_hooks.resetOrderEntry();
}

bool NextCustomer::confirmClear()
{
    // Only the current item is checked: with no current line the list counts as empty and nothing
    // is asked.
    if (!m_gui.VendListView->currentItem())
        return true;
    // Yes is button 0 and the default, No is button 1 and the escape choice, so closing the box
    // keeps the list.
    const int answer = MessageBox::ask(
        &m_gui, QMessageBox::Warning, tr("Sales"),
        tr("There are items in the Sales tab. Using clear they will be lost forever !\nMost likely you "
           "still "
           "need to press Order or Print Bill, If not, are you sure you wan't to clear everything ?\n\n"),
        {tr("Yes"), tr("No")}, 0, 1);
    return answer == 0;
}

bool NextCustomer::settled()
{
    // A window that installed no settleBeforeClear hook has nothing to settle, so an empty
    // function counts as settled.
    return !m_hooks.settleBeforeClear || m_hooks.settleBeforeClear();
}

bool NextCustomer::clear()
{
    // The question comes before settling, so a user who keeps the list never starts the settle
    // work.
    if (!confirmClear() || !settled())
        return false;
    // A clear arriving while a sequence is on the stack, such as from the login that follows
    // Admin's code, only marks a restart and reports success; the outer loop sees the flag once
    // selectWaiterForOrder returns and goes round again.
    if (m_running) {
        m_restart = true;
        return true;
    }
    m_running = true;
    // m_running is only reset when the sequence ended with the window alive; after WindowGone this
    // object may already be destroyed, so no member is written.
    if (runSequence())
        m_running = false;
    return true;
}

bool NextCustomer::runSequence()
{
    // A cancelled picker comes back here through Clear All, in this loop
    // rather than by calling itself.
    for (;;) {
        // Cleared at the start of each pass so only a clear that arrives during this pass causes
        // another.
        m_restart = false;
        nextCustomerSteps();
        if (utility->currentUser == kAdmin)
            return true;
        const Picked picked = selectWaiterForOrder();
        if (picked == Picked::WindowGone)
            return false;
        if (picked == Picked::Failed)
            return true;
        // Checked before the picked result, so a nested clear overrides Table, NotTouchMode and
        // Cancelled alike and starts a fresh pass.
        if (m_restart)
            continue;
        // Table and NotTouchMode end the sequence; only Cancelled reaches the reset below and
        // loops.
        if (picked != Picked::Cancelled)
            return true;
        emptyEverything();
    }
}

void NextCustomer::F5clearAll()
{
    // Settling comes first; when it fails nothing is emptied. After emptyEverything the order list
    // is empty, so clear() asks no question and F5 goes straight into the next-customer sequence.
    if (!settled())
        return;
    emptyEverything();
    clear();
}

void NextCustomer::showIdleText()
{
    // Admin sees the translated closed-till text; any other user sees a fixed name, which is not
    // translated.
    const QString idle =
        utility->currentUser == kAdmin ? tr("Admin Mode - Till Closed") : QStringLiteral("Brovanel");
    m_gui.invoicedItemLabel->setText(QStringLiteral("<center>") + idle.toHtmlEscaped() +
                                     QStringLiteral("</center>"));
    // Split on " - " for the pole display's two lines: "Admin Mode - Till Closed" gives "Admin
    // Mode" and "Till Closed"; text without the separator fills the first line and leaves the
    // second empty.
    const QStringList parts = idle.split(QStringLiteral(" - "));
    utility->poleDisplay(parts.value(0), parts.size() > 1 ? parts.value(1) : QString());
}

bool NextCustomer::emptyForLogout()
{
    // The same question and settle gate as clear(), so logging out does not silently drop
    // unsettled lines.
    if (!confirmClear() || !settled())
        return false;
    m_state.touchOffset = 0;
    emptyCustomerArea();
    // Beyond the customer area the waiter is cleared too, so the next person at the login keypad
    // starts without one.
    utility->setWaiter(QString());
    m_gui.WaiterEdit->clear();
    m_gui.SalesGuiPersonEdit->clear();
    return true;
}

void NextCustomer::emptyCustomerArea()
{
    m_gui.AccEdit->clear();
    m_gui.NameComboBox->clear();
    m_gui.NameComboBox->clearEditText();
    m_hooks.clearClientForm();
    m_hooks.clearTenderFields();
    m_hooks.clearDocumentLists();
    m_hooks.resetOrderEntry();

    // The total display goes back to its normal colour and a zero total with two decimals, and the
    // discount field to 0.
    QPalette lcd = m_gui.TotalLCD->palette();
    lcd.setColor(QPalette::WindowText, QColor(36, 255, 7));
    m_gui.TotalLCD->setPalette(lcd);
    m_gui.TotalLCD->setText(utility->formatNumber(0, 2));
    m_gui.LessEdit->setText(QStringLiteral("0"));

    m_gui.TabWidget2->setCurrentWidget(m_gui.tab);
    // Account -1 stands for no account chosen; with it clientSelected is cleared and the tabs at
    // indices 3 and 1 get their Client and Receipt labels back without icons.
    utility->setAccount(-1);
    m_state.clientSelected = false;
    m_statusBar->clearMessage();
    m_gui.TabWidget2->setTabText(3, tr("&Client"));
    m_gui.TabWidget2->setTabIcon(3, QIcon());
    m_gui.TabWidget2->setTabText(1, tr("&Receipt"));
    m_gui.TabWidget2->setTabIcon(1, QIcon());
}

void NextCustomer::nextCustomerSteps()
{
    emptyCustomerArea();

    // With the cash-only lock the client group is disabled and the cash account forced, counting
    // as a chosen client; sticky cash only pre-fills the cash account and runs the client search
    // hook with (true, false), leaving clientSelected to that hook.
    m_gui.GroupBox1->setEnabled(!m_state.cashOnlyLock);
    if (m_state.cashOnlyLock) {
        utility->setAccount(utility->cashAccount());
        m_state.clientSelected = true;
    } else if (m_state.stickyCash) {
        const int cash = utility->cashAccount();
        m_gui.AccEdit->setText(QString::number(cash));
        utility->setAccount(cash);
        m_hooks.stickyClientSearch(true, false);
    }

    showIdleText();
    const bool admin = utility->currentUser == kAdmin;
    m_gui.TabWidget2->setTabEnabled(0, !admin);
    m_gui.TabWidget2->setTabEnabled(1, !admin);
    m_hooks.pendingTotal();
    // The open-order total asks for a waiter on the message band; Admin is
    // asked for none, and the band keeps saying the till is closed.
    if (admin)
        showIdleText();
    m_hooks.touchButton(0);

    // The waiter is cleared after the hooks above, so whatever waiter they set does not carry over
    // to the next customer.
    utility->setWaiter(QString());
    m_gui.WaiterEdit->clear();
    m_gui.NameComboBox->setFocus();
    m_hooks.updateClientLock();
    // The tab and the page itself: a page whose tab is enabled stays
    // disabled when the page was.
    m_gui.TabWidget2->setTabEnabled(0, m_state.clientSelected && !admin);
    m_gui.tab->setEnabled(m_state.clientSelected && !admin);
    // The waiter field can only be used once a client or table is chosen.
    m_gui.WaiterEdit->setEnabled(m_state.clientSelected);
}

NextCustomer::Picked NextCustomer::selectWaiterForOrder()
{
    // Guards the window across the keypad's exec(): if the window is destroyed while the dialog
    // runs, this pointer becomes null.
    const QPointer<SalesGui> window(&m_gui);
    // A child of the window: it goes with the window, and exec() then returns.
    auto* pad = new NumEntry(&m_gui);
    std::optional<UserLookup::Row> waiter;
    QString code;
    // The keypad cannot be left without a code that exists, unless the
    // database cannot tell (the error was shown): asking again would only
    // show it again.
    for (;;) {
        // Each round starts the keypad in mode 0 with an empty entry, so a rejected code is not
        // shown again.
        pad->setMode(0);
        pad->clearEntry();
        pad->exec();
        if (!window)
            return Picked::WindowGone;
        code = pad->value();
        // False from the lookup means a database failure: the pad is freed and Failed ends the
        // sequence. True with no row means an unknown code: a beep and the keypad again.
        if (!UserLookup::byWaiterCode(code, &waiter)) {
            delete pad;
            m_gui.WaiterEdit->clear();
            return Picked::Failed;
        }
        if (waiter)
            break;
        QApplication::beep();
        m_gui.WaiterEdit->clear();
    }
    delete pad;
    // The chosen waiter's code, name and initials are set, and the client name box emptied so a
    // table or client can be typed next.
    m_gui.WaiterEdit->setText(code);
    utility->setWaiter(waiter->name);
    m_gui.SalesGuiPersonEdit->setText(waiter->initials);
    m_gui.NameComboBox->clear();
    m_gui.NameComboBox->clearEditText();
    m_gui.NameComboBox->setFocus();

    // A waiter named Admin logs out; the logout can destroy the window, so the window is checked
    // once more before returning.
    if (utility->waiter() == kAdmin) {
        m_hooks.logout();
        return window ? Picked::Table : Picked::WindowGone;
    }
    // Without touch mode no picker is shown: the label asks for a table or client, and runSequence
    // treats NotTouchMode as finished.
    if (!touchMode()) {
        m_gui.invoicedItemLabel->setText(QStringLiteral("<center>") + tr("Please select table / client") +
                                         QStringLiteral("</center>"));
        return Picked::NotTouchMode;
    }
    m_statusBar->showMessage(tr("Waiter: %1").arg(utility->waiter()));
    return selectTable();
}

NextCustomer::Picked NextCustomer::selectTable()
{
    // Checked here as well because transferTable calls this directly.
    if (!touchMode())
        return Picked::NotTouchMode;
    const QPointer<SalesGui> window(&m_gui);
    TableEntry picker;
    for (;;) {
        const int result = picker.exec();
        if (!window)
            return Picked::WindowGone;
        if (result == TableEntry::Rejected)
            return Picked::Cancelled;
        // Pay by invoice hands over to the invoice search hook; if that finds nothing the picker
        // opens again.
        if (result == TableEntry::PayByInvoice) {
            if (m_hooks.searchInvoiceNumber())
                return Picked::Table;
            continue;
        }
        // Any other accepted result puts the picked name in the client box and runs the client
        // search hook with (false, true); clientSelected must be true afterwards, otherwise a beep
        // and the picker again.
        m_gui.NameComboBox->clear();
        m_gui.NameComboBox->addItem(picker.selectedName());
        m_gui.NameComboBox->setFocus();
        m_hooks.stickyClientSearch(false, true);
        if (m_state.clientSelected) {
            // PayTableChosen opens the tender tab with the cursor in the cash amount; other
            // choices show the history period and go to item entry.
            if (result == TableEntry::PayTableChosen) {
                m_gui.TabWidget2->setCurrentWidget(m_gui.tab_4);
                m_gui.CashAmountEdit->setFocus();
            } else {
                m_hooks.historyPeriod();
                m_gui.ItemComboBox->setFocus();
            }
            return Picked::Table;
        }
        QApplication::beep();
    }
}

void NextCustomer::transferTable()
{
    // Without touch mode the transfer is done by hand: pushButton30 is disabled, the client box
    // enabled and the first tab disabled until the pending order is processed.
    if (!touchMode()) {
        m_statusBar->showMessage(tr("Select new Table then Process pending order"));
        m_gui.pushButton30->setEnabled(false);
        m_gui.NameComboBox->setEnabled(true);
        m_gui.TabWidget2->setTabEnabled(0, false);
        return;
    }
    m_statusBar->showMessage(tr("Transfer from Table %1").arg(m_gui.NameComboBox->currentText()));
    m_gui.pushButton30->setEnabled(false);
    // The table being left is remembered before selectTable changes the account.
    const int leaving = utility->account();
    const Picked picked = selectTable();
    if (picked == Picked::WindowGone)
        return;
    if (picked == Picked::Cancelled) {
        // Cancel clears the order list, as it does anywhere else; an order
        // the table being left had stored goes back to it first, so lines
        // already sent to the kitchen are not lost. Should that fail, the
        // lines stay on the screen.
        if (!m_hooks.putBackTakenOrder(leaving))
            return;
        F5clearAll();
        return;
    }
    m_statusBar->showMessage(tr("Now process pending order"));
}
