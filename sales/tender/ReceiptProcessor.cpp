#include "sales/tender/ReceiptProcessor.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/CommitMark.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "core/db/UnsureActions.h"
#include "documents/DocPrint.h"
#include "sales/form/SalesGui.h"
#include "sales/tender/ReceiptDocument.h"
#include "sales/tender/ReceiptRecorder.h"
#include "sales/tender/SemperGui.h"
#include "sales/tender/SemperPosting.h"
#include "sales/tender/SemperSession.h"
#include "sales/tender/TenderPanel.h"
#include "till/PressOutcome.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Sales", text);
}

bool isZero(double amount)
{
    return std::llround(amount * 100.0) == 0;
}

// The wait cursor from the start of a payment until it is given back, at
// the latest when the payment ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

const QString kPayment = QString::fromLatin1(ReceiptStore::PaymentKind);

} // namespace

ReceiptProcessor::ReceiptProcessor(SalesGui* form, TenderPanel* panel, SemperSession* semper, int* heldNumber,
                                   Hooks hooks)
    : m_form(form), m_panel(panel), m_semper(semper), m_heldNumber(heldNumber), m_hooks(std::move(hooks))
{
}

ReceiptStore::Receipt ReceiptProcessor::receiptFromPanel(double* change, double* tip) const
{
    const TenderFigures f = m_panel->figures();
    *change = m_panel->amount(m_form->ChangeEdit);
    *tip = m_panel->amount(m_form->TipAmountEdit);
    ReceiptStore::Receipt r;
    r.when = QDateTime::currentDateTime();
    r.account = utility->account();
    r.tendered = f.tendered();
    // The cash is kept net of change and tip, so the five tenders add up to
    // what the payment takes off the account.
    r.cash = f.cash;
    if (!isZero(*change) || !isZero(*tip))
        r.cash -= *change + *tip;
    r.card = f.card;
    r.cheque = f.cheque;
    r.coupon = f.coupon;
    r.eft = f.eft;
    r.payRef = m_form->PayRefEdit->text();
    r.changeDue = *change;
    r.balance = m_panel->amount(m_form->OutBalEdit);
    r.tip = *tip;
    const bool touch = m_hooks.touchMode && m_hooks.touchMode();
    r.waiter = touch ? utility->waiter() : utility->currentUser;
    return r;
}

bool ReceiptProcessor::zeroRefused(double net, int account)
{
    if (!isZero(net) || m_form->checkBox4->isChecked())
        return false;
    if (utility->balance(account, true) <= 0) // a zero receipt for an account that owes nothing goes on
        return false;
    MessageBox::critical(m_form, QStringLiteral("Brovanel - Receipt"),
                         tr("The amount tendered for this receipt is zero"));
    return true;
}

QString ReceiptProcessor::pickSemperEntry()
{
    const QString reply = m_semper->lists();
    QString selection;
    if (!reply.isEmpty()) {
        // Owned by the window until it goes.
        auto* pick = new SemperGui(m_form);
        pick->setReply(reply);
        if (pick->exec() == QDialog::Accepted)
            selection = pick->selection();
    }
    if (selection == QCoreApplication::translate("SemperGui", "CASH SALE"))
        selection.clear();
    return selection;
}

SemperPosting::Sale ReceiptProcessor::semperSale(const QString& entry, const QList<int>& settled) const
{
    SemperPosting::Sale sale;
    sale.entry = entry;
    for (int invoice : settled) {
        // Computing only: nothing is printed or posted. An invoice that cannot
        // be read leaves the totals at 0 and so adds nothing.
        double total = 0.0, tax1 = 0.0, tax2 = 0.0;
        utility->printInvoice(invoice, false, &total, &tax1, &tax2, true);
        sale.totals += total;
        sale.tax1 += tax1;
        sale.tax2 += tax2;
    }
    sale.taxInclusive = utility->taxInclusive == 1;
    sale.newVersion = settings->flag(SettingsKeys::SemperNewVersion);
    sale.terminal = SemperPosting::terminalSetting(sale.newVersion);
    const bool touch = m_hooks.touchMode && m_hooks.touchMode();
    sale.waiter = touch ? utility->waiter() : utility->currentUser;
    return sale;
}

bool ReceiptProcessor::postToSemper(SemperPosting::Sale sale, int number)
{
    sale.receipt = number;
    sale.when = QDateTime::currentDateTime();
    return m_semper->post(SemperPosting::posting(sale));
}

void ReceiptProcessor::readyForNext(bool everythingSettled, int account)
{
    // The taken figures go first, so no later key can take them again, even
    // when the next-customer reset is declined.
    m_form->PayListView->clear();
    m_panel->clearFields();
    if (everythingSettled) {
        if (m_hooks.nextCustomer)
            m_hooks.nextCustomer();
        return;
    }
    m_panel->refreshReceipt(account);
    QApplication::beep();
}

