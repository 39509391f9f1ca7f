/*
 * Drives the receipt tab's widgets. It reads the tender fields into TenderFigures, passes them to
 * TenderArithmetic, and writes balance, change, tip and the red or blue amount colours back.
 * refreshReceipt lists the account's unpaid invoices and selects them all. payInvChanged turns the
 * selection into the amount due in CurBalEdit and OutBalEdit, and amountTenderedChanged works out
 * the rest from those fields. The form's widgets hold all the state.
 */
#include "sales/tender/TenderPanel.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/Ledger.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/ColourListItem.h"
#include "core/widgets/PadEntry.h"
#include "sales/form/SalesGui.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

TenderPanel::TenderPanel(SalesGui* form) : m_form(form) {}

QPalette TenderPanel::amountPalette(bool owed)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, owed ? Qt::red : Qt::blue);
    return palette;
}

double TenderPanel::amount(const QLineEdit* field) const
{
    return utility->toDouble(field->text());
}

QString TenderPanel::unreadableAmount() const
{
    // QT_TRANSLATE_NOOP only marks the names; they are translated when the message is built.
    const std::pair<const QLineEdit*, const char*> fields[] = {
        {m_form->CashAmountEdit, QT_TRANSLATE_NOOP("Sales", "cash")},
        {m_form->CardAmountEdit, QT_TRANSLATE_NOOP("Sales", "card")},
        {m_form->ChequeAmountEdit, QT_TRANSLATE_NOOP("Sales", "cheque")},
        {m_form->CouponAmountEdit, QT_TRANSLATE_NOOP("Sales", "coupon")},
        {m_form->EFTAmountEdit, QT_TRANSLATE_NOOP("Sales", "EFT")},
        {m_form->TipAmountEdit, QT_TRANSLATE_NOOP("Sales", "tip")}};
    for (const auto& [field, name] : fields) {
        const QString text = field->text().trimmed();
        bool ok = true;
        // A blank field is accepted; only non-blank text must parse.
        if (!text.isEmpty())
            utility->toDouble(text, &ok);
        if (!ok)
            return QCoreApplication::translate("Sales", "The %1 amount \"%2\" is not a number.")
                .arg(QCoreApplication::translate("Sales", name), field->text());
    }
    return QString();
}

void TenderPanel::setAmount(QLineEdit* field, double value)
{
    field->setText(utility->formatNumber(value, 2));
}

TenderFigures TenderPanel::figures() const
{
    TenderFigures f;
    f.due = amount(m_form->CurBalEdit);
    f.cash = amount(m_form->CashAmountEdit);
    f.card = amount(m_form->CardAmountEdit);
    f.cheque = amount(m_form->ChequeAmountEdit);
    f.coupon = amount(m_form->CouponAmountEdit);
    f.eft = amount(m_form->EFTAmountEdit);
    f.tip = amount(m_form->TipAmountEdit);
    f.keepCredit = m_form->checkBox4->isChecked();
    return f;
}

void TenderPanel::amountTenderedChanged()
{
    const TenderFigures f = figures();
    const TenderResult r = TenderArithmetic::compute(f);
    SalesGui* form = m_form;
    if (r.automaticTip) // writing the field runs this again; an unchanged text does not
        setAmount(form->TipAmountEdit, r.tip);
    form->ChangeDueLabel->setVisible(r.changeVisible);
    form->ChangeEdit->setVisible(r.changeVisible);
    // With Keep Credit the tip is emptied as well as disabled, so a tip typed earlier does not
    // stay in the field.
    if (!r.tipEnabled)
        form->TipAmountEdit->clear();
    form->TipAmountEdit->setEnabled(r.tipEnabled);
    setAmount(form->OutBalEdit, r.balance);
    setAmount(form->ChangeEdit, r.change);
    // Red only while something is still owed; a settled or credit balance is blue.
    form->OutBalEdit->setPalette(amountPalette(r.balance > 0));
    form->CurBalEdit->setPalette(amountPalette(f.due > 0));
}

void TenderPanel::payInvChanged(int account)
{
    double sum = 0.0;
    bool anySelected = false;
    for (QTreeWidgetItem* row : m_form->PayListView->selectedItems()) {
        sum += utility->toDouble(row->text(1));
        anySelected = true;
    }
    const double balance = utility->balance(account, true);
    // The due amount is the sum of the selected rows, capped at the account balance; with nothing
    // selected it is the whole balance. Example: rows of 40 and 70 selected with a balance of 90
    // give a sum of 110 > 90, so 90 is due.
    const double due = (sum > balance || (!anySelected && sum == 0.0)) ? balance : sum;
    setAmount(m_form->CurBalEdit, due);
    setAmount(m_form->OutBalEdit, due);
    // Both amounts turn red here whatever the due amount is; amountTenderedChanged recolours them
    // from the figures.
    m_form->CurBalEdit->setPalette(amountPalette(true));
    m_form->OutBalEdit->setPalette(amountPalette(true));
}

