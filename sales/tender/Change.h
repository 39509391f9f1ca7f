#pragma once

#include <QDialog>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The cash handed over for a take-away bill, typed or built up with the
// bank-note buttons. getAmount() runs it and returns the amount, or -1 when
// the cashier cancels (Cancel, Escape or the window's close button).
class Change : public QDialog
{
    Q_OBJECT

public:
    explicit Change(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = {});
    ~Change() override;

    static double getAmount();

    QGridLayout* ChangeLayout;
    QHBoxLayout* layout13;
    QLabel* textLabel1;
    QLineEdit* CashAmountEdit;
    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;
    QPushButton* pushButton5;
    QPushButton* pushButton6;
    QFrame* line1;
    QPushButton* pushButton7;
    QPushButton* pushButton8;

public slots:
    virtual void fastCash1();
    virtual void fastCash2();
    virtual void fastCash3();
    virtual void fastCash4();
    virtual void fastCash5();
    virtual void fastCash6();
    virtual void cancel();

protected slots:
    virtual void languageChange();

private:
    void init();
    void addBankNote(int note);
    QPushButton* noteButton(int note) const;
};
