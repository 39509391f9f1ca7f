/*
 * Runs the main window's report commands. Each command first returns while another long pass holds
 * the till, then writes its action-log row, asks any dates through the replaceable date asker, and
 * hands `run` a builder lambda. `run` keeps the wait cursor up while the builder reads under a
 * ReportPass, then acts on the outcome. A failed, cancelled or empty read returns false, and an
 * empty one may show its message. A built report is loaded into the shared viewer and shown
 * modally. The actions report then offers to empty the log.
 */
#include "reports/ReportCommands.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Rights.h"
#include "core/widgets/LongPass.h"
#include "reports/ActionLogReport.h"
#include "reports/ClientListReports.h"
#include "reports/ClientReports.h"
#include "reports/PriceListReport.h"
#include "reports/ReportPass.h"
#include "reports/Reporter.h"
#include "reports/StockReports.h"
#include "reports/TrendReports.h"
#include "till/Utility.h"

#include <QApplication>
#include <QStatusBar>

namespace {

// All captions and log texts are looked up in the "Sales" context, so the commands share one set
// of translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("Sales", text);
}

// The wait cursor while a report is read; a reported SQL failure has taken
// it away already.
class WaitCursor
{
public:
    // Override cursors stack in Qt, so each WaitCursor pushes one cursor and must pop at most one;
    // `m_on` records whether its pop is still owed.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Clearing `m_on` makes a later release, or the destructor, do nothing, so the cursor is
    // popped exactly once.
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }
    // Clears the flag without popping, because the failure path has already restored the cursor
    // and a second pop would remove a cursor pushed by someone else.
    void takenAway() { m_on = false; }

private:
    bool m_on = true;
};

} // namespace

// Until setDateAsker replaces it, every date question goes to ReportDates::ask, the modal picker.
ReportCommands::ReportCommands(QWidget* window, Reporter* viewer, QStatusBar* statusBar)
    : m_window(window), m_viewer(viewer), m_statusBar(statusBar), m_askDate(ReportDates::ask)
{
}

void ReportCommands::setDateAsker(ReportDates::Asker asker)
{
    m_askDate = std::move(asker);
}

void ReportCommands::log(const char* action)
{
    // The action name is translated before it is logged, so the row carries the user's language
    // rather than the source text.
    utility->logAction(tr(action), tr("Report"), QString(), '0');
}

QDate ReportCommands::askMonth(const char* caption)
{
    // The day field is hidden and no start date is given, so the picker opens on its own default
    // and only the month and year matter to the answer.
    return m_askDate(tr(caption), false, QDate());
}

QDate ReportCommands::askDay(const char* caption, const QDate& start)
{
    // The day field is shown, and `start` lets a second question open on the first answer, as the
    // voids report does.
    return m_askDate(tr(caption), true, start);
}

bool ReportCommands::run(const Builder& build, const std::function<void()>& nothingFound)
{
    // The wait cursor is pushed before the pass starts, so it covers the whole read, including the
    // time before any progress dialog appears.
    WaitCursor wait;
    BuiltReport report;
    {
        ReportPass pass(m_window, QStringLiteral("Brovanel - ") + tr("Reports"));
        report = build(pass.progress());
    }
    switch (report.outcome) {
    case BuiltReport::Failed:
        // The reported SQL failure has already restored the cursor, so it is only marked as gone;
        // popping it here would take one cursor too many.
        wait.takenAway();
        return false;
    case BuiltReport::Cancelled:
        // Returning lets the WaitCursor destructor restore the cursor.
        return false;
    case BuiltReport::NothingFound:
        // The cursor goes before the nothing-found message, so that box does not show the wait
        // cursor.
        wait.release();
        if (nothingFound)
            nothingFound();
        return false;
    case BuiltReport::Built:
        break;
    }
    // Shown by exec() alone: a window shown, hidden and shown again at once
    // can lose the race with the window manager's unmapping of it and stay
    // unmapped while its modal loop holds the till.
    m_viewer->loadReport(report.document);
    // exec() blocks until the user closes the viewer, so the cursor must be restored first, or it
    // would stay over the viewer for the whole time it is open.
    wait.release();
    m_viewer->exec();
    return true;
}

void ReportCommands::newClients()
{
    // While another long pass runs, the command does nothing: it writes no log row and asks no
    // dates.
    if (LongPass::busy())
        return;
    log("New Clients");
    const QDate month = askMonth("Report Until");
    // The lambda captures `month` by reference; this is safe only because run calls the builder
    // before it returns, while the local still exists.
    run([&](const ReportProgress& progress) { return TrendReports::newClients(month, progress); });
}

void ReportCommands::salesPersonPerformance()
{
    if (LongPass::busy())
        return;
    log("Sales Personel Performance");
    const QDate month = askMonth("Report Until");
    run([&](const ReportProgress& progress) {
        return TrendReports::salesPersonPerformance(month, progress);
    });
}

void ReportCommands::merchandise()
{
    if (LongPass::busy())
        return;
    log("Inventory Performance");
    // Merchandise writes its own log row, because categoryPerformance writes none; it reads the
    // Inventory table with quantities summed.
    categoryPerformance(QStringLiteral("Inventory"), true);
}

