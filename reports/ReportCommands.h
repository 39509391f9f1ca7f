#pragma once

#include "reports/BuiltReport.h"
#include "reports/ReportDates.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QStatusBar;
class Reporter;

// The report commands of the main window: each writes its row to the action
// log where it keeps one, asks its dates, reads the report with the wait
// cursor (and, for a long read, a progress dialog that can cancel it) and
// shows it in the one report viewer until the user closes it.
class ReportCommands
{
public:
    ReportCommands(QWidget* window, Reporter* viewer, QStatusBar* statusBar);

    // Tests answer the date questions here; by default the picker asks.
    void setDateAsker(ReportDates::Asker asker);

    void newClients();
    void salesPersonPerformance();
    void merchandise();
    // The catalogue table's items (quantities summed, or lines counted);
    // writes no log row of its own.
    void categoryPerformance(const QString& table, bool sumQuantities);
    void clientPurchases();
    void clientExpenditure();
    void voids();
    void clientDebt();
    void commission();
    void stockLevels();
    void dailySales();
    // The log, and afterwards the offer to empty it to a user who holds the
    // right to see it.
    void actions();
    void priceList(const QStringList& tierNames);
    void allClients();
    void outstandingInvoices();
    void returnables();
    void pendingOrders();

private:
    using Builder = std::function<BuiltReport(const ReportProgress& progress)>;

    void log(const char* action);
    QDate askMonth(const char* caption);
    QDate askDay(const char* caption, const QDate& start = QDate());
    // Builds and, when built, shows the report modally; for a report that
    // finds nothing, runs `nothingFound` (its message) instead. True when
    // the viewer was shown.
    bool run(const Builder& build, const std::function<void()>& nothingFound = {});
    void offerToClearActions();

    QPointer<QWidget> m_window;
    Reporter* m_viewer;
    QPointer<QStatusBar> m_statusBar;
    ReportDates::Asker m_askDate;
};
