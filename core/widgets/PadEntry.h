#pragma once

#include <QDialog>
#include <array>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Touch keypad for a money amount of one tender kind: cash (mode 0), card
// (1), cheque (2), EFT (3), coupon (4) or tip (any other mode). The point
// button writes the user's decimal separator, once. Always modal; callers
// read value() however the dialog was closed.
class PadEntry : public QDialog
{
    Q_OBJECT

public:
    explicit PadEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});
    ~PadEntry() override;

    virtual QString value();
    virtual void clearEntry();

    QGridLayout* PadEntryLayout;
    QHBoxLayout* layout2;
    QHBoxLayout* layout3;
    QLabel* logoLable;
    QLabel* textLabel1;
    std::array<QPushButton*, 10> digitButtons; // pushButton10 ("0"), pushButton1 to pushButton9
    QPushButton* pushButton11;                 // OK
    QPushButton* pushButton12;                 // CLR
    QPushButton* pushButton13;                 // the decimal separator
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
    virtual void dot();

private:
    void appendDigit(int digit);
    QString decimalSeparator() const;
};
