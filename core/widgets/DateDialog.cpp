/*
 * Fills in DateGui's empty slots to keep a held date and the date edit in step. The year and month
 * slots change heldDate and push it into the edit. The edit's change signal comes back through
 * dateChanged(), which copies the edit's date and repaints the title and the month buttons.
 */
#include "core/widgets/DateDialog.h"

#include "core/base/Globals.h"
#include "core/base/TillPalettes.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QToolButton>

DateDialog::DateDialog(QWidget* parent, const char* name) : DateGui(parent, name, true, {})
{
    heldDate = QDate::currentDate();
    // The edit's signal is already connected, so a change here runs dateChanged() and refresh().
    // The explicit refresh() covers the case where no signal fires.
    dateEdit1->setDate(heldDate);
    dateEdit1->hide();
    refresh();
}

DateDialog::~DateDialog() = default;

void DateDialog::setDayVisible(bool visible)
{
    dateEdit1->setVisible(visible);
}

QDate DateDialog::date() const
{
    return dateEdit1->date();
}

void DateDialog::incYear()
{
    // addYears moves 29 February to 28 February in a year that has no 29th.
    heldDate = heldDate.addYears(1);
    // When the new value equals the edit's, no signal fires and nothing is repainted.
    dateEdit1->setDate(heldDate);
}

void DateDialog::decYear()
{
    heldDate = heldDate.addYears(-1);
    dateEdit1->setDate(heldDate);
}

void DateDialog::monthSelect(int month)
{
    if (month < 0 || month > 11)
        return;
    // Day 1 exists in every month, so no month button can produce an invalid date.
    heldDate = QDate(heldDate.year(), month + 1, 1);
    dateEdit1->setDate(heldDate);
}

void DateDialog::dateChanged(const QDate&)
{
    heldDate = dateEdit1->date();
    refresh();
}

void DateDialog::refresh()
{
    buttonGroup1->setTitle(heldDate.toString(QStringLiteral("yyyy-MM")));
    const QPalette highlight = TillPalettes::current().blue;
    // month() counts 1 to 12 and the buttons 0 to 11, hence the minus one.
    for (int month = 0; month < 12; ++month)
        monthButtons[month]->setPalette(month == heldDate.month() - 1 ? highlight : QApplication::palette());
}
