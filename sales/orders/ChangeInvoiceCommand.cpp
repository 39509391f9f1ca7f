#include "sales/orders/ChangeInvoiceCommand.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Rights.h"
#include "core/db/SqlStatement.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/DocumentNumber.h"
#include "sales/orders/InvoiceReopening.h"
#include "till/Utility.h"

#include <QInputDialog>
#include <QStatusBar>

ChangeInvoiceCommand::ChangeInvoiceCommand(QWidget* parent, QStatusBar* statusBar, Hooks hooks)
    : m_parent(parent), m_statusBar(statusBar), m_hooks(std::move(hooks))
{
}

void ChangeInvoiceCommand::notFound(const QString& typed)
{
    utility->logAction(tr("Edit Bill"), tr("Inv #: %1 not found").arg(typed), QString(), '0');
    MessageBox::warning(m_parent, tr("Error"), tr("Could not find any matching Invoice # %1").arg(typed));
    m_statusBar->clearMessage();
}

void ChangeInvoiceCommand::openOrderOrNotFound(int invoice, const QString& typed)
{
    const std::optional<int> account = InvoiceReopening::openOrderAccount(invoice);
    if (!account) {
        m_statusBar->clearMessage();
        return;
    }
    if (*account < 0) {
        notFound(typed);
        return;
    }
    m_hooks.openAccount(*account);
    m_statusBar->clearMessage();
    m_hooks.loadOpenOrder(invoice, PostedBill());
}

void ChangeInvoiceCommand::run()
{
    // A failure said before the bill is taken back (a look of this press,
    // the database gone) stops the press: nothing of it is done after
    // that box.
    const quint64 saidBefore = SqlStatement::reportedFailures();
    if (!Rights::check(m_parent, utility->currentUser, Right::VoidInvoice))
        return;
    if (m_hooks.orderInProgress()) {
        MessageBox::critical(m_parent, tr("Error"), tr("PLEASE COMPLETE YOUR CURRENT ORDER FIRST"));
        return;
    }
    m_statusBar->showMessage(tr("Searching for invoice number ..."));
    bool accepted = false;
    const QString typed = QInputDialog::getText(m_parent, QStringLiteral("Brovanel - Edit Invoice"),
                                                QStringLiteral("Enter Invoice number."), QLineEdit::Normal,
                                                QString(), &accepted);
    if (!accepted || typed.isEmpty()) {
        m_statusBar->clearMessage();
        return;
    }
    utility->logAction(tr("Edit Bill"), tr("Inv #: %1").arg(typed), QString(), '0');

    int invoice = 0;
    if (!DocumentNumber::parse(typed, &invoice)) {
        notFound(typed);
        return;
    }
    // A bill a stopped till was printing never reached the books: it goes
    // back to its table, and is changed as the open order it is now; so
    // does an order a stopped till was editing.
    ClaimRecovery::recoverOrders(invoice);
    const std::optional<int> account = SqlStatement::reportedFailures() == saidBefore
                                           ? InvoiceReopening::postedAccount(invoice)
                                           : std::nullopt;
    if (!account) {
        m_statusBar->clearMessage();
        return;
    }
    if (*account < 0) {
        openOrderOrNotFound(invoice, typed);
        return;
    }

    // The screen moves to the bill's table only once the change goes
    // ahead: a refused one leaves the till on the table it was on, so the
    // next item and docket go where the waiter expects.
    PostedBill posted;
    switch (InvoiceReopening::reopenForChange(invoice, &posted)) {
    case InvoiceReopening::Result::Reopened:
        break;
    case InvoiceReopening::Result::Paid:
        MessageBox::warning(
            m_parent, tr("Error"),
            tr("Invoice # %1 has been paid. Void its receipt before changing it.").arg(invoice));
        m_statusBar->clearMessage();
        return;
    case InvoiceReopening::Result::BeingCashedUp:
        MessageBox::warning(m_parent, tr("Error"),
                            tr("A cash up is counting invoice # %1. Change it once that cash up is done "
                               "(a cash up left unfinished is finished by the next one).")
                                .arg(invoice));
        m_statusBar->clearMessage();
        return;
    case InvoiceReopening::Result::NotPosted:
        // Another till changed it since it was looked up: it is taken as
        // the open order it may be now.
        openOrderOrNotFound(invoice, typed);
        return;
    case InvoiceReopening::Result::Failed: // reported
        m_statusBar->clearMessage();
        return;
    }
    m_hooks.openAccount(*account);
    m_statusBar->clearMessage();
    m_hooks.loadOpenOrder(invoice, posted);
}
