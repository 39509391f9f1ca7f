/*
 * Runs the day's cash up and the replay of a past day. cashUp asks about pending orders and the
 * mode, and in process mode takes the claim shared across tills and marks the rows this cash up
 * covers. It then builds each document and hands it to m_show, posting and archiving lines after
 * the receipts and settled accounts after the summary. Lines are marked counted only once the
 * items sold document is built. The first document that cannot be built ends the run, and the
 * claim and the wait cursor are let go when their scope ends.
 */
#include "dayend/CashUp.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/DateDialog.h"
#include "core/widgets/LongPass.h"
#include "dayend/CashUpArchive.h"
#include "dayend/CashUpClaim.h"
#include "dayend/CashUpScope.h"
#include "dayend/ItemsSoldDocument.h"
#include "dayend/LedgerDocuments.h"
#include "dayend/TenderDocuments.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

// The wait cursor while documents are built. The SQL error box lifts it by
// itself; it is lifted here only while it is still up.
class WaitCursor
{
public:
    WaitCursor() { set(); }
    ~WaitCursor() { lift(); }
    void set()
    {
        if (!m_up)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_up = true;
    }
    // Checking overrideCursor() avoids restoring a cursor the error box has already restored,
    // which would remove some other override instead.
    void lift()
    {
        if (m_up && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        m_up = false;
    }

private:
    bool m_up = false;
};

// The enumerators follow the order of the buttons offered, so the index MessageBox::ask returns
// compares with them directly.
enum Mode
{
    Process,
    Preview,
    Cancel
};

} // namespace

CashUp::CashUp(QWidget* window) : m_window(window)
{
    m_show = [](const QString& document, bool) {
        utility->docPrint->loadDocument(document);
        utility->docPrint->run(false);
    };
}

bool CashUp::pendingOrdersAccepted()
{
    // A 'P' status marks a pending order. A failed query abandons the cash up; with no rows the
    // question is never asked.
    SqlStatement open(QStringLiteral("SELECT Waiter FROM Invoice WHERE Status='P'"));
    if (!open.exec())
        return false;
    if (!open.next())
        return true;
    return MessageBox::ask(
               m_window, QMessageBox::Question, QStringLiteral("Brovanel"),
               tr("<font color=red><b>There are pending orders</b></font><p>Would you still like to "
                  "continue with Cash Up ?"),
               {tr("&Yes"), tr("&No")}, 1, -1) == 0;
}

void CashUp::cashUp()
{
    if (LongPass::busy() || !pendingOrdersAccepted())
        return;
    const QString caption = tr("Brovanel - Cash Up");
    const int mode =
        MessageBox::ask(m_window, QMessageBox::Information, caption, tr("Please select the mode for cash up"),
                        {tr("&Print/Process"), tr("Pre&view"), tr("&Cancel")}, Process, Cancel);
    // Any answer other than the first two, such as a closed dialog, counts as cancelled.
    if (mode != Process && mode != Preview) {
        MessageBox::information(m_window, caption, tr("Operation cancelled"));
        return;
    }
    const bool process = mode == Process;
    // Held until the last document is closed: another till's processed
    // cash up is refused meanwhile.
    CashUpClaim claim;
    // A preview takes no claim, so it can run while another till processes its cash up.
    if (process && !claim.take(m_window))
        return;
    utility->logAction(tr("Cash Up"), process ? tr("Print") : tr("Preiview"), QString(), '0');

    WaitCursor cursor;
    CashUpArchive archive;
    // If the rows cannot be claimed, the run ends here and the claim is released as the function
    // returns.
    if (process && !archive.claim())
        return;
    const CashUpScope scope = CashUpScope::openPeriod(QDate::currentDate(), process);
    TenderTotals totals;
    // The cursor is lifted while a document is open for the user and set again for the next build.
    // After the last document it stays down.
    const auto show = [this, &cursor](const QString& document, bool last) {
        cursor.lift();
        m_show(document, last);
        if (!last)
            cursor.set();
    };

    const std::optional<QString> accounts = LedgerDocuments::accounts(scope);
    if (!accounts)
        return;
    show(*accounts, false);
    // The invoices and receipts add to `totals`, and the summary reads them, so these three must
    // run in this order.
    const std::optional<QString> invoices = LedgerDocuments::invoices(scope, totals);
    if (!invoices)
        return;
    show(*invoices, false);
    const std::optional<QString> receipts = TenderDocuments::receipts(scope, totals);
    if (!receipts)
        return;
    show(*receipts, false);

    if (process) {
        archive.post(); // a failure has been reported; the lines still move
        // linesToMove() only sizes the progress window. The pass is told the running total of
        // lines moved after each pass.
        LongPass pass(m_window, caption, tr("Archiving invoice lines ..."), archive.linesToMove());
        archive.archiveLines([&pass](int moved) { pass.step(moved); });
    }
    // The summary is always built, so it is shown without a check.
    show(TenderDocuments::summary(scope, totals), false);

    if (process) {
        QList<int> clients;
        // If the accounts cannot be listed, the run ends before the items sold document, and the
        // lines are not marked counted.
        if (!archive.listAccounts(&clients))
            return;
        LongPass pass(m_window, caption, tr("Archiving settled accounts ..."), int(clients.size()));
        archive.archiveAccounts(clients, [&pass](int done) { pass.step(done); });
    }
    const std::optional<QString> itemsSold = ItemsSoldDocument::build(scope);
    if (!itemsSold)
        return;
    // markCounted covers both line tables, so lines archived earlier in this run are marked too.
    if (process)
        archive.markCounted();
    show(*itemsSold, true);
}

void CashUp::cashDateReports()
{
    DateDialog dialog;
    dialog.setWindowTitle(tr("Cash Date"));
    dialog.setDayVisible(true);
    dialog.exec(); // however it is closed, the day it shows is replayed
    // The picked day is replayed against today's date, and nothing is written.
    const CashUpScope scope = CashUpScope::pastDay(dialog.date(), QDate::currentDate());
    utility->logAction(tr("Cash Date"), QString(), QString(), '0');

    WaitCursor cursor;
    TenderTotals totals;
    const auto show = [this, &cursor](const std::optional<QString>& document, bool last) {
        if (!document)
            return false;
        cursor.lift();
        m_show(*document, last);
        if (!last)
            cursor.set();
        return true;
    };
    // `&&` stops at the first document that could not be built, so the later ones are never built.
    // The summary's plain QString converts to an optional that is always set.
    show(LedgerDocuments::accounts(scope), false) && show(LedgerDocuments::invoices(scope, totals), false) &&
        show(TenderDocuments::receipts(scope, totals), false) &&
        show(TenderDocuments::summary(scope, totals), false) && show(ItemsSoldDocument::build(scope), true);
}
