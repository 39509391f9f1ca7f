#pragma once

#include <QString>

#include <functional>

class QWidget;

// The day's cash up and the replay of a past day: five documents, one
// after the other, each shown by the document printer and closed by the
// user before the next is built: accounts, invoices, receipts, tender
// summary, items sold. A processed cash up also posts the ledger, moves the
// lines of billed invoices and the ledger rows of settled accounts to the
// archive, and marks the lines counted (CashUpArchive); a preview and a
// replay change nothing.
class CashUp
{
public:
    // Shows one finished document; `last` for the fifth.
    using Show = std::function<void(const QString& document, bool last)>;

    explicit CashUp(QWidget* window);

    // By default a document goes to the document printer; a test may take
    // it instead.
    void setShow(Show show) { m_show = std::move(show); }

    // The cash up of the Admin menu: the pending orders question, the mode,
    // the documents and, in process mode, the writes.
    void cashUp();
    // The cash date replay: the five documents of a day the user picks.
    void cashDateReports();

private:
    bool pendingOrdersAccepted();

    QWidget* m_window;
    Show m_show;
};
