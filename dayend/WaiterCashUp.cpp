/*
 * Runs the waiter cash up as a sequence of dialogs: a day, then a waiter from that day's invoices,
 * then warnings the user may override, and finally the four documents from WaiterDocuments::build,
 * handed in turn to the Show callback. Any failed read or declined step returns before anything is
 * logged or built. The callback defaults to loading each document into the utility's document
 * printer and running it; setShow can replace it.
 */
#include "dayend/WaiterCashUp.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/widgets/ComboDialog.h"
#include "core/widgets/DateDialog.h"
#include "dayend/CashUpDocument.h"
#include "dayend/WaiterDocuments.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

} // namespace

WaiterCashUp::WaiterCashUp(QWidget* window) : m_window(window)
{
    // The default ignores `last` and runs each document with viewOnly false, so each one can be
    // printed or mailed.
    m_show = [](const QString& document, bool) {
        utility->docPrint->loadDocument(document);
        utility->docPrint->run(false);
    };
}

bool WaiterCashUp::goOnDespite(const QString& warning, const QString& details)
{
    QString text = QStringLiteral("<font color=red><b>") + warning + QStringLiteral("</b></font><p>") +
                   tr("Would you still like to continue with Waiter Cash Up ?");
    if (!details.isEmpty())
        text += QStringLiteral("<p>") + details;
    return MessageBox::ask(m_window, QMessageBox::Question, QStringLiteral("Brovanel"), text,
                           {tr("&Yes"), tr("&No")}, 1, -1) == 0;
}

void WaiterCashUp::run()
{
    DateDialog dates;
    dates.setWindowTitle(tr("Waiter Cash Up"));
    dates.setDayVisible(true);
    dates.exec(); // however it is closed, the day it shows is taken
    const QDate day = dates.date();

    const std::optional<QStringList> waiters = WaiterDocuments::waitersOf(day);
    if (!waiters)
        return;
    ComboDialog picker;
    picker.setList(tr("Select Waiter for Cash Up"), *waiters);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString waiter = picker.selection();

    const std::optional<int> open = WaiterDocuments::openOrders(day, waiter);
    // A failed count ends the run as quietly as a declined warning does. Zero open orders asks
    // nothing.
    if (!open || (*open > 0 && !goOnDespite(tr("There are pending orders"))))
        return;
    const std::optional<QList<WaiterDocuments::Unpaid>> unpaid = WaiterDocuments::unpaidInvoices(day, waiter);
    if (!unpaid)
        return;
    if (!unpaid->isEmpty()) {
        QString list;
        // Client names are HTML-escaped because the question is shown as rich text.
        for (const WaiterDocuments::Unpaid& invoice : *unpaid)
            list += tr("Invoice") + QLatin1Char(' ') + QString::number(invoice.number) + QLatin1Char(' ') +
                    invoice.client.toHtmlEscaped() + QLatin1Char(' ') + tr("Amount") + QLatin1Char(' ') +
                    utility->formatNumber(invoice.amount, 2) + QStringLiteral("<br>");
        if (!goOnDespite(tr("The following orders have not been paid"), list))
            return;
    }
    // Logged only once the user has gone past every warning, and before the documents are built.
    utility->logAction(tr("Waiter Report"), QString(), QString(), '0');

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<WaiterDocuments::Documents> documents =
        WaiterDocuments::build(day, waiter, QDate::currentDate());
    if (!documents)
        return; // the error box has lifted the wait cursor
    QApplication::restoreOverrideCursor();
    // Shown summary first and receipts last; the receipts call is the only one that passes true.
    m_show(documents->summary, false);
    m_show(documents->others, false);
    m_show(documents->invoices, false);
    m_show(documents->receipts, true);
}
