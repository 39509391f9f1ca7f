#pragma once

#include "TillWindow.h"

class QLabel;
class QTimer;

// The least main window a till can run with: the waiting view with the
// login keypad, the one-second session check and a log-out action.
class StandInWindow : public TillWindow
{
    Q_OBJECT

public:
    explicit StandInWindow(QWidget* parent = nullptr);
    ~StandInWindow() override;

    QLabel* statusLabel() const { return m_label; }

public slots:
    void logout() override;

private:
    void upkeep();

    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
};
