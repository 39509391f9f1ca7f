#pragma once

#include <QDialog>
#include <array>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the two touch keypads (NumEntry, PadEntry) share: keys 0 to 9 that
// type into one line, OK and CLR, the caption row above the keys and the
// entry row below them. A keypad places its 0 and OK keys (row 4 of the
// grid differs) and adds what is its own. Always modal.
class DigitKeypad : public QDialog
{
    Q_OBJECT

public:
    ~DigitKeypad() override;

    // Read however the dialog was closed: an empty entry is the only sign
    // that nothing was typed.
    virtual QString value();
    virtual void clearEntry();

    QHBoxLayout* layout2;
    QHBoxLayout* layout3;
    QLabel* logoLable;
    QLabel* textLabel1;
    std::array<QPushButton*, 10> digitButtons; // pushButton10 ("0"), pushButton1 to pushButton9
    QPushButton* pushButton11;                 // OK
    QPushButton* pushButton12;                 // CLR
    QLineEdit* lineEdit1;

protected:
    DigitKeypad(QWidget* parent, const char* name, const QString& defaultName, Qt::WindowFlags flags);

    // Builds the keys, the caption row (grid row 0) and the entry row (row
    // 5) into a grid of this name, and connects them. The 0 and OK keys are
    // made but left for the keypad to place in row 4.
    QGridLayout* buildKeys(const QString& gridName);
    QFont keyFont() const;
    // Title, digits, OK and CLR in the current language.
    void retranslateKeys();

protected slots:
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