void ReceiptProcessor::showChange(double change, double tip, const QString& waiter)
{
    const QString changeText = utility->formatNumber(change, 2);
    if (tip > 0)
        m_form->statusBar()->showMessage(
            tr("Change due %1    Tip for %2 %3").arg(changeText, waiter, utility->formatNumber(tip, 2)));
    else
        m_form->statusBar()->showMessage(tr("Change due %1").arg(changeText));
}

bool ReceiptProcessor::settleUnsurePayment()
{
    std::optional<UnsureActions::Entry> unsure = UnsureActions::find(kPayment);
    if (!unsure)
        return true;
    if (!UnsureActions::learn(&*unsure))
        return false;
    UnsureActions::forget(unsure->key);
    if (unsure->untold) {
        const Taken taken = std::any_cast<Taken>(unsure->detail);
        MessageBox::warning(
            m_form, QStringLiteral("Brovanel - Receipt"),
            tr("This till cannot tell whether the payment of %1 (tendered %2) was taken: it could not ask "
               "the database for so long that the database no longer keeps the answer.\n"
               "Check the receipts of %1 in its account history. The payment on the screen was not taken "
               "now: press again to take it.")
                .arg(taken.accountName, utility->formatNumber(taken.receipt.tendered, 2)));
        return false;
    }
    if (!*unsure->stood)
        return true;
    // Taken, its answer lost: finished now, never taken twice.
    *m_heldNumber = -1;
    const int number = unsure->item;
    const Taken taken = std::any_cast<Taken>(unsure->detail);
    const ReceiptDocument::Built document =
        ReceiptDocument::build(number, true, taken.receipt.tendered, taken.change, taken.tip);
    // The panel still on its account shows the payment that stood.
    if (taken.receipt.account == utility->account())
        finish(number, taken, document);
    else
        finishForAnother(number, taken, document, true);
    return false;
}

void ReceiptProcessor::finishForAnother(int number, const Taken& taken,
                                        const ReceiptDocument::Built& document, bool atPress)
{
    const Recorded recorded = record(number, taken, document);
    if (recorded == Recorded::Stands)
        utility->openCashDrawer();
    // Finished by the till's loop while the panel still shows that account:
    // its figures go, so that they are not taken again.
    if (!atPress && recorded != Recorded::Withdrawn && taken.receipt.account == utility->account()) {
        m_form->PayListView->clear();
        m_panel->clearFields();
        m_panel->refreshReceipt(taken.receipt.account);
    }
    QString stood =
        recorded == Recorded::Withdrawn
            ? tr("The payment of %1 was taken before the connection to the database was lost. Its receipt's "
                 "preview was closed, so that payment is withdrawn: take it again on %1.")
                  .arg(taken.accountName)
            : tr("The payment of %1 was taken before the connection to the database was lost: it is finished "
                 "now with receipt # %2, change due %3.")
                  .arg(taken.accountName, QString::number(number), utility->formatNumber(taken.change, 2));
    if (atPress)
        stood +=
            QStringLiteral("\n\n") + tr("The payment on the screen was not taken: press again to take it.");
    MessageBox::warning(m_form, QStringLiteral("Brovanel - Receipt"), stood);
}

bool ReceiptProcessor::finishLearnt(const UnsureActions::Entry& entry)
{
    if (!entry.stood)
        return false; // not known yet
    const Taken taken = std::any_cast<Taken>(entry.detail);
    if (!*entry.stood) {
        if (entry.tell)
            MessageBox::information(
                m_form, QStringLiteral("Brovanel - Receipt"),
                tr("The payment of %1 (tendered %2) was not taken: take it when the customer pays.")
                    .arg(taken.accountName, utility->formatNumber(taken.receipt.tendered, 2)));
        return true;
    }
    // Taken, its answer lost: finished here as the next payment press
    // would, once the document printer is free, and said.
    if (utility->docPrint && utility->docPrint->isVisible())
        return false;
    UnsureActions::forget(entry.key); // a round under the receipt's preview leaves it be
    *m_heldNumber = -1;
    const int number = entry.item;
    finishForAnother(number, taken,
                     ReceiptDocument::build(number, true, taken.receipt.tendered, taken.change, taken.tip),
                     false);
    return true;
}

