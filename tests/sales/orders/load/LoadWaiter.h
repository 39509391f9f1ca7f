#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The waiter at a till of a multi-till run: presses Print in each preview
// after a short look, types the till's code again for the next customer
// after a table's order or a payment, takes any table a picker offers (the
// till then chooses its next account itself), answers "Wait" when the till
// has waited long for the scratch table (other tills are busy), and closes
// every other message box.
class LoadWaiter : public QObject
{
public:
    explicit LoadWaiter(const QString& code);

private:
    void answer();

    // A look at the bill or docket before Print: the time other tills have
    // to reach the same order meanwhile.
    static constexpr int PreviewTicks = 6;
    QString m_code;
    int m_previewTicks = 0;
    QTimer m_timer;
};
