#pragma once

#include "core/db/UnsureActions.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/OrderSaver.h"
#include "sales/orders/PostedBill.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>

#include <QString>
#include <optional>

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
    ~OrderDesk() override;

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
    // with its lines, stock and ledger row. When the database fails, the
    // copy is this till's to finish once it answers (UnsureCopies: a
    // table's order goes back on it), and a box says so; `tillEnds`: the
    // till is quitting, and the other tills finish it once it has ended.
    void discardTakenOrder(bool tillEnds = false);
    // The order list is about to be cleared (F5, Clear All, the next
    // customer, log out): a cash sale this till saved, or may have saved,
    // and has not billed is settled first, so none stays open where no till
    // bills it. One that stood is billed as F8 bills it; one whose bill does
    // not print is kept as an open order no till claims, and named. False,
    // the list kept, while the database cannot tell whether it stood (said).
    bool settleBeforeClear();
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
    // The copy of the order on the screen was ended by another till that
    // took this one for stopped: a table's order put back on it
    // (dropTakenOverEdit()); a cash sale dropped, its lines then on this
    // screen only, where they stay for the next save; or a cash sale kept
    // as an open order once a line of it was sent, whose lines leave the
    // screen. Its mark (EditCopy::fateKey) tells which; the waiter is told.
    void copyTakenOver();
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

    // What this desk keeps of a save it has not settled (UnsureActions):
    // a save whose answer was lost, or a cash sale saved and neither billed
    // nor taken back apart (a database fault came between).
    struct UnsureSave
    {
        bool endedEdit = false;   // it ended the edit of the order on the screen
        int account = 0;          // the account it saved to
        int mode = 0;             // the document mode it saved in
        bool onScreen = true;     // its lines are still those on the screen
        bool billFollows = false; // the order step of a bill (F8): the bill waits for it
    };
    // A cash sale saved now: its account and mode.
    static UnsureSave cashSaleNow();
    // Keeps the save of `order`, failed and maybe committed, with its key;
    // `tell`: the waiter was promised its outcome (a table's order: a cash
    // sale's lines stay on the screen whatever became of it).
    void keepUnsureSave(const OrderSaver::Order& order, bool cash, bool tell);
    // What the box of a lost connection says while the save's answer is
    // on its way.
    static QString unsureSaveText(bool cash);
    // "1 BURGER, 1 COLA 330ML": the lines an unsure save wrote.
    static QString namesOf(const UnsureActions::Entry& entry);
    // Says what became of a save whose outcome the waiter was promised.
    void tellLearnt(const UnsureActions::Entry& entry);
    // finishUnsureSave() without the telling.
    bool settleLearnt(const UnsureActions::Entry& entry);
    // Keeps cash sale `invoice`, saved and on the screen, neither billed nor
    // taken back apart.
    static void keepSavedSale(int invoice, const UnsureSave& detail);
    // Keeps cash sale `invoice` whose taking back apart (action `key`)
    // failed, maybe committed.
    static void keepSaleTakenBack(const QString& key, int invoice, const UnsureSave& detail);
    // A saved cash sale whose taking back apart may have been committed:
    // when it was, its copy (adopted from the token the till ran under
    // then) replaces the screen's lines; when not, it is a saved sale.
    // False after a reported failure.
    bool takeBackFromCopy();
    // The loop's finisher of both kinds: a table's save that stood takes its
    // lines off the screen; one that did not leaves them for the next save;
    // a cash sale that stood is kept as a saved sale. True when settled.
    bool finishUnsureSave(const UnsureActions::Entry& entry);
    // A save that failed may have been committed with its answer lost (the
    // connection dropped): before the next save, its mark is looked for by
    // the save's own key and the save settled. False after a reported
    // failure: nothing is saved then.
    bool settleUnsureSave();
    // A save no look can settle any more (its mark may have been removed
    // meanwhile, UnsureActions::Entry::untold): the waiter is told what to
    // check and decides; nothing is saved now. Forgets it. `linesLeave`:
    // the screen is being cleared.
    void tellUntold(const UnsureActions::Entry& entry, bool linesLeave = false);
    // A saved cash sale's lines stay on the screen: the next save takes the
    // stored sale apart first (from the cash account, whichever account the
    // screen shows now), so it is neither left open nor saved twice.
    bool takeBackSavedSale();
    // The cash sale `sale`, not open any more, billed by a till that found
    // this one stopped (its bill recorded as printed here): the screen's
    // lines are that bill's; nullopt after a reported failure.
    std::optional<bool> billedElsewhere(int sale, int account) const;
    // Its lines leave the screen, and the waiter is told to see to its bill.
    void dropSaleBilledElsewhere(int sale);
    // The saved cash sale billed before the screen is cleared (its own
    // account and mode), or kept as an open order and named.
    bool billSavedSale(const UnsureActions::Entry& sale);
    // Whether the cash sale `invoice`, which was not open to be taken
    // apart, is its bill still claimed here (giving it back failed): the
    // till finishes that claim at its next action, and the sale stays on
    // the screen for its next save.
    static bool stuckSale(int invoice);
    // Whether a save in document `mode` sends the order's dockets: an
    // order (F7) and a bill (F8), not a quote or a refund.
    static bool sendsDocketsIn(int mode) { return mode == 0 || mode == 3; }
    // What the box of a failure after a table's save adds: this till sends
    // its dockets by itself (UnsureDockets, ClaimRecovery).
    static QString kitchenNote();
    // The screen's lines are the sale as it was saved (and any added
    // since): the docket marks the stored sale got meanwhile go onto the
    // same lines, so that no line is sent twice.
    void keepDocketMarks(const QList<OrderLine>& stored);
    void showTakenApart(const QList<OrderLine>& lines, int invoice, int account);
    // The screen's order is `invoice` of `account` taken apart, its copy
    // kept under the till's token now. A till found stopped meanwhile (too
    // slow, cut off) starts afresh under a new token: its save still ends
    // the copy it made, while no other till has put the order back.
    void noteCopy(int invoice, int account);
    // The screen holds no copy any more: its lines are saved anew.
    void forgetCopy();
    // The screen's lines that are `stored`'s leave it: the number left.
    int leaveStoredLines(const QList<InvoiceRecords::StoredLine>& stored);
    // The box when letting go of the copy of `invoice` failed (`failure`):
    // what happened, and what becomes of the order.
    QString copyLeftText(const QSqlQuery& failure, int invoice, const PostedBill& posted,
                         bool tillEnds) const;
    // Why a statement failed, in the till's plain words; empty when it
    // holds no failure (one said in a box of its own).
    static QString failureWords(const QSqlQuery& failure);
    // The token the screen's copy of `invoice` was kept under; empty when
    // unknown (this till's token now).
    QString copyTill(int invoice) const;

    SalesGui* m_form;
    OrderWindow* m_window;
    // Set when a save found its edited order put back by another till.
    bool m_editTakenOver = false;
    // Set while the order step of a bill (F8) runs.
    bool m_billing = false;
    // Set while a save press runs (F7, F8, refund, quote).
    bool m_savePress = false;
    struct CopyHeld
    {
        int invoice = -1;
        QString till;
        int account = -1; // whose order it is
    };
    CopyHeld m_copy;
    // The discount box the event filter watches, held apart from the form,
    // which is no longer a SalesGui to read it through once the window's
    // destructor has begun.
    QPointer<QLineEdit> m_lessEdit;
};
