/*
 * Runs the New, Update, Purge and Merge client commands from the sales window. Each command reads
 * the Client tab into a ClientRecord or takes the selected account number, and refuses when no
 * account is chosen, when the CASH account is chosen, or when the record rejects itself. It then
 * asks for confirmation, logs the action and hands the write to AccountMaintenance. Before a purge
 * or merge, AccountMaintenance::holdings counts what the account holds so the question can say
 * what moves or goes. A merge spans two mergeClient calls linked by mergeSourceAccount: -1 means
 * the next call picks the old account, and any other value means it takes the selection as the new
 * one.
 */
#include "accounts/AccountCommands.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/UserLookup.h"
#include "sales/form/SalesGui.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextEdit>

namespace {

// refuseAccount treats this number as the CASH account, which may not be updated, purged or merged
// away.
constexpr int CashAccount = 1;

// Each value is the index of its button in the {&Yes, &No} lists passed to MessageBox::ask, so the
// answer compares directly against Yes.
enum Answer
{
    Yes,
    No
};

// Only n equal to 1 takes the singular: 0 gives "0 invoices", 1 gives "1 invoice" and 2 gives "2
// invoices".
QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QCoreApplication::translate("Sales", n == 1 ? one : many);
}

// An account that has lost its client row is named by its number.
QString nameOrNumber(const QString& name, int account)
{
    // The name is also empty when accountName found no client row; for account 42 that gives
    // "Account 42".
    return name.isEmpty() ? QCoreApplication::translate("Sales", "Account %1").arg(account) : name;
}

} // namespace

AccountCommands::AccountCommands(SalesGui& gui, QStatusBar* statusBar, Hooks hooks)
    : m_gui(gui), m_statusBar(statusBar), m_hooks(std::move(hooks))
{
}

// Texts are copied as typed, with no trimming or case change; AccountMaintenance upper-cases them
// when it writes.
ClientRecord AccountCommands::formRecord() const
{
    ClientRecord record;
    record.name = m_gui.SetNameEdit->text();
    record.shipping = m_gui.SetShippingText->toPlainText();
    record.postal = m_gui.SetPostalText->toPlainText();
    record.email = m_gui.SetEmailEdit->text();
    record.idNo = m_gui.SetIdEdit->text();
    record.phone = m_gui.SetPhoneEdit->text();
    record.fax = m_gui.SetFaxEdit->text();
    record.cell = m_gui.SetCellEdit->text();
    record.notes = m_gui.SetNotesText->toPlainText();
    record.vatNo = m_gui.SetVatEdit->text();
    record.badDebt = m_gui.CheckBox2->isChecked();
    record.keepCredit = m_gui.checkBox5->isChecked();
    // currentIndex() is -1 when the box has no selection, and qMax turns that into tier 0.
    record.priceTier = qMax(m_gui.comboBox20->currentIndex(), 0);
    record.merchDiscount = utility->toDouble(m_gui.SetDiscountAEdit->text());
    record.otherDiscount = utility->toDouble(m_gui.SetDiscountCEdit->text());
    return record;
}

// Which warning is shown follows from the first test: past it, a positive account can only be
// CashAccount. So 1 gets cashAccount, 0 or a negative number gets noAccount, and 57 returns false
// with no message.
bool AccountCommands::refuseAccount(int account, const QString& caption, const QString& noAccount,
                                    const QString& cashAccount)
{
    // Below 1: nothing chosen, or no number in the account box.
    if (account > 0 && account != CashAccount)
        return false;
    MessageBox::warning(&m_gui, caption, account > 0 ? cashAccount : noAccount);
    return true;
}

// An empty refusal() text means the record is acceptable; any other text is shown as the warning.
bool AccountCommands::refuse(const ClientRecord& record, const QString& caption)
{
    const QString reason = record.refusal();
    if (reason.isEmpty())
        return false;
    MessageBox::warning(&m_gui, caption, reason);
    return true;
}

