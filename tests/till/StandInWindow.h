#pragma once

#include "till/TillWindow.h"

class QLabel;
class QTimer;

// The least main window start-up can run with (the real one lives in
// sales/, which these tests do not link): the waiting view with the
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
