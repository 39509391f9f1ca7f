#pragma once

#include "sales/orders/OrderSaver.h"
#include "sales/orders/PostedBill.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <QString>

class OrderLine;
class OrderWindow;
class QTreeWidgetItem;
class SalesGui;

// The order desk of the main window: the order list and its lines, the item
// entry (code, description, barcode, compositions), saving the order and the
// order, bill, refund, quote and preview commands. The window's slots of
// these names call it; it works on the window's form and item-entry state.
class OrderDesk : public QObject
{
    Q_OBJECT

public:
    OrderDesk(SalesGui* form, OrderWindow* window);

    // Stops watching the form's boxes; the window calls it first thing in
    // its destructor, since the boxes still send events while they are
    // deleted, when neither the window nor the boxes are whole any more.
    void stopWatchingForm();

    // The order list.
    void addMessageLine();
    void editMessageLines();
    void vendListViewItemSelected(QTreeWidgetItem* line);
    void vendItemChanged(const QString& text);
    void showOrderState(bool open);
    void resetOrderEntry();

    // The open order.
    double pendingTotal(double* tax1 = nullptr, double* tax2 = nullptr);
    // Takes an open order back into the list: `invoice` while it is still
    // open, or with 0 the account's open order (a cash sale has none: its
    // order lives in this till's list until its bill prints).
    void editInvoice(int invoice = 0);
    // editInvoice() for a bill Change Invoice reopened, posted as `posted`
    // says: dropping the change closes it again as it was.
    void editChangedBill(int invoice, const PostedBill& posted);
    // The lines of a taken-apart order leave the screen unsaved (Clear All,
    // log out, the window closed): the order is gone, and so is its copy;
    // a posted bill taken back by Change Invoice is closed again as it was,
    // with its lines, stock and ledger row.
    void discardTakenOrder();
    void waiterSelected();

    // Item entry.
    void itemSelected(const QString& text);
    void vendAddItem();
    void itemReturnPressed();
    void vendPriceTierChanged(int tier);
    bool addComposition(QString text);
    void vendRemoveItem();
    void F6DeleteItem();

    // Saving and the commands.
    // False when a statement failed (the order list still holds the
    // lines), or when another till had put back the order this till took
    // apart (the list is cleared: nothing of it is saved twice).
    bool saveOrder();
    // An order taken back from the database with Edit and still in the
    // order list goes back to `account` as its open order, printing
    // nothing; the lines stay in the list. False when a statement failed
    // (reported).
    bool putBackTakenOrder(int account);
    // The edited order was put back by another till while this one did
    // not answer: tells the waiter and drops the lines on the screen.
    void dropTakenOverEdit();
    // False when the order could not be saved (said; it stays on the screen).
    bool placeOrder(bool clearAfter);
    void orderInvoice();
    void processInvoice();
    void refundInvoice();
    void quoteInvoice();
    void previewInvoice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The account's open invoice as this till sees it: none for a cash
    // sale, whose invoices are each till's own; nullopt after a reported
    // failure.
    std::optional<int> openOrder() const;
    bool cashSale() const;
    // The order list as an order of the current account.
    OrderSaver::Order currentOrder() const;
    QString categoryKeyword() const;
    bool messageCategory() const;
    void showLine(QTreeWidgetItem* line);
    void showServedBy();
    // False when the caller stops: a failed statement, or the typed text
    // named a composition (expanded or offered as choices).
    bool loadItem(const QString& code, const QString& lowStockName, bool formatPrice,
                  const QString& typed = QString());
    void showStock(double toQuantity, double stock, double reOrder, const QString& name);
    // A discount from 0 to 100 %, and a line (amount and cost) and order
    // total the till can keep; else a message and false.
    bool lineFits(double quantity, double price, double discount);
    bool typedNumbersRead();
    // The largest quantity an order line holds (InvoiceItem.Quantity).
    static constexpr double MaxLineQuantity = 9999999.999;
    void addingStep();
    double orderTotal();
    // The lines of the order list, with their taxes where prices leave them out.
    double linesTotal() const;
    void resetEntryFields();
    void tickTaxBoxes();
    // Turns lines of one sign over: negative ones when `toPositive`, else
    // positive ones.
    void turnLinesOver(bool toPositive);
    void fillItemBox(const QStringList& descriptions, const QStringList& codes);
    QString upperItemText() const;
    QString currentEntryText() const;
    QString currentEntryCode() const;

    // A cash sale saved but neither billed nor taken back apart (a database
    // fault came between): its lines stay on the screen, and the next save
    // takes the stored sale apart first, so it is neither left open nor
    // saved twice.
    bool takeBackSavedSale();
    // Whether the cash sale `invoice`, which was not open to be taken
    // apart, is its bill still claimed here (giving it back failed): the
    // till finishes that claim at its next action, and the sale stays on
    // the screen for its next save.
    static bool stuckSale(int invoice);
    // The screen's lines are the sale as it was saved (and any added
    // since): the docket marks the stored sale got meanwhile go onto the
    // same lines, so that no line is sent twice.
    void keepDocketMarks(const QList<OrderLine>& stored);
    void showTakenApart(const QList<OrderLine>& lines, int invoice);
    // A save that failed may have been committed with its answer lost (the
    // connection dropped): the next save asks its CommitMark first. When it
    // stood, its lines leave the screen (a cash sale is taken back apart
    // instead, as a saved sale): the invoice it saved to, else 0; nullopt
    // after a reported failure.
    std::optional<int> settleUnsureSave();

    SalesGui* m_form;
    OrderWindow* m_window;
    // Set when a save found its edited order put back by another till.
    bool m_editTakenOver = false;
    int m_savedSale = 0;
    struct UnsureSave
    {
        int mark = 0; // 0: none
        QList<OrderLine> lines;
        bool cash = false;
        bool endedEdit = false;
    };
    UnsureSave m_unsureSave;
    // The discount box the event filter watches, held apart from the form,
    // which is no longer a SalesGui to read it through once the window's
    // destructor has begun.
    QPointer<QLineEdit> m_lessEdit;
};
