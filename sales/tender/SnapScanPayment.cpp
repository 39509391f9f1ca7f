/*
 * Checks with the SnapScan service that the first selected invoice has been paid and, if so,
 * writes the tip, the EFT amount and the authorisation reference into the tender panel. verify
 * works in a fixed order. It refuses when nothing is outstanding or no invoice is selected. It
 * then builds the address from the host and merchant settings, fetches it through the member
 * client and lets SnapScanReply sort the answer into one kind. Last, it checks the reference
 * against ReceiptStore, before any field is written. Each refusal shows a warning and returns
 * false; only an unused Paid reference that fits returns true.
 */
#include "sales/tender/SnapScanPayment.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "sales/form/SalesGui.h"
#include "sales/tender/ReceiptStore.h"
#include "sales/tender/SnapScanReply.h"
#include "sales/tender/TenderPanel.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Sales", text);
}

} // namespace

SnapScanPayment::SnapScanPayment(SalesGui* form, TenderPanel* panel) : m_form(form), m_panel(panel) {}

// Shows the warning and returns false, so each refusal in verify is a single return statement.
bool SnapScanPayment::refuse(const QString& caption, const QString& text)
{
    MessageBox::warning(m_form, caption, text);
    return false;
}

bool SnapScanPayment::verify()
{
    if (m_panel->amount(m_form->OutBalEdit) <= 0) {
        MessageBox::information(m_form, tr("Notice"), tr("No outstanding payments"));
        return false;
    }
    const QList<int> invoices = m_panel->selectedInvoices();
    if (invoices.isEmpty()) {
        MessageBox::information(m_form, tr("Notice"), tr("No invoice selected for payment"));
        return false;
    }
    // Only the first selected invoice is checked when several rows are selected; selectedInvoices
    // gives them in list order.
    const int invoice = invoices.first();
    const QByteArray url =
        SnapScanClient::verifyUrl(settings->text(SettingsKeys::SnapScanHost),
                                  settings->text(SettingsKeys::SnapScanMerchantId), invoice);
    // The address carries the merchant's id, which stays out of every log.
    qDebug("SnapScan check for invoice %d", invoice);

    m_form->statusBar()->showMessage(tr("Processing SnapScan payment for Invoice #%1").arg(invoice));
    // Lets the status message paint before get runs its transfer, which can last up to the
    // client's time-out (30 seconds unless set).
    QCoreApplication::processEvents();
    SnapScanClient::Response response;
    // get is false only when no transfer handle could be made. A failed transfer still returns
    // true with response.error set, and SnapScanReply then reads it as a kind.
    if (!client.get(url, &response))
        return refuse(tr("Error"), tr("Could not initialise curl"));
    // Only the transfer error is logged, never the address.
    if (!response.error.isEmpty())
        qDebug("SnapScan transfer: %s", qPrintable(response.error));

    const SnapScanReply::Outcome outcome = SnapScanReply::read(response);
    switch (outcome.kind) {
    case SnapScanReply::MerchantError:
        return refuse(tr("Error"),
                      tr("SnapScan your Merchant information is incorrect\nPlease check preferences"));
    case SnapScanReply::NotPaid:
        return refuse(tr("Error"), tr("SnapScan Invoice (%1) not yet paid").arg(invoice));
    case SnapScanReply::CommunicationError:
        // The status shown is 0 when nothing answered.
        return refuse(tr("Error"),
                      tr("SnapScan Communication Error, payment not verified (%1)").arg(response.status));
    case SnapScanReply::Pending:
        return refuse(tr("Error"), tr("SnapScan payment pending please try again shortly"));
    case SnapScanReply::Failed:
        return refuse(tr("Error"), tr("SnapScan payment failed, please try again shortly"));
    case SnapScanReply::AmountOutOfRange:
        return refuse(tr("Error"), tr("SnapScan payment amount out of range (%1), payment not taken")
                                       .arg(QString::number(outcome.amount, 'g', 15)));
    case SnapScanReply::Paid:
        break;
    }

    // Each byte of the code one character, kept as sent. A code that cannot
    // be kept whole could not be told from another: refused before anything
    // is taken.
    const QString reference = tr("SnapScan Auth: %1").arg(QString::fromLatin1(outcome.authCode));
    if (!ReceiptStore::referenceFits(reference))
        return refuse(tr("Error"),
                      tr("The SnapScan authorisation code cannot be recorded, payment not taken"));
    // One payment is taken once: an authorisation already on a receipt is refused.
    bool failed = false;
    // referenceUsed sets failed when the lookup itself could not run; that case returns false here
    // with no message of its own.
    if (ReceiptStore().referenceUsed(reference, &failed))
        return refuse(
            tr("Error"),
            tr("SnapScan payment %1 has already been taken").arg(QString::fromLatin1(outcome.authCode)));
    // When the lookup failed it is unknown whether the code was used, so nothing is taken.
    if (failed)
        return false;

    // Cents become money: 1250 tip cents and 11250 total cents give 12.50 and 112.50.
    const double tip = double(outcome.tipCents) / 100.0;
    const double total = double(outcome.totalCents) / 100.0;
    m_panel->setAmount(m_form->TipAmountEdit, tip);
    m_panel->setAmount(m_form->EFTAmountEdit, total);
    m_form->PayRefEdit->setText(reference);
    // Recomputes balance, change and colours from the fields just written, so the tip must be set
    // before this call.
    m_panel->amountTenderedChanged();
    // total cannot be 0 here: the tip is total less required, required is at least 0, so the tip
    // is at most the total. With the figures above the share is 12.50*100/112.50 = 11.11%.
    if (outcome.tipCents != 0)
        MessageBox::information(
            m_form, utility->waiter(),
            tr("Patron left %1 (%2%) tip via SnapScan")
                .arg(utility->formatNumber(tip, 2), utility->formatNumber(tip * 100.0 / total, 2)));
    return true;
}