void ReportCommands::categoryPerformance(const QString& table, bool sumQuantities)
{
    // The busy check is repeated here because categoryPerformance is also public and can be called
    // directly.
    if (LongPass::busy())
        return;
    const QDate month = askMonth("Report Until");
    run([&](const ReportProgress& progress) {
        return TrendReports::categoryPerformance(table, sumQuantities, month, progress);
    });
}

void ReportCommands::clientPurchases()
{
    if (LongPass::busy())
        return;
    log("Client Purchases");
    const QDate month = askMonth("Report For");
    run([&](const ReportProgress& progress) { return ClientReports::purchases(month, progress); });
}

void ReportCommands::clientExpenditure()
{
    if (LongPass::busy())
        return;
    log("Client Expenditure");
    const QDate month = askMonth("Report For");
    run([&](const ReportProgress& progress) { return ClientReports::expenditure(month, progress); });
}

void ReportCommands::voids()
{
    if (LongPass::busy())
        return;
    log("Voids");
    const QDate first = askDay("Voids from ..");
    // The second picker opens on the first answer, so the range usually starts where the user left
    // off.
    const QDate last = askDay("Voids until ..", first);
    run([&](const ReportProgress& progress) { return ClientReports::voids(first, last, progress); });
}

void ReportCommands::clientDebt()
{
    if (LongPass::busy())
        return;
    log("Client Debt");
    // Today's date is taken once, before the read, so the whole report uses the same day.
    const QDate today = QDate::currentDate();
    run([&](const ReportProgress& progress) { return ClientReports::debt(today, progress); });
}

void ReportCommands::commission()
{
    if (LongPass::busy())
        return;
    log("Commission");
    const QDate month = askMonth("Report For");
    run([&](const ReportProgress& progress) { return StockReports::commission(month, progress); });
}

void ReportCommands::stockLevels()
{
    if (LongPass::busy())
        return;
    log("Stock Levels");
    // Without dates to pass, the lambda captures nothing.
    run([](const ReportProgress& progress) { return StockReports::stockLevels(progress); });
}

void ReportCommands::dailySales()
{
    if (LongPass::busy())
        return;
    log("Daily Stock Sales");
    const QDate day = askDay("Stock Sales for ..");
    run([&](const ReportProgress& progress) { return StockReports::dailySales(day, progress); });
}

void ReportCommands::actions()
{
    if (LongPass::busy())
        return;
    // `shown` is true only for a built report, and exec() has returned by then, so the offer to
    // clear comes after the user has closed the log. An empty log gets the information message and
    // no offer.
    const bool shown = run(
        [](const ReportProgress& progress) { return ActionLogReport::build(progress); },
        [this] { MessageBox::information(m_window, tr("Actions Report"), tr("The Actions log is empty.")); });
    if (shown)
        offerToClearActions();
}

// Emptying the log is for those who may read it; the row that stays says
// who emptied it.
void ReportCommands::offerToClearActions()
{
    // Users without the ViewActions right are never asked.
    if (!Rights::held(utility->currentUser, Right::ViewActions))
        return;
    const int answer =
        MessageBox::ask(m_window, QMessageBox::Question, QStringLiteral("Brovanel"),
                        tr("Do you wish to clear the Action log ?"), {tr("&Yes"), tr("&No")}, 1, 1);
    // Any answer other than the first button (Yes) leaves the log untouched.
    if (answer != 0)
        return;
    // The status bar is held through a QPointer, which is null once the bar is destroyed; each use
    // is therefore checked.
    if (m_statusBar)
        m_statusBar->showMessage(tr("Clearing Action Log ..."));
    // The text handed to clear joins the current waiter and this host's name with " : ".
    ActionLogReport::clear(utility->waiter() + QStringLiteral(" : ") + utility->hostName);
    if (m_statusBar)
        m_statusBar->clearMessage();
}

void ReportCommands::priceList(const QStringList& tierNames)
{
    if (LongPass::busy())
        return;
    // `tierNames` is the caller's list, captured by reference for the synchronous read.
    run([&](const ReportProgress& progress) { return PriceListReport::build(tierNames, progress); });
}

void ReportCommands::allClients()
{
    if (LongPass::busy())
        return;
    // The client list writes no log row and has no nothing-found message, so an empty result
    // simply returns.
    run([](const ReportProgress& progress) { return ClientListReports::allClients(progress); });
}

void ReportCommands::outstandingInvoices()
{
    if (LongPass::busy())
        return;
    log("Outstanding Invoices");
    // An empty result here shows a warning instead of an empty viewer.
    run([](const ReportProgress& progress) { return ClientListReports::outstandingInvoices(progress); },
        [this] {
            MessageBox::warning(m_window, QStringLiteral("Brovanel"),
                                tr("There are no Outstanding Invoices"));
        });
}

void ReportCommands::returnables()
{
    if (LongPass::busy())
        return;
    log("Outstanding Returnables");
    // This command has no nothing-found callback, so an empty result shows nothing.
    run([](const ReportProgress& progress) { return ClientListReports::returnables(progress); });
}

void ReportCommands::pendingOrders()
{
    if (LongPass::busy())
        return;
    log("Pending Orders");
    // As with outstanding invoices, an empty result shows a warning instead of an empty viewer.
    run([](const ReportProgress& progress) { return ClientListReports::pendingOrders(progress); },
        [this] {
            MessageBox::warning(m_window, QStringLiteral("Brovanel"), tr("There are no Pending Orders"));
        });
}
