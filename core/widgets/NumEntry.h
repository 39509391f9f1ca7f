#pragma once

#include "core/widgets/DigitKeypad.h"

class QGridLayout;

// Touch keypad for a number made of digits: a waiter's code (mode 0, shown
// masked), a table number (mode 1) or an invoice number (any other mode).
// Callers read value() however the dialog was closed.
class NumEntry : public DigitKeypad
{
    Q_OBJECT

public:
    explicit NumEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});
    ~NumEntry() override;

    QGridLayout* NumEntryLayout;

public slots:
    virtual void setMode(int mode);

protected slots:
    virtual void languageChange();
};
