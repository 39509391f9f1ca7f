/*
 * Voids invoices and receipts at the till. Each entry point checks the user's right, then asks for
 * a reason through a dialog until one is typed or the user cancels. It then passes the number,
 * reason and waiter to DocumentVoid and turns the result into a bool, warning only when the
 * document was not posted.
 */
#include "sales/orders/VoidCommand.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Rights.h"
#include "sales/orders/DocumentVoid.h"
#include "till/Utility.h"

#include <QInputDialog>

VoidCommand::VoidCommand(QWidget* parent) : m_parent(parent) {}

QString VoidCommand::askReason(const QString& caption, const QString& label, const QString& missing)
{
    // Repeats until the user either cancels or types something; an empty answer shows the
    // missing-reason message and asks again.
    for (;;) {
        bool accepted = false;
        const QString reason =
            QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, QString(), &accepted);
        if (!accepted) {
            MessageBox::information(m_parent, caption, tr("Operation cancelled"));
            // A null string, which the callers test with isNull to tell a cancel from a real
            // reason.
            return QString();
        }
        if (!reason.isEmpty())
            return reason;
        MessageBox::information(m_parent, caption, missing);
    }
}

void VoidCommand::reportNotPosted(const QString& caption, const QString& text)
{
    MessageBox::warning(m_parent, caption, text);
}

bool VoidCommand::voidInvoice(int invoice)
{
    if (!Rights::check(m_parent, utility->currentUser, Right::VoidInvoice))
        return false;
    const QString caption = tr("Void Invoice");
    const QString reason =
        askReason(caption, tr("Enter the reason why you will void invoice number %1").arg(invoice),
                  tr("You must give a reason you are trying to void this Invoice"));
    if (reason.isNull())
        return false;
    const DocumentVoid::Result result =
        DocumentVoid::voidInvoice(invoice, reason, utility->waiter(), tr("RET:"));
    // Only NotPosted gets a message here; any other result that is not Voided returns false with
    // nothing shown.
    if (result == DocumentVoid::Result::NotPosted)
        reportNotPosted(caption,
                        tr("Invoice # %1 is not a posted invoice, or it was voided already").arg(invoice));
    return result == DocumentVoid::Result::Voided;
}

bool VoidCommand::voidReceipt(int receipt)
{
    if (!Rights::check(m_parent, utility->currentUser, Right::VoidReceipt))
        return false;
    const QString caption = tr("Void Receipt");
    const QString reason =
        askReason(caption, tr("Enter the reason why you will void receipt number %1").arg(receipt),
                  tr("You must give a reason you are trying to void this Receipt"));
    if (reason.isNull())
        return false;
    // Logged before DocumentVoid runs, so the attempt is recorded whether or not the void then
    // succeeds.
    utility->logAction(tr("Void Receipt"), tr("Acc: %1").arg(utility->account()),
                       tr("Rec #: %1").arg(receipt), '0');
    const DocumentVoid::Result result = DocumentVoid::voidReceipt(receipt, reason, utility->waiter());
    if (result == DocumentVoid::Result::NotPosted)
        reportNotPosted(caption,
                        tr("Receipt # %1 is not in the current ledger (voided already, or settled at "
                           "a cash up) and cannot be voided")
                            .arg(receipt));
    return result == DocumentVoid::Result::Voided;
}
