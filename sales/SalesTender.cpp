// The receipt tab's slots of the main window: each hands its work to the
// tender library.
#include "sales/Sales.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/UnsureActions.h"
#include "sales/tender/ReceiptProcessor.h"
#include "sales/tender/ReceiptRecorder.h"
#include "sales/tender/ReceiptStore.h"
#include "sales/tender/SemperLink.h"
#include "sales/tender/SemperSession.h"
#include "sales/tender/SnapScanPayment.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QDebug>
#include <QMenuBar>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTreeWidget>

void Sales::setUpTender()
{
    m_receipts = std::make_unique<ReceiptRecorder>();
    utility->setTenderService(m_receipts.get());
    m_tender = std::make_unique<TenderPanel>(this);
    m_semperLink = new SemperLink(semperSocket, false, this); // the socket reaches it through the slots below
    m_semperSession = std::make_unique<SemperSession>(this, m_semperLink);
    // The till's loop finishes a payment whose answer was lost once it
    // learns that it stood, and says what became of it.
    UnsureActions::setFinisher(
        QString::fromLatin1(ReceiptStore::PaymentKind), [this](const UnsureActions::Entry& entry) {
            return ReceiptProcessor(this, m_tender.get(), m_semperSession.get(), &keptReceiptNumber, {})
                .finishLearnt(entry);
        });
}

void Sales::amountTenderedChanged()
{
    m_tender->amountTenderedChanged();
}

void Sales::amountTenderedChanged(const QString& text)
{
    if (!text.isNull())
        amountTenderedChanged();
}

void Sales::refreshReceipt()
{
    refreshReceipt(utility->account());
}

void Sales::refreshReceipt(int account)
{
    m_tender->refreshReceipt(account);
}

void Sales::payInvChanged()
{
    m_tender->resetFigures(utility->account());
}

void Sales::payInvChanged(int account)
{
    m_tender->payInvChanged(account);
}

void Sales::processReceipt()
{
    takePayment(false);
}

void Sales::takePayment(bool fromSnapScan)
{
    ReceiptProcessor::Hooks hooks;
    hooks.nextCustomer = [this] { clear(); };
    hooks.touchMode = [this] { return menuBar()->isHidden(); };
    ReceiptProcessor(this, m_tender.get(), m_semperSession.get(), &keptReceiptNumber, hooks)
        .process(fromSnapScan);
}

void Sales::cashPad()
{
    m_tender->pad(0);
}

void Sales::cardPad()
{
    m_tender->pad(1);
}

void Sales::chequePad()
{
    m_tender->pad(2);
}

void Sales::eftPad()
{
    m_tender->pad(3);
}

void Sales::couponPad()
{
    m_tender->pad(4);
}

void Sales::tipPad()
{
    m_tender->pad(5);
}

void Sales::cardAssist()
{
    m_tender->assist(TenderArithmetic::CardAssist);
}

void Sales::chequeAssist()
{
    m_tender->assist(TenderArithmetic::ChequeAssist);
}

void Sales::eftAssist()
{
    m_tender->assist(TenderArithmetic::EftAssist);
}

void Sales::badDebtAssist()
{
    amountTenderedChanged();
}

void Sales::fastCash1()
{
    m_tender->fastCash(1);
}

void Sales::fastCash2()
{
    m_tender->fastCash(2);
}

void Sales::fastCash3()
{
    m_tender->fastCash(3);
}

void Sales::fastCash4()
{
    m_tender->fastCash(4);
}

void Sales::fastCash5()
{
    m_tender->fastCash(5);
}

void Sales::fastCash6()
{
    m_tender->fastCash(6);
}

void Sales::cashDrawer()
{
    m_tender->cashDrawer();
}

void Sales::F12()
{
    qDebug("A snap payment .........");
    verifySnapScanPayment();
}

void Sales::verifySnapScanPayment()
{
    if (SnapScanPayment(this, m_tender.get()).verify())
        takePayment(true);
}

void Sales::showPastInvoice()
{
    QTreeWidgetItem* row = InvoiceListView->currentItem();
    if (!row)
        return;
    utility->setRefundMode(false);
    reprintInvoice(row->text(0).toInt());
    utility->logAction(tr("View old Invoice"), row->text(0), QString(), '0');
}

void Sales::showPastRefund()
{
    QTreeWidgetItem* row = RefundListView->currentItem();
    if (!row)
        return;
    utility->setRefundMode(true);
    reprintInvoice(row->text(0).toInt());
    utility->setRefundMode(false);
    utility->logAction(tr("View old Refund"), row->text(0), QString(), '0');
}

void Sales::showPastQuote()
{
    QTreeWidgetItem* row = QuoteListView->currentItem();
    if (!row)
        return;
    utility->setQuoteMode(true);
    reprintInvoice(row->text(0).toInt());
    // Back to bills, so the next document that sets no kind is no quote.
    utility->setQuoteMode(false);
    utility->logAction(tr("View old Quote"), row->text(0), QString(), '0');
}

void Sales::showPastReceipt()
{
    QTreeWidgetItem* row = ReceiptListView->currentItem();
    if (!row)
        return;
    utility->recordReceipt(row->text(0).toInt(), false, 0, 0, 0, false);
    utility->logAction(tr("View old Receipt"), row->text(0), QString(), '0');
}

// ---------------------------------------------------------------------------
// The Semper socket

void Sales::semperExchange()
{
    semperReply += m_semperSession->exchange(semperRequest.toLatin1());
    semperRequest.clear();
}

void Sales::socketConnected()
{
    m_semperLink->socketConnected();
}

void Sales::socketReadyRead()
{
    m_semperLink->socketReadyRead();
}

void Sales::socketConnectionClosed()
{
    m_semperLink->socketConnectionClosed();
}

void Sales::socketError(int error)
{
    m_semperLink->socketError(error);
}

void Sales::socketClosed()
{
    if (!semperRequest.isEmpty())
        statusBarWidget->showMessage(tr("Semper Connection Closed"));
}

void Sales::voidInvoice()
{
    QTreeWidgetItem* row = InvoiceListView->currentItem();
    if (!row)
        return;
    // A paid invoice keeps its payment: the receipt is voided first.
    if (!row->text(3).isEmpty()) {
        MessageBox::warning(this, tr("Error"),
                            tr("You may not Void an Invoice that has been paid.\nUse return instead"));
        return;
    }
    utility->voidInvoice(row->text(0).toInt());
    historyPeriod(comboBox5->currentIndex());
}

void Sales::voidReceipt()
{
    QTreeWidgetItem* row = ReceiptListView->currentItem();
    if (!row)
        return;
    utility->voidReceipt(row->text(0).toInt());
    historyPeriod(comboBox5->currentIndex());
}
