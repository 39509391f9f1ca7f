/*
 * Runs the invoice search. run() refuses while an order is being entered, asks for a number by
 * keypad or dialog, logs it, and looks up the posted bill's account, restricted in touch mode to
 * the current waiter. It then opens the account through the hooks and stops in touch mode when
 * nothing is owed. Otherwise it selects the bill in the pay list and in the first invoice history
 * period that holds it, and leaves focus on the cash amount. Every early stop returns false.
 */
#include "sales/orders/InvoiceSearchCommand.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/NumEntry.h"
#include "sales/form/SalesGui.h"
#include "sales/orders/DocumentNumber.h"
#include "sales/orders/InvoiceReopening.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Balances at or below half a cent count as settled: 0.004 owed counts as paid, 0.006 does not.
constexpr double kSettledBelow = 0.005;

// Selects the rows whose first column is `number`; true when there was one.
bool selectRows(QTreeWidget* list, const QString& number)
{
    // Every row is visited, so a selection left by an earlier search is cleared; only the first
    // match becomes current.
    bool any = false;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const bool match = item->text(0) == number;
        item->setSelected(match);
        // The documents buttons act on the current row: the found bill
        // becomes it, the selection stays as set here.
        if (match && !any)
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        any = any || match;
    }
    return any;
}

} // namespace

InvoiceSearchCommand::InvoiceSearchCommand(SalesGui& gui, QStatusBar* statusBar, Hooks hooks)
    : m_gui(gui), m_statusBar(statusBar), m_hooks(std::move(hooks))
{
}

QString InvoiceSearchCommand::askNumber(bool touch, bool* cancelled)
{
    *cancelled = false;
    // This path never sets *cancelled, so an empty pad value goes on to be logged and parsed.
    if (touch) {
        // The keypad has no cancel: whatever it holds is searched for.
        NumEntry pad(&m_gui);
        pad.setMode(2);
        pad.clearEntry();
        pad.exec();
        return pad.value();
    }
    m_statusBar->showMessage(tr("Searching for invoice number ..."));
    bool accepted = false;
    const QString typed =
        QInputDialog::getText(&m_gui, QStringLiteral("Brovanel"), QStringLiteral("Enter Invoice number."),
                              QLineEdit::Normal, QString(), &accepted);
    if (!accepted || typed.isEmpty()) {
        m_statusBar->clearMessage();
        *cancelled = true;
    }
    return typed;
}

// Always returns false, so callers can return its result directly.
bool InvoiceSearchCommand::notFound(const QString& typed)
{
    utility->logAction(tr("Search for Invoice"), tr("Inv #: %1 not found").arg(typed), QString(), '0');
    MessageBox::warning(&m_gui, tr("Error"), tr("Could not find any matching Invoice # %1").arg(typed));
    m_statusBar->clearMessage();
    return false;
}

bool InvoiceSearchCommand::run()
{
    if (m_gui.VendListView->topLevelItemCount() > 0) {
        MessageBox::critical(&m_gui, tr("Error"), tr("PLEASE COMPLETE YOUR CURRENT ORDER FIRST"));
        return false;
    }
    const bool touch = m_hooks.touchMode();
    bool cancelled = false;
    const QString typed = askNumber(touch, &cancelled);
    if (cancelled)
        return false;
    utility->logAction(tr("Search for Invoice"), tr("Inv #: %1").arg(typed), QString(), '0');

    int invoice = 0;
    if (!DocumentNumber::parse(typed, &invoice))
        return notFound(typed);
    const std::optional<int> account =
        InvoiceReopening::postedAccount(invoice, touch ? utility->waiter() : QString());
    // The failure was already reported, so only the status text is cleared.
    if (!account) {
        m_statusBar->clearMessage();
        return false;
    }
    if (*account < 0)
        return notFound(typed);

    m_hooks.openAccount(*account);
    // A failed balance read counts as nothing owed.
    const double owed = Ledger::balance(*account, true).value_or(0.0);
    // In touch mode a settled bill clears the account and turns order entry off; without touch
    // mode the search goes on to the lists.
    if (touch && owed <= kSettledBelow) {
        utility->setAccount(-1);
        m_hooks.orderEntryOff();
        MessageBox::information(&m_gui, tr("Notice"), tr("Invoice # %1 is already paid").arg(typed));
        return false;
    }
    if (owed > kSettledBelow)
        m_gui.TabWidget2->setCurrentWidget(m_gui.tab_4);
    // A match in the pay list triggers payInvChanged; otherwise tab_5 is shown instead.
    if (selectRows(m_gui.PayListView, typed))
        m_hooks.payInvChanged();
    else
        m_gui.TabWidget2->setCurrentWidget(m_gui.tab_5);
    if (!selectInLists(typed, invoice))
        return false;
    m_gui.CashAmountEdit->setFocus();
    return true;
}

// Goes through the periods from Today to Forever and stops at the first
// whose invoice list holds the bill; its waiter becomes the current one.
bool InvoiceSearchCommand::selectInLists(const QString& typed, int invoice)
{
    // historyPeriod refills the list for each period before it is searched. With no match, the
    // combo stays on the last period, the waiter is unchanged and the result is still true; only a
    // failed waiter read gives false.
    for (int period = 0; period < m_gui.comboBox5->count(); ++period) {
        m_gui.comboBox5->setCurrentIndex(period);
        m_hooks.historyPeriod(period);
        if (!selectRows(m_gui.InvoiceListView, typed))
            continue;
        const std::optional<QVariant> waiter =
            SqlStatement::scalar(QStringLiteral("SELECT Waiter FROM Invoice WHERE MyNumber=?"), {invoice});
        if (!waiter)
            return false;
        utility->setWaiter(waiter->toString());
        break;
    }
    return true;
}
