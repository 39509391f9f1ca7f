#pragma once

#include "core/widgets/DigitKeypad.h"

class QGridLayout;

// Touch keypad for a money amount of one tender kind: cash (mode 0), card
// (1), cheque (2), EFT (3), coupon (4) or tip (any other mode). The point
// button writes the user's decimal separator, once. Callers read value()
// however the dialog was closed.
class PadEntry : public DigitKeypad
{
    Q_OBJECT

public:
    explicit PadEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});
    ~PadEntry() override;

    QGridLayout* PadEntryLayout;
    QPushButton* pushButton13; // the decimal separator

public slots:
    virtual void setMode(int mode);

protected slots:
    virtual void languageChange();
    virtual void dot();

private:
    QString decimalSeparator() const;
};