// The name test runs before refuse(), so an empty name gets this specific message rather than the
// record's own reason.
void AccountCommands::newAccount(bool discountRight)
{
    const QString caption = tr("Brovanel - New Account");
    if (m_gui.SetNameEdit->text().isEmpty()) {
        MessageBox::warning(&m_gui, caption,
                            tr("You need to fill in at least the following fields..\nName, for example "
                               "Table 1 or Room 1"));
        return;
    }
    // The edits are reset before formRecord reads them, so a user without the discount right
    // creates an account with 0.00 discounts whatever was typed.
    if (!discountRight) {
        m_gui.SetDiscountAEdit->setText(utility->formatNumber(0, 2));
        m_gui.SetDiscountCEdit->setText(utility->formatNumber(0, 2));
    }
    const ClientRecord record = formRecord();
    if (refuse(record, caption))
        return;
    const int answer =
        MessageBox::ask(&m_gui, QMessageBox::Information, tr("New Account"),
                        tr("Confirm that you wish to add a new account for %1").arg(record.name),
                        {tr("&Yes"), tr("&No")}, No, No);
    // Any answer but Yes cancels, and nothing has been logged or written at that point.
    if (answer != Yes) {
        MessageBox::information(&m_gui, tr("New Account"), tr("Operation cancelled"));
        return;
    }
    // The action is logged before create() is attempted.
    utility->logAction(tr("New Client"), record.name, QString(), '0');
    AccountMaintenance::create(record, QDate::currentDate());
}

// The log entry is written after the account checks but before the name and record checks.
void AccountCommands::updateAccount(bool discountRight)
{
    const int account = utility->account();
    if (refuseAccount(account, tr("Brovanel - Update Client"),
                      tr("You must select a Client before you can execute an update"),
                      tr("You may not modify the CASH account !")))
        return;
    const ClientRecord record = formRecord();
    utility->logAction(tr("Update Client"), tr("Acc: %1 - %2").arg(QString::number(account), record.name),
                       QString(), '0');
    const QString caption = tr("Brovanel - Update Account");
    if (record.name.isEmpty()) {
        MessageBox::warning(&m_gui, caption, tr("You need to fill in at least the clients Name"));
        return;
    }
    if (refuse(record, caption))
        return;
    // !discountRight becomes keepDiscounts, so without the right the UPDATE leaves the stored
    // discounts out.
    AccountMaintenance::update(account, record, !discountRight);
}

// found, when given, is true only if the lookup produced a name; otherwise the name returned is
// empty.
QString AccountCommands::accountName(int account, bool* found) const
{
    std::optional<QString> name;
    QSqlQuery skipped; // without a name the question still stands
    UserLookup::accountName(account, &name, &skipped);
    if (found)
        *found = name.has_value();
    return name.value_or(QString());
}

// The ledger total adds archived rows to current ones, so the bracket gives a part of it. For
// example, 1 invoice, 0 receipts, 3 current and 2 archived rows give "1 invoice, 0 receipts and 5
// ledger rows (2 of them archived)".
QString AccountCommands::holdingsText(const AccountMaintenance::Holdings& held) const
{
    return tr("%1, %2 and %3 (%4 of them archived)")
        .arg(
            counted(held.invoices, QT_TR_NOOP("invoice"), QT_TR_NOOP("invoices")),
            counted(held.receipts, QT_TR_NOOP("receipt"), QT_TR_NOOP("receipts")),
            counted(held.ledgerRows + held.archivedRows, QT_TR_NOOP("ledger row"), QT_TR_NOOP("ledger rows")),
            QString::number(held.archivedRows));
}

void AccountCommands::purgeClient()
{
    const QString caption = tr("Brovanel - Purge Client");
    const int account = utility->account();
    if (refuseAccount(account, caption, tr("There is no Client selected, purge impossible !"),
                      tr("You may not purge the CASH account !")))
        return;
    // nullopt means a count failed and was reported; the purge stops before asking anything.
    const std::optional<AccountMaintenance::Holdings> held = AccountMaintenance::holdings(account);
    if (!held)
        return;
    const QString question =
        tr("Confirm that you will purge Client number %1").arg(account) + QStringLiteral("\n\n") +
        tr("%1 holds %2.\nIts receipts and ledger rows are removed with the account; its invoices stay.")
            .arg(nameOrNumber(accountName(account), account), holdingsText(*held));
    if (MessageBox::ask(&m_gui, QMessageBox::Information, tr("Purge Client"), question,
                        {tr("&Yes"), tr("&No")}, No, No) != Yes) {
        MessageBox::information(&m_gui, tr("Purge Client"), tr("Operation cancelled"));
        return;
    }
    m_statusBar->showMessage(tr("Purging client ..."));
    utility->logAction(tr("Purge Client"), tr("Acc: %1").arg(account), QString(), '0');
    // The statement is offered before purge(), which removes the receipts and ledger rows.
    if (MessageBox::ask(&m_gui, QMessageBox::Information, tr("Purge Client"),
                        tr("Do you wish to print a statement first ?"), {tr("&Yes"), tr("&No")}, No,
                        No) == Yes)
        m_hooks.viewStatement();
    if (!AccountMaintenance::purge(account))
        MessageBox::warning(&m_gui, caption,
                            tr("The purge did not go through: account %1 is kept as it was.").arg(account));
    // Runs whether or not the purge went through.
    m_hooks.nextCustomer();
}