void ReceiptProcessor::process(bool fromSnapScan)
{
    const PressOutcome press;
    // A failure said before the payment is taken (a look of this press,
    // the database gone) stops the press: nothing of it is done after
    // that box.
    const quint64 saidBefore = SqlStatement::reportedFailures();
    if (!settleUnsurePayment())
        return;
    WaitCursor cursor;
    double change = 0.0;
    double tip = 0.0;
    ReceiptStore::Receipt receipt = receiptFromPanel(&change, &tip);
    receipt.payRefAsSent = fromSnapScan;
    const int account = receipt.account;
    if (const QString unreadable = m_panel->unreadableAmount(); !unreadable.isEmpty()) {
        cursor.release();
        MessageBox::critical(m_form, QStringLiteral("Brovanel - Receipt"), unreadable);
        return;
    }
    if (!receipt.amountsFit()) {
        cursor.release();
        MessageBox::critical(m_form, QStringLiteral("Brovanel - Receipt"),
                             tr("The amounts of this payment are more than the till keeps (%1)")
                                 .arg(utility->formatNumber(SqlNumber::maxMoney, 2)));
        return;
    }
    if (zeroRefused(receipt.tendered - (change + tip), account))
        return;

    // The room or account is picked before anything is written, so an
    // abandoned charge leaves no receipt behind. A SnapScan payment is
    // already paid and is never charged to a room as well.
    QString semperEntry;
    const bool semperCharge =
        !fromSnapScan && settings->flag(SettingsKeys::SemperEnabled) && !isZero(receipt.eft);
    if (semperCharge) {
        cursor.release();
        semperEntry = pickSemperEntry();
        if (semperEntry.isEmpty()) {
            m_form->EFTAmountEdit->clear();
            m_panel->amountTenderedChanged();
            return;
        }
    }

    // The invoices this payment settles: the selected ones, when nothing
    // remains owed.
    const bool settles = receipt.balance <= 0;
    const QList<int> settled = settles ? m_panel->selectedInvoices() : QList<int>();
    const bool everythingSettled = settles && !m_panel->hasUnselectedInvoices();

    // The invoices' totals for the room or account are read before the
    // receipt is built: reading them shows a bill's total on the pole, and the
    // pole is to keep the receipt's tendered and change lines.
    const SemperPosting::Sale sale = semperCharge ? semperSale(semperEntry, settled) : SemperPosting::Sale();

    // The mark lives in the claims table, made with the till's presence.
    if (SqlStatement::reportedFailures() != saidBefore || !TillPresence::current().ensure())
        return;
    receipt.actionKey = CommitMark::newKey();
    ReceiptStore store;
    int number = -1;
    QString text;
    int paidInvoice = 0;
    ReceiptDocument::Built document;
    const auto build = [&](int n) {
        document = ReceiptDocument::build(n, true, receipt.tendered, change, tip);
        return document.text;
    };
    ReceiptStore::Result taken = ReceiptStore::Failed;
    bool promised = false;
    {
        const PressOutcome::Unsure unsure(tr(
            "This till cannot tell yet whether the payment was taken: it asks the database once the server "
            "answers, and then tells you. The payment stays on the panel meanwhile: do not take it again."));
        taken = store.take(receipt, *m_heldNumber, settled, build, &number, &text, &paidInvoice);
        promised = unsure.said();
    }
    cursor.release();
    if (taken == ReceiptStore::AlreadyPaid) {
        CommitMark::settled(receipt.actionKey, false); // undone whole
        MessageBox::warning(
            m_form, QStringLiteral("Brovanel - Receipt"),
            tr("Invoice %1 has been paid meanwhile; the payment was not taken").arg(paidInvoice));
        m_panel->refreshReceipt(account);
        return;
    }
    const Taken done{
        receipt, change, tip, everythingSettled, semperCharge, sale, m_form->NameComboBox->currentText()};
    if (taken == ReceiptStore::Failed) {
        // Maybe taken with its answer lost: settled by its key.
        UnsureActions::Entry entry;
        entry.kind = kPayment;
        entry.key = receipt.actionKey;
        entry.tell = promised;
        entry.detail = done;
        UnsureActions::keep(entry);
        return;
    }
    CommitMark::settled(receipt.actionKey, taken == ReceiptStore::Taken);
    if (taken != ReceiptStore::Taken)
        return;
    PressOutcome::done(tr("The payment was taken: receipt # %1.").arg(number));
    *m_heldNumber = -1;
    finish(number, done, document);
}

ReceiptProcessor::Recorded ReceiptProcessor::record(int number, const Taken& taken,
                                                    const ReceiptDocument::Built& document)
{
    const ReceiptRecorder::Outcome printed = ReceiptRecorder::printNew(number, document);
    if (printed == ReceiptRecorder::Withdrawn) {
        // The next payment press takes the panel's figures under this number.
        *m_heldNumber = number;
        return Recorded::Withdrawn;
    }

    utility->logAction(QStringLiteral("Process Receipt"),
                       QStringLiteral("Rec #%1 Tend: %2  Change:%3  Tip: %4")
                           .arg(number)
                           .arg(QString::number(taken.receipt.tendered), QString::number(taken.change),
                                QString::number(taken.tip)),
                       QString(), '0');

    if (taken.semperCharge && !postToSemper(taken.sale, number)) {
        SemperSession::showFailure();
        return Recorded::SemperFailed;
    }
    return Recorded::Stands;
}

void ReceiptProcessor::finish(int number, const Taken& taken, const ReceiptDocument::Built& document)
{
    m_form->statusBar()->clearMessage();
    const Recorded recorded = record(number, taken, document);
    if (recorded == Recorded::Withdrawn)
        return; // the panel keeps its figures
    const QString waiter = utility->waiter();
    // The payment stands: the panel is readied so it cannot be taken again.
    readyForNext(taken.everythingSettled, taken.receipt.account);
    if (recorded == Recorded::SemperFailed)
        return;
    utility->openCashDrawer();
    showChange(taken.change, taken.tip, waiter);
}
