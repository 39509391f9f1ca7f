/*
 * Runs the Returns command in three steps. askNumber prompts for an invoice number. run counts the
 * invoice's outstanding returns through InvoiceReturns and warns when there are none. confirm
 * lists the returnable lines and waits for an explicit Ok before markReturned is called. The
 * status bar message is cleared on a cancelled prompt and after marking, but stays when a read
 * fails or the user declines.
 */
#include "sales/orders/ReturnsCommand.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "sales/orders/DocumentNumber.h"
#include "sales/orders/InvoiceReturns.h"
#include "till/Utility.h"

#include <QInputDialog>
#include <QStatusBar>

ReturnsCommand::ReturnsCommand(QWidget* parent, QStatusBar* statusBar)
    : m_parent(parent), m_statusBar(statusBar)
{
}

QString ReturnsCommand::askNumber()
{
    bool accepted = false;
    const QString typed = QInputDialog::getText(m_parent, QStringLiteral("Brovanel Returns"),
                                                QStringLiteral("Enter Invoice number."), QLineEdit::Normal,
                                                QString(), &accepted);
    // A cancelled dialog gives an empty string, which run treats the same as an empty entry.
    return accepted ? typed : QString();
}

void ReturnsCommand::run()
{
    m_statusBar->showMessage(tr("Returns for invoice number ..."));
    const QString typed = askNumber();
    if (typed.isEmpty()) {
        m_statusBar->clearMessage();
        return;
    }

    // Anything but a whole number names no invoice: it reaches no statement.
    int invoice = 0;
    // Starts at 0, so a text that fails to parse reaches the no-returnable-items warning: "12a"
    // warns about Invoice 12a. Only a failed count (nullopt) returns silently.
    std::optional<int> outstanding = 0;
    if (DocumentNumber::parse(typed, &invoice))
        outstanding = InvoiceReturns::outstandingCount(invoice);
    if (!outstanding)
        return;
    if (*outstanding == 0) {
        MessageBox::warning(m_parent, tr("Error"),
                            tr("There are no returnable items for Invoice %1").arg(typed));
        return;
    }
    // Declining, or failing to read the lines, returns with nothing marked.
    if (!confirm(invoice))
        return;

    InvoiceReturns::markReturned(invoice);
    m_statusBar->clearMessage();
}

bool ReturnsCommand::confirm(int invoice)
{
    const std::optional<QList<InvoiceReturns::Line>> lines = InvoiceReturns::returnableLines(invoice);
    if (!lines)
        return false;
    QString text = tr("Confirm the return of ..\n");
    for (const InvoiceReturns::Line& line : *lines)
        text +=
            utility->formatNumber(line.quantity, 3) + QLatin1Char(' ') + line.description + QLatin1Char('\n');
    // Enter on the box chooses Cancel; only a deliberate Ok marks anything.
    const int answer = MessageBox::ask(m_parent, QMessageBox::Question, QStringLiteral("Brovanel"), text,
                                       {tr("&Ok"), tr("&Cancel")}, 1, -1);
    // Only button 0, Ok, counts as consent.
    return answer == 0;
}