void AccountCommands::cancelMerge()
{
    // Back to -1, so the next mergeClient starts again by choosing the old account.
    mergeSourceAccount = -1;
    MessageBox::information(&m_gui, tr("Merge Clients"), tr("Operation cancelled"));
}

void AccountCommands::mergeClient()
{
    // The first call stores the old account; the second takes whatever is selected then as the new
    // one.
    if (mergeSourceAccount == -1)
        chooseMergeSource();
    else
        mergeInto(m_hooks.selectedAccountNumber());
}

void AccountCommands::chooseMergeSource()
{
    const int source = m_hooks.selectedAccountNumber();
    if (refuseAccount(source, tr("Merge Clients"),
                      tr("You must first select the old client you are going to merge from"),
                      tr("You may not merge the CASH account into another client !")))
        return;
    // The source is stored before the question. Ok leaves it waiting for the second call; Cancel
    // (index 1) clears it.
    mergeSourceAccount = source;
    const int answer = MessageBox::ask(&m_gui, QMessageBox::Information, tr("Merge Clients"),
                                       tr("Now select the new client\nthen select Merge Clients again"),
                                       {tr("Ok"), tr("Cancel")}, 0, 1);
    if (answer == 1)
        cancelMerge();
}

void AccountCommands::mergeInto(int target)
{
    bool targetFound = false;
    // The name is looked up only for a positive target; found tells whether that account has a
    // client row.
    const QString targetName = target > 0 ? accountName(target, &targetFound) : QString();
    // A target of none, of the source itself, or without a client row is rejected. Ok keeps the
    // source for another try, and Cancel drops it.
    if (target <= 0 || target == mergeSourceAccount || !targetFound) {
        const int answer = MessageBox::ask(&m_gui, QMessageBox::Warning, tr("Merge Clients"),
                                           tr("You have not selected a valid new client. Try again."),
                                           {tr("Ok"), tr("Cancel")}, 0, 1);
        if (answer == 1)
            cancelMerge();
        return;
    }
    const int source = mergeSourceAccount;
    const std::optional<AccountMaintenance::Holdings> held = AccountMaintenance::holdings(source);
    // On a failed count the source stays remembered, so the next mergeClient call goes straight to
    // mergeInto.
    if (!held)
        return;
    const QString question =
        tr("Confirm that you will merge Account number %1\nto this new client ?").arg(source) +
        QStringLiteral("\n\n") +
        tr("%1 of %2 (account %3) move to %4 (account %5), and account %3 is removed.")
            .arg(holdingsText(*held), nameOrNumber(accountName(source), source), QString::number(source),
                 targetName, QString::number(target));
    if (MessageBox::ask(&m_gui, QMessageBox::Information, tr("Merge Clients"), question,
                        {tr("&Yes"), tr("&No")}, No, No) != Yes) {
        cancelMerge();
        return;
    }
    m_statusBar->showMessage(tr("Merging clients ..."));
    utility->logAction(tr("Merge Clients"),
                       tr("Acc: %1 to %2").arg(QString::number(source), QString::number(target)), QString(),
                       '0');
    const bool merged = AccountMaintenance::merge(source, target);
    // Cleared whether or not the merge succeeded, so a new attempt starts from choosing the old
    // account.
    mergeSourceAccount = -1;
    m_statusBar->clearMessage();
    if (!merged)
        MessageBox::warning(&m_gui, tr("Merge Clients"),
                            tr("The merge did not go through: accounts %1 and %2 are kept as they were.")
                                .arg(QString::number(source), QString::number(target)));
}
