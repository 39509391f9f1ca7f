#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QDate;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QToolButton;

// Form of the month picker: a year back and a year forward button, the
// hidden full date, twelve month buttons (ids 0 to 11 in month order) and
// OK. It holds the widgets and captions only; DateDialog fills the slots.
class DateGui : public QDialog
{
    Q_OBJECT

public:
    explicit DateGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = {});
    ~DateGui() override;

    QToolButton* toolButton2; // "-": one year back
    QToolButton* toolButton1; // "+": one year forward
    QDateEdit* dateEdit1;
    QGroupBox* buttonGroup1; // its title shows the chosen year and month
    QButtonGroup* monthGroup;
    std::array<QToolButton*, 12> monthButtons; // Button1 to Button12
    QPushButton* pushButton15;                 // OK

public slots:
    virtual void incYear();
    virtual void decYear();
    virtual void monthSelect(int month);
    virtual void dateChanged(const QDate& date);

protected slots:
    virtual void languageChange();
};
