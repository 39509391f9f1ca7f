#pragma once

#include "core/widgets/DateGui.h"

#include <QDate>

// The month picker. It starts at today with the day hidden; the year
// buttons move the held date a year, a month button sets day 1 of that
// month. Every change goes through the date edit, so date() and the held
// date always agree. Its one button accepts; callers read date() however
// it was closed.
class DateDialog : public DateGui
{
    Q_OBJECT

public:
    explicit DateDialog(QWidget* parent = nullptr, const char* name = nullptr);
    ~DateDialog() override;

    void setDayVisible(bool visible);
    QDate date() const;

public slots:
    void incYear() override;
    void decYear() override;
    void monthSelect(int month) override;
    void dateChanged(const QDate& date) override;

private:
    void refresh();

    QDate heldDate;
};
