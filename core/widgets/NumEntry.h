#pragma once

#include <QDialog>
#include <array>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Touch keypad for a number made of digits: a waiter's code (mode 0, shown
// masked), a table number (mode 1) or an invoice number (any other mode).
// Always modal. Callers read value() however the dialog was closed: an
// empty entry is the only sign that nothing was typed.
class NumEntry : public QDialog
{
    Q_OBJECT

public:
    explicit NumEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});
    ~NumEntry() override;

    virtual QString value();
    virtual void clearEntry();

    QGridLayout* NumEntryLayout;
    QHBoxLayout* layout2;
    QHBoxLayout* layout3;
    QLabel* logoLable;
    QLabel* textLabel1;
    std::array<QPushButton*, 10> digitButtons; // pushButton10 ("0"), pushButton1 to pushButton9
    QPushButton* pushButton11;                 // OK
    QPushButton* pushButton12;                 // CLR
    QLineEdit* lineEdit1;

public slots:
    virtual void setMode(int mode);

protected slots:
    virtual void languageChange();
    virtual void num1();
    virtual void num2();
    virtual void num6();
    virtual void num7();
    virtual void num5();
    virtual void num8();
    virtual void num4();
    virtual void num9();
    virtual void num3();
    virtual void num0();

private:
    void appendDigit(int digit);
};