void TenderPanel::resetFigures(int account)
{
    SalesGui* form = m_form;
    // Unlike clearFields, this keeps PayRefEdit and the change's visibility, and then sets the due
    // amount again from the selection.
    for (QLineEdit* field : {form->CurBalEdit, form->OutBalEdit, form->ChangeEdit})
        setAmount(field, 0.0);
    for (QLineEdit* field : {form->CashAmountEdit, form->ChequeAmountEdit, form->CardAmountEdit,
                             form->EFTAmountEdit, form->CouponAmountEdit, form->TipAmountEdit})
        field->clear();
    payInvChanged(account);
}

void TenderPanel::clearFields()
{
    SalesGui* form = m_form;
    form->ChangeEdit->show();
    form->ChangeDueLabel->show();
    form->PayRefEdit->clear();
    for (QLineEdit* field : {form->CurBalEdit, form->OutBalEdit, form->ChangeEdit})
        setAmount(field, 0.0);
    for (QLineEdit* field : {form->CashAmountEdit, form->ChequeAmountEdit, form->CardAmountEdit,
                             form->EFTAmountEdit, form->CouponAmountEdit, form->TipAmountEdit})
        field->clear();
    form->CurBalEdit->setPalette(amountPalette(false));
    form->OutBalEdit->setPalette(amountPalette(false));
}

void TenderPanel::refreshReceipt(int account)
{
    SalesGui* form = m_form;
    form->PayListView->clear();
    const double balance = utility->balance(account, true);
    setAmount(form->CurBalEdit, balance);
    // A zero or credit balance without Keep Credit lists no invoices and puts the (negative)
    // balance in the cash field. The early return skips payInvChanged and amountTenderedChanged.
    if (balance <= 0 && !form->checkBox4->isChecked()) {
        // A credit is paid out in cash.
        setAmount(form->CurBalEdit, balance);
        setAmount(form->CashAmountEdit, balance);
        return;
    }
    // The account's invoice rows in the journal with CrossRef 0, in number order; each amount is
    // net of its rounding.
    SqlStatement unpaid(
        QStringLiteral("SELECT MyNumber, (Amount-Rounding) FROM Journal WHERE AccountNumber=? "
                       "AND Description=? AND CrossRef=0 ORDER BY MyNumber"),
        {account, QString::fromLatin1(Ledger::invoice)});
    if (!unpaid.exec())
        return;
    // Read to the end before the list is filled: selecting a row works out
    // the amount due with statements of its own, which would cut short a
    // result still being read (PostgreSQL).
    QList<QStringList> rows;
    while (unpaid.next())
        rows << QStringList{unpaid.value(0).toString(),
                            utility->formatNumber(SqlNumber::toDouble(unpaid.value(1)), 2)};
    QTreeWidgetItem* last = nullptr;
    for (const QStringList& texts : rows) {
        auto* row = new ColourListItem(form->PayListView, last);
        row->setText(0, texts.at(0));
        row->setText(1, texts.at(1));
        // Every row starts selected, so the first due amount covers all listed invoices, capped at
        // the balance.
        row->setSelected(true);
        last = row;
    }
    // payInvChanged goes first because amountTenderedChanged reads the CurBalEdit it writes.
    payInvChanged(account);
    amountTenderedChanged();
}

QLineEdit* TenderPanel::padField(int mode) const
{
    switch (mode) {
    case 0:
        return m_form->CashAmountEdit;
    case 1:
        return m_form->CardAmountEdit;
    case 2:
        return m_form->ChequeAmountEdit;
    case 3:
        return m_form->EFTAmountEdit;
    case 4:
        return m_form->CouponAmountEdit;
    default:
        // Mode 5 and any other mode give the tip field.
        return m_form->TipAmountEdit;
    }
}

void TenderPanel::pad(int mode)
{
    QLineEdit* field = padField(mode);
    // A disabled field, such as the tip under Keep Credit, only beeps.
    if (!field->isEnabled()) {
        QApplication::beep();
        return;
    }
    PadEntry keypad(m_form);
    keypad.setMode(mode);
    keypad.clearEntry();
    keypad.exec();
    // The keypad's value replaces the field's text once the dialog has closed.
    field->setText(keypad.value());
}

void TenderPanel::assist(TenderArithmetic::Assist which)
{
    // The order must follow the Assist values: CardAssist 0, ChequeAssist 1, EftAssist 2.
    QLineEdit* const fields[] = {m_form->CardAmountEdit, m_form->ChequeAmountEdit, m_form->EFTAmountEdit};
    setAmount(fields[which], TenderArithmetic::assist(figures(), which));
    amountTenderedChanged();
}

void TenderPanel::fastCash(int note)
{
    // The note is added to the cash already there: 50 in cash plus a note set to 100 gives 150.
    const double value = settings->decimal(SettingsKeys::bankNoteValue(note));
    setAmount(m_form->CashAmountEdit, amount(m_form->CashAmountEdit) + value);
}

void TenderPanel::cashDrawer()
{
    // The action is logged before the drawer opens.
    utility->logAction(QStringLiteral("Cash Draw Opened"), QString(), QString(), '0');
    utility->openCashDrawer();
}

QList<int> TenderPanel::selectedInvoices() const
{
    QList<int> numbers;
    QTreeWidget* list = m_form->PayListView;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->isSelected())
            numbers << row->text(0).toInt();
    }
    return numbers;
}

bool TenderPanel::hasUnselectedInvoices() const
{
    QTreeWidget* list = m_form->PayListView;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isSelected())
            return true;
    return false;
}
