/*
 * Runs the month end and the analysis. Each asks for its day or days through the date asker, logs
 * an action, and passes the first and last days as text to periodReports. periodReports builds the
 * three period documents in turn, each under a progress window, and runs each one in the document
 * printer before it builds the next. A failed or cancelled document stops the rest.
 */
#include "reports/PeriodReports.h"

#include "core/base/Globals.h"
#include "core/widgets/LongPass.h"
#include "documents/DocPrint.h"
#include "reports/PeriodDocuments.h"
#include "reports/ReportPass.h"
#include "till/Utility.h"

#include <QApplication>

namespace {

QString tr(const char* text)
{
    // Looks texts up in the Utility translation context rather than in this class's own.
    return QCoreApplication::translate("Utility", text);
}

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

PeriodReports::PeriodReports(QWidget* window) : m_window(window), m_askDate(ReportDates::ask) {}

void PeriodReports::setDateAsker(ReportDates::Asker asker)
{
    m_askDate = std::move(asker);
}

void PeriodReports::analysis()
{
    if (LongPass::busy())
        return;
    const QDate first = m_askDate(tr("Start Date for Analysis"), true, QDate());
    // The question for the last day starts at the first day chosen.
    const QDate last = m_askDate(tr("End Date for Analysis"), true, first);
    const QString firstDay = first.toString(dayFormat);
    const QString lastDay = last.toString(dayFormat);
    utility->logAction(tr("Analysis "), tr("For %1 through %2").arg(firstDay, lastDay), QString(), '0');
    periodReports(firstDay, lastDay);
}

void PeriodReports::monthEnd()
{
    if (LongPass::busy())
        return;
    const QDate held = m_askDate(tr("Month End"), false, QDate());
    // Any held day gives day 1 of its month and, through daysInMonth, the month's last day, so a
    // day in a 30-day month covers days 1 to 30.
    const QDate first(held.year(), held.month(), 1);
    const QString firstDay = first.toString(dayFormat);
    const QString lastDay = QDate(held.year(), held.month(), held.daysInMonth()).toString(dayFormat);
    utility->logAction(tr("Month End"), tr("For the month %1").arg(firstDay), QString(), '0');
    periodReports(firstDay, lastDay);
}

void PeriodReports::periodReports(const QString& firstDay, const QString& lastDay)
{
    PeriodDocuments documents(QDate::fromString(firstDay, dayFormat), QDate::fromString(lastDay, dayFormat));
    using Build = BuiltReport (PeriodDocuments::*)(const ReportProgress&);
    for (Build build :
         {&PeriodDocuments::monthend1, &PeriodDocuments::monthend2, &PeriodDocuments::monthend3}) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        BuiltReport document;
        {
            // The pass is scoped so that its progress window closes before the document is checked
            // or shown.
            ReportPass pass(m_window, QStringLiteral("Brovanel - ") + tr("Month End"));
            document = (documents.*build)(pass.progress());
        }
        if (document.outcome == BuiltReport::Failed)
            return; // the error report took the cursor away
        QApplication::restoreOverrideCursor();
        // A cancelled build ends the run with the cursor already restored, and the later documents
        // are skipped.
        if (!document.built())
            return;
        // The printer is fetched afresh: saving the preferences replaces it.
        utility->docPrint->loadDocument(document.document);
        utility->docPrint->run(false);
    }
}
