/*
 * Opens the modal date picker with the caption, the day-field switch and an optional start date,
 * and returns whatever date it holds when closed.
 */
#include "reports/ReportDates.h"

#include "core/widgets/DateDialog.h"

#include <QDateEdit>

QDate ReportDates::ask(const QString& caption, bool dayVisible, const QDate& start)
{
    DateDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.setDayVisible(dayVisible);
    if (start.isValid())
        dialog.dateEdit1->setDate(start);
    dialog.exec();
    return dialog.date();
}
