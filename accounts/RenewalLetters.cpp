/*
 * Runs the renewal letters from the menu. mailRenewals asks for confirmation and a mode, reads the
 * due reminders with due, and for each one sets the current account, reads the client and the
 * item's description, builds the letter with document and runs the preview. In Print mode a run
 * that returns non-zero marks the reminder sent. Any failed read or update ends the run without
 * the completion message.
 */
#include "accounts/RenewalLetters.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <QSqlRecord>

namespace {

// The values are button indices for MessageBox::ask and follow the button list: Print 0, Preview
// 1, Cancel 2.
enum Mode
{
    Print,
    Preview,
    Cancel
};

} // namespace

std::optional<QList<RenewalLetters::Reminder>> RenewalLetters::due(const QDate& today, QSqlDatabase db)
{
    // Unsent means Sent is NULL or anything but 'Y'. The window runs from the start of today to
    // the end of today plus DaysAhead, so reminders already past due are not picked. Ties on the
    // date keep id order.
    SqlStatement query(
        QStringLiteral("SELECT id, AccountNumber, Code, DateDue FROM DTRHistory WHERE (Sent IS NULL OR "
                       "Sent<>?) AND ") +
            SqlDialect::dateRange(QStringLiteral("DateDue")) + QStringLiteral(" ORDER BY DateDue, id"),
        {QStringLiteral("Y"), SqlDialect::rangeStart(today), SqlDialect::rangeEnd(today.addDays(DaysAhead))},
        db);
    if (!query.exec())
        return std::nullopt;
    QList<Reminder> reminders;
    while (query.next()) {
        Reminder reminder;
        reminder.id = query.value(0).toInt();
        reminder.account = query.value(1).toInt();
        reminder.code = query.value(2).toString();
        reminder.due = SqlDate::toDateTime(query.value(3)).date();
        reminders << reminder;
    }
    return reminders;
}

QString RenewalLetters::document(const Reminder& reminder, int account, const AccountDocument::Client& client,
                                 const QString& description, const QDateTime& now)
{
    using D = AccountDocument;
    DocumentWriter doc;
    D::openHead(doc, QStringLiteral("renewal"), account, client, now, QStringLiteral("no"));
    doc.add(QStringLiteral("description"), D::clientText(description));
    doc.add(QStringLiteral("expiry"), D::quoted(reminder.due.toString(Qt::TextDate)));
    doc.close();
    return doc.finish();
}

void RenewalLetters::mailRenewals(QWidget* parent, const QDateTime& now)
{
    const QString caption = tr("Mail Renewals");
    // Yes is button 0; any other answer, No included, cancels.
    if (MessageBox::ask(
            parent, QMessageBox::Information, caption,
            tr("Confirm that you wish to print renewals for mailing\nThis may take a few minutes"),
            {tr("&Yes"), tr("&No")}, 1, 1) != 0) {
        MessageBox::information(parent, caption, tr("Operation cancelled"));
        return;
    }
    const int mode = MessageBox::ask(parent, QMessageBox::Information, tr("Brovanel - Mail Renewals"),
                                     tr("Please select the mode for renewals"),
                                     {tr("&Print"), tr("Pre&view"), tr("&Cancel")}, Print, Cancel);
    // Cancel, or any answer that is neither mode, stops before anything is read.
    if (mode != Print && mode != Preview) {
        MessageBox::information(parent, tr("Brovanel - Renewals"), tr("Operation cancelled"));
        return;
    }
    const std::optional<QList<Reminder>> reminders = due(now.date());
    if (!reminders)
        return;
    for (const Reminder& reminder : *reminders) {
        // For account 0 or 1 this falls back to the user's cash account.
        utility->setAccount(reminder.account);
        // The account is read back after it is set, so the letter carries the account utility
        // settled on, while the client is still read for the reminder's own account.
        const int account = utility->account();
        const std::optional<AccountDocument::Client> client = AccountDocument::readClient(reminder.account);
        // A failed client read ends the whole run, leaving later reminders for the next run.
        if (!client)
            return;
        const std::optional<QSqlRecord> item = SqlStatement::row(
            QStringLiteral("SELECT Description FROM Inventory WHERE Code=?"), {reminder.code});
        if (!item)
            return;
        // A code missing from Inventory gives an empty description rather than a failure.
        const QString description = item->isEmpty() ? QString() : item->value(0).toString();
        DocPrint* printer = utility->docPrint;
        printer->loadDocument(document(reminder, account, *client, description, now));
        // The update runs only when the run returns non-zero in Print mode; a failed update ends
        // the run.
        if (printer->run(false) != 0 && mode == Print &&
            !SqlStatement::run(QStringLiteral("UPDATE DTRHistory SET Sent='Y' WHERE id=?"), {reminder.id}))
            return;
    }
    MessageBox::information(parent, caption, tr("Operation completed"));
}
