#pragma once

#include "sales/tender/TenderArithmetic.h"

#include <QPalette>
#include <QPointer>

class QLineEdit;
class SalesGui;

// The "F10 Receipt" tab of the main window: what the current account owes,
// the unpaid invoices a payment covers, the tenders, and balance, change and
// tip worked out as the figures are typed. The window's slots hand their
// work to this class; it keeps no figures of its own besides the widgets.
class TenderPanel
{
public:
    explicit TenderPanel(SalesGui* form);

    void amountTenderedChanged();
    // Reloads the panel for the account: its balance and unpaid invoices.
    void refreshReceipt(int account);
    // The amount due of the account from the selected invoices.
    void payInvChanged(int account);
    // Empties every figure, then payInvChanged(account).
    void resetFigures(int account);
    // The panel as for a new customer: no tenders, tip or reference, the
    // three figures at 0.00, the change shown, the amounts in blue.
    void clearFields();

    // The money keypad for one field: 0 cash, 1 card, 2 cheque, 3 EFT,
    // 4 coupon, 5 tip.
    void pad(int mode);
    void assist(TenderArithmetic::Assist field);
    // Adds bank note 1..6 to the cash field.
    void fastCash(int note);
    void cashDrawer();

    // The fields as figures (unparsable text counts as 0).
    TenderFigures figures() const;
    double amount(const QLineEdit* field) const;
    // A tender or tip typed as something other than a number ("nan", "inf",
    // letters): the message that names its field; empty when every field
    // is blank or a number.
    QString unreadableAmount() const;
    void setAmount(QLineEdit* field, double value);
    // The invoice numbers of the selected rows, in list order.
    QList<int> selectedInvoices() const;
    // True when the list holds a row that is not selected.
    bool hasUnselectedInvoices() const;

    // White on red when something is owed, white on blue otherwise.
    static QPalette amountPalette(bool owed);

private:
    QLineEdit* padField(int mode) const;

    QPointer<SalesGui> m_form;
};
