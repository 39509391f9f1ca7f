#pragma once

#include <QString>

#include <functional>

class QWidget;

// The waiter cash up of the Admin menu: the user picks a day and one of the
// waiters who wrote invoices that day, is warned of the waiter's open
// orders and unpaid invoices, and gets the four waiter documents
// (WaiterDocuments): summary, receipts taken by others, invoices, receipts.
// Writes nothing but its row in the action log.
class WaiterCashUp
{
public:
    // Shows one finished document; `last` for the fourth.
    using Show = std::function<void(const QString& document, bool last)>;

    explicit WaiterCashUp(QWidget* window);
    void setShow(Show show) { m_show = std::move(show); }

    void run();

private:
    // Asks whether to go on; `details` follow the question.
    bool goOnDespite(const QString& warning, const QString& details = QString());

    QWidget* m_window;
    Show m_show;
};
