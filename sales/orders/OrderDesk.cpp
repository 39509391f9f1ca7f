/*
 * Runs the order entry side of the sales window. It builds order-list lines from items, barcodes,
 * compositions and free-text messages, keeps the total display in step, and saves, bills, refunds
 * and quotes the list through OrderSaver. Its methods write straight to the SalesGui form and to
 * OrderWindow fields such as itemLoaded, itemCode and keptInvoiceNumber; these carry an item from
 * lookup to vendAddItem, and an edit copy from Edit to the next save. A save whose outcome the
 * database did not confirm is kept as an UnsureActions entry of one of three kinds, which the
 * till's loop finishes through finishUnsureSave and each later press settles before saving anew.
 * m_copy remembers the till token an edit copy was made under, so later saves and drops use that
 * token.
 */
#include "sales/orders/OrderDesk.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/CommitMark.h"
#include "core/db/SqlFailure.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/form/SalesGui.h"
#include "sales/form/SalesGuiPictures.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/ItemCatalogue.h"
#include "sales/orders/OrderLine.h"
#include "sales/orders/OrderSaver.h"
#include "sales/orders/OrderWindow.h"
#include "sales/orders/UnsureCopies.h"
#include "sales/orders/UnsureDockets.h"
#include "till/LostWriteNote.h"
#include "till/PressOutcome.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSqlError>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Shown on the item label when an order is taken apart for editing and when a line is removed.
const QString kVersionLine = QStringLiteral("Brovanel Ver 1.5");
// Category keywords written into a line's Category column; Remarks and Notes mark free-text
// message lines, and Inventory is the fallback for item entry.
const QString kInventory = QStringLiteral("Inventory");
const QString kRemarks = QStringLiteral("Remarks");
const QString kNotes = QStringLiteral("Notes");

QString salesTr(const char* text)
{
    return QCoreApplication::translate("Sales", text);
}

QString nowText()
{
    // MyDate text for each new line; keepDocketMarks compares only its first ten characters, the
    // yyyy-MM-dd part.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

double number(const QString& text)
{
    return utility->toDouble(text);
}

QString money(double value)
{
    return utility->formatNumber(value, 2);
}

// A composition's quantity with the decimals it is stored with, written
// as the till's locale reads it back ("1.50" becomes "1,50" where the
// decimal sign is a comma).
QString storedQuantity(const ItemCatalogue::Content& content)
{
    // Decimals are counted after the first point of the stored text and capped at three: "1.5"
    // gives one, "2" none, "0.12345" three.
    const int point = content.quantityText.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(content.quantityText.size()) - point - 1;
    return utility->formatNumber(content.quantity, std::min(decimals, 3));
}

// kOrderSave marks a table's save, kCashSale a cash sale's save or a stored cash sale, and
// kSaleBack the taking apart of a stored cash sale.
const QString kOrderSave = QString::fromLatin1(OrderSaver::OrderSaveKind);
const QString kCashSale = QString::fromLatin1(OrderSaver::CashSaleKind);
// A saved cash sale taken back apart onto the screen (its copy kept).
const QString kSaleBack = QStringLiteral("cash sale back");

QStringList textsOf(const OrderLine& line)
{
    // Every column's text in column order; unsure entries store their lines this way, and
    // settleLearnt recognises a saved line only when every column matches exactly.
    QStringList texts;
    for (int column = 0; column < OrderLine::ColumnCount; ++column)
        texts << line.text(OrderLine::Column(column));
    return texts;
}

} // namespace

OrderDesk::OrderDesk(SalesGui* form, OrderWindow* window)
    : QObject(form), m_form(form), m_window(window), m_lessEdit(form->LessEdit)
{
    // A waiter's code is a login code: it never shows in clear text.
    m_form->WaiterEdit->setEchoMode(QLineEdit::Password);
    // Enter on a discount the box's validator holds back (above 100) would
    // otherwise do nothing at all: it adds the line, which says why not.
    m_lessEdit->installEventFilter(this);
    // The till's loop settles the saves this desk could not (their lines
    // are on its screen).
    const auto finisher = [this](const UnsureActions::Entry& entry) { return finishUnsureSave(entry); };
    // All three kinds share one finisher; the destructor resets them to an empty function, so none
    // of them keeps pointing at this desk once it is destroyed.
    for (const QString& kind : {kOrderSave, kCashSale, kSaleBack})
        UnsureActions::setFinisher(kind, finisher);
}

OrderDesk::~OrderDesk()
{
    for (const QString& kind : {kOrderSave, kCashSale, kSaleBack})
        UnsureActions::setFinisher(kind, {});
}

void OrderDesk::stopWatchingForm()
{
    // Undoes the constructor's event filter; nothing happens when m_lessEdit is null.
    if (m_lessEdit)
        m_lessEdit->removeEventFilter(this);
}

bool OrderDesk::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter on a discount the validator does not accept is taken over; acceptable input and
    // other keys follow the normal path. Returning true keeps the key from the box.
    if (watched == m_lessEdit && event->type() == QEvent::KeyPress && !m_lessEdit->hasAcceptableInput()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            vendAddItem();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The order list

QString OrderDesk::categoryKeyword() const
{
    // The fallback by combo index, used when the visible text has no entry in categoryNames.
    static const QString byIndex[] = {kInventory, kRemarks, QStringLiteral("Pvt. Notes")};
    // The index is clamped into 0..2, so no selection (-1) falls back to Inventory and any index
    // past 2 to the private notes keyword.
    const int index = qBound(0, m_form->TypeComboBox->currentIndex(), 2);
    return m_window->categoryNames.value(m_form->TypeComboBox->currentText(), byIndex[index]);
}

bool OrderDesk::messageCategory() const
{
    // Indices 1 and 2 are the message categories, whose lines are free text rather than catalogue
    // items.
    return m_form->TypeComboBox->currentIndex() == 1 || m_form->TypeComboBox->currentIndex() == 2;
}

void OrderDesk::addMessageLine()
{
    const QString message = m_form->NotesEdit->toPlainText();
    // An empty editor is refused before anything is changed.
    if (message.isEmpty()) {
        MessageBox::warning(m_form, salesTr("Sales"), salesTr("No valid message to vend"));
        return;
    }
    // The item state is reset so the message line takes no unit, print mark or cash-up mark left
    // from an earlier item.
    m_window->itemUnit.clear();
    m_window->itemLoaded = false;
    m_window->linePrinted = 0;
    m_window->lineCounted.clear();

    // Message lines carry zero discount, price and cost, so they never change the total; the
    // private-notes index writes Notes, any other writes Remarks.
    QTreeWidgetItem* item = OrderLine::insertBelowCurrent(m_form->VendListView);
    OrderLine line;
    line.setText(OrderLine::Description, message);
    line.setText(OrderLine::Discount, money(0));
    line.setText(OrderLine::Price, money(0));
    line.setText(OrderLine::Cost, money(0));
    line.setText(OrderLine::Category, m_form->TypeComboBox->currentIndex() == 2 ? kNotes : kRemarks);
    line.setText(OrderLine::MyDate, nowText());
    line.writeTo(item);

    // Clearing the code and cost makes a following add start from a fresh item lookup.
    m_window->itemCode.clear();
    m_window->itemCost = 0.0;
    m_form->VendListView->setCurrentItem(item);
    m_form->VendListView->scrollToItem(item);
    m_form->NotesEdit->clear();
}

void OrderDesk::editMessageLines()
{
    QTreeWidget* list = m_form->VendListView;
    QTreeWidgetItem* current = list->currentItem();
    if (!current) {
        MessageBox::warning(m_form, salesTr("Sales"), salesTr("The invoice is empty"));
        return;
    }
    // A Remarks line keeps Remarks and any other category is treated as Notes; the combo switches
    // to the matching index 1 or 2 and the editor starts empty.
    const QString category = current->text(OrderLine::Category);
    const QString keyword = category == kRemarks ? kRemarks : kNotes;
    const int entry = keyword == kRemarks ? 1 : 2;
    m_form->TypeComboBox->setCurrentIndex(entry);
    m_window->switchCategory(entry);
    m_form->NotesEdit->clear();

    // Walks up to the first line of the run that shares the current line's category.
    QTreeWidgetItem* start = current;
    while (QTreeWidgetItem* above = list->itemAbove(start)) {
        if (above->text(OrderLine::Category) != category)
            break;
        start = above;
    }
    const int row = list->indexOfTopLevelItem(start);
    // From there, lines are taken off while their category equals the keyword, and each line's
    // text is appended to the editor. With an item, Remarks A, Remarks B and an item, and B
    // current, the run starts at A, both remarks leave and the editor holds A then B.
    while (row < list->topLevelItemCount() && list->topLevelItem(row)->text(OrderLine::Category) == keyword) {
        QTreeWidgetItem* line = list->takeTopLevelItem(row);
        m_form->NotesEdit->append(line->text(OrderLine::Description));
        delete line;
    }
    // The line that moved into the freed row becomes current, or the first line when the block was
    // at the end; with an empty list nothing is selected.
    QTreeWidgetItem* next = row < list->topLevelItemCount() ? list->topLevelItem(row) : list->topLevelItem(0);
    if (next) {
        list->setCurrentItem(next);
        list->scrollToItem(next);
    }
    // The block goes back as message text, so the item flags are reset: not returnable, and
    // itemDtr "0".
    m_window->itemReturnable = false;
    m_window->itemDtr = QStringLiteral("0");
}

void OrderDesk::showLine(QTreeWidgetItem* line)
{
    // The description is HTML-escaped for the label; the price is shown as the line stores it, and
    // both go to the pole display's two lines.
    m_form->invoicedItemLabel->setText(
        QStringLiteral("<html>") + line->text(OrderLine::Description).toHtmlEscaped() +
        QStringLiteral("&nbsp;&nbsp;") + line->text(OrderLine::Price) + QStringLiteral("</html>"));
    utility->poleDisplay(line->text(OrderLine::Description), line->text(OrderLine::Price));
}

void OrderDesk::vendListViewItemSelected(QTreeWidgetItem* line)
{
    // A null line, as when the selection is cleared, leaves the label as it is.
    if (line)
        showLine(line);
}

void OrderDesk::vendItemChanged(const QString& text)
{
    // An empty text is ignored, so clearing a field does not recompute the others.
    if (text.isEmpty())
        return;
    const double discount = number(m_form->LessEdit->text());
    const double quantity = number(m_form->QuantityEdit->text());
    const double price = number(m_form->PriceEdit->text());
    m_form->QtyLabel->setText(m_form->QuantityEdit->text());
    // Typing in the total works back to a price: total 90, quantity 2 and discount 10 give a unit
    // of 45 and a price of 45 + 4.5 = 49.50. The blocker keeps the price edit from emitting
    // signals for that write.
    if (m_form->TotalEdit->hasFocus()) {
        // Without a quantity the typed total stands for one unit.
        const double total = number(m_form->TotalEdit->text());
        const double unit = quantity != 0.0 ? total / quantity : total;
        const QSignalBlocker blocker(m_form->PriceEdit);
        m_form->PriceEdit->setText(money(unit + unit * discount / 100));
        return;
    }
    // Otherwise the total follows price, discount and quantity: price 10, discount 10 and quantity
    // 3 give (10 - 1) × 3 = 27.00.
    const QSignalBlocker blocker(m_form->TotalEdit);
    m_form->TotalEdit->setText(money((price - price * discount / 100) * quantity));
}

void OrderDesk::showOrderState(bool open)
{
    // An open order shows the pending mark and the Edit button and locks the client choice; with
    // none, the status bar message is cleared instead.
    m_form->PendingLabel->setPixmap(open ? SalesGuiPictures::pendingMark() : QPixmap());
    m_form->EditPushButton->setVisible(open);
    if (open)
        m_window->lockClientChoice();
    else
        m_form->statusBar()->clearMessage();
}

void OrderDesk::tickTaxBoxes()
{
    // Each tax box is checked exactly when it is enabled, so a new line defaults to every tax that
    // applies.
    m_form->tax1_tb->setChecked(m_form->tax1_tb->isEnabled());
    m_form->tax2_tb->setChecked(m_form->tax2_tb->isEnabled());
}

void OrderDesk::resetOrderEntry()
{
    // Empties the pole display, the list and the entry fields, sets quantity 1, discount 0 and
    // category 0, then recomputes the total for the empty screen.
    utility->poleDisplay(QString(), QString());
    m_form->VendListView->clear();
    m_form->TypeComboBox->setCurrentIndex(0);
    m_form->ItemComboBox->clear();
    m_window->itemComboCodes.clear();
    m_form->QuantityEdit->setText(QStringLiteral("1"));
    m_form->QtyLabel->setText(QStringLiteral("1"));
    m_form->LessEdit->setText(QStringLiteral("0"));
    m_form->PriceEdit->clear();
    m_form->TotalEdit->clear();
    m_window->switchCategory(0);
    pendingTotal();
    // The salesperson initials are reset from the settings only when set; otherwise the field
    // keeps what it had.
    const QString initials = settings->text(SettingsKeys::Initials);
    if (!initials.isEmpty())
        m_form->SalesGuiPersonEdit->setText(initials);
    m_form->codeLabel->clear();
    m_form->stockLevelLabel->clear();
    tickTaxBoxes();
}

// ---------------------------------------------------------------------------
// The open order

void OrderDesk::showServedBy()
{
    // The client name and the served-by text are escaped together before the centring markup is
    // added.
    m_form->invoicedItemLabel->setText(QStringLiteral("<center>") +
                                       (m_form->NameComboBox->currentText() + QStringLiteral(" - ") +
                                        salesTr("Served by %1").arg(utility->waiter()))
                                           .toHtmlEscaped() +
                                       QStringLiteral("</center>"));
}

double OrderDesk::pendingTotal(double* tax1, double* tax2)
{
    // In touch mode with no account chosen nothing is looked up: the waiter is cleared and 0
    // returned, and the tax outputs are left unwritten, which is why orderTotal initialises them.
    if (m_window->touchMode() && utility->account() == -1) {
        utility->setWaiter(QString());
        m_form->TotalLCD->setText(money(0));
        showOrderState(false);
        m_form->invoicedItemLabel->clear();
        return 0.0;
    }
    // A failed lookup of the open order counts as no open order.
    const int open = openOrder().value_or(0);
    if (open == 0) {
        showOrderState(false);
        // An order taken onto the screen (Edit, Change Invoice) is no longer
        // stored, but its waiter serves it.
        const bool takenOrder =
            m_form->VendListView->topLevelItemCount() > 0 && !utility->waiterName.isEmpty();
        if (m_window->touchMode() || takenOrder)
            showServedBy();
        else
            m_form->invoicedItemLabel->setText(QStringLiteral("<center>") + salesTr("Please select waiter") +
                                               QStringLiteral("</center>"));
    } else {
        showOrderState(true);
        // An open order brings its own waiter, code and initials onto the screen and enables the
        // order page.
        const InvoiceRecords::Waiter waiter = InvoiceRecords::waiterOf(open);
        utility->setWaiter(waiter.name);
        m_form->WaiterEdit->setText(waiter.code);
        m_form->tab->setEnabled(true);
        m_form->SalesGuiPersonEdit->setText(waiter.initials);
        showServedBy();
    }
    // Both taxes are always summed, so the total shown is the same whoever asks.
    const InvoiceRecords::Totals totals = InvoiceRecords::totals(open);
    // The stored total excludes tax; taxes are added for display only when the till is not tax
    // inclusive. With 100 stored and taxes of 15 and 0, the display shows 115 plus the list's
    // lines, while 100 is returned.
    double shown = totals.total;
    if (utility->taxInclusive == 0)
        shown += totals.tax1 + totals.tax2;
    if (tax1)
        *tax1 = totals.tax1;
    if (tax2)
        *tax2 = totals.tax2;
    // The display shows the whole order on screen: what is stored and the
    // lines the list holds.
    m_form->TotalLCD->setText(money(shown + linesTotal()));
    return totals.total;
}

bool OrderDesk::cashSale() const
{
    // A cash sale is the cash account being the chosen account.
    return utility->cashAccount() == utility->account();
}

std::optional<int> OrderDesk::openOrder() const
{
    // A cash sale reports no open order without touching the database, so no recovery runs for it.
    if (cashSale())
        return 0;
    // A bill of this table that a stopped till was printing, or its order
    // a stopped till was editing, is its open order again.
    ClaimRecovery::recoverOrders();
    // An empty optional when the lookup failed; callers treat 0 as no open invoice.
    return InvoiceRecords::openInvoice(utility->account());
}

void OrderDesk::editInvoice(int invoice)
{
    m_form->invoicedItemLabel->setText(kVersionLine);
    utility->poleDisplay(QString(), QString());
    int open = 0;
    // Starts as an empty list, so a cash sale with no invoice number skips the database and ends
    // in the no-items message; a table, or any positive invoice number, is taken apart for the
    // chosen account, with the invoice found written to open.
    std::optional<QList<OrderLine>> lines = QList<OrderLine>();
    if (invoice > 0 || !cashSale())
        lines = InvoiceRecords::takeApart(utility->account(), &open, invoice);
    // An empty optional is a failed take-apart: nothing more is shown.
    if (!lines)
        return;
    if (open == 0) {
        MessageBox::warning(m_form, salesTr("Edit"), salesTr("There are no Items pending"));
        return;
    }
    showTakenApart(*lines, open, utility->account());
}

// Records which invoice's copy is held, under the till token current now, and for which account;
// keptInvoiceNumber mirrors the invoice on the window.
void OrderDesk::noteCopy(int invoice, int account)
{
    m_window->keptInvoiceNumber = invoice;
    m_copy = {invoice, TillPresence::current().token(), account};
}

void OrderDesk::forgetCopy()
{
    // Clears every trace of a held copy, on the window and in m_copy.
    m_window->keptInvoiceNumber = -1;
    m_window->keptPosting = PostedBill();
    m_window->holdsEditCopy = false;
    m_copy = CopyHeld();
}

QString OrderDesk::copyTill(int invoice) const
{
    // The token is returned only for the invoice the copy was made for; for any other it is empty,
    // and callers fall back to the current token.
    return m_copy.invoice == invoice ? m_copy.till : QString();
}

void OrderDesk::showTakenApart(const QList<OrderLine>& lines, int open, int account)
{
    // The copy is noted and the posting cleared before the lines are shown, so the lines shown
    // belong to the noted copy.
    noteCopy(open, account);
    m_window->holdsEditCopy = true;
    m_window->keptPosting = PostedBill();
    QTreeWidget* list = m_form->VendListView;
    for (const OrderLine& line : lines) {
        // Each line is inserted at the top, so the list ends in the reverse of the order given;
        // takeBackFromCopy prepends its lines to match this.
        QTreeWidgetItem* item = OrderLine::insertFirst(list);
        line.writeTo(item);
        list->scrollToItem(item);
    }
    // The total is recomputed after the lines are in, so the display includes them; the last row
    // then becomes current.
    pendingTotal();
    if (QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1)) {
        list->setCurrentItem(last);
        list->scrollToItem(last);
    }
    m_form->ItemComboBox->clear();
    m_window->itemComboCodes.clear();
    m_form->QuantityEdit->setText(QStringLiteral("1"));
    m_form->QtyLabel->setText(QStringLiteral("1"));
    // The client choice is locked while an order is taken apart on the screen.
    m_window->lockClientChoice();
}

void OrderDesk::editChangedBill(int invoice, const PostedBill& posted)
{
    editInvoice(invoice);
    // The posting is kept only when editInvoice actually holds that invoice; a failed or different
    // take-apart leaves keptPosting empty.
    if (posted.invoice != 0 && m_window->keptInvoiceNumber == posted.invoice)
        m_window->keptPosting = posted;
}

void OrderDesk::discardTakenOrder(bool tillEnds)
{
    // Both window fields are reset before any database work, so the screen no longer refers to the
    // copy even when dropping it fails; a kept number of -1 means nothing was held.
    const int kept = std::exchange(m_window->keptInvoiceNumber, -1);
    const PostedBill posted = std::exchange(m_window->keptPosting, PostedBill());
    if (kept == -1)
        return;
    // Nothing of it is left once its lines leave the screen: another till
    // would otherwise put it back from the copy when this one ends. When
    // the database fails, the copy is this till's unsure work, finished by
    // its loop once the database answers, whatever the screen shows then.
    const QString till = copyTill(kept).isEmpty() ? TillPresence::current().token() : copyTill(kept);
    // Receives the failed statement, which failureWords reads to say why the copy was left.
    QSqlQuery failure;
    bool ended = false;
    // A changed bill with its posting is closed again as posted, and nothing to save also counts
    // as done; any other copy is dropped. If either fails, the copy is noted as this till's unsure
    // work and a box tells what becomes of it.
    if (posted.invoice == kept) {
        const OrderSaver::Result closed = ClaimRecovery::closeChangedBill(posted, till, &failure);
        ended = closed == OrderSaver::Saved || closed == OrderSaver::NothingToSave;
    } else {
        ended = EditCopy::drop(kept, till, &failure).has_value();
    }
    if (ended)
        return;
    UnsureCopies::note(kept, till, posted);
    MessageBox::warning(m_form, salesTr("Brovanel - Sales"), copyLeftText(failure, kept, posted, tillEnds));
}

QString OrderDesk::copyLeftText(const QSqlQuery& failure, int invoice, const PostedBill& posted,
                                bool tillEnds) const
{
    QString becomes;
    // Three outcomes: a posted bill goes back closed as printed; a copy not on the cash account
    // goes back on its table; a cash sale's fate depends on whether any on-screen line has its
    // Printed column at 1.
    if (posted.invoice == invoice) {
        becomes = salesTr("Invoice # %1 leaves the screen unchanged. Once the database answers, it is closed "
                          "again as it was, with its bill as it was printed.")
                      .arg(invoice);
    } else if (m_copy.invoice != invoice || m_copy.account != utility->cashAccount()) {
        becomes = salesTr("The order of invoice # %1 leaves the screen. Once the database answers, it goes "
                          "back on its table as it was before it was taken onto the screen.")
                      .arg(invoice);
    } else {
        const QList<OrderLine> lines = OrderLine::linesOf(m_form->VendListView);
        const bool sent = std::any_of(lines.cbegin(), lines.cend(), [](const OrderLine& line) {
            return line.text(OrderLine::Printed).trimmed() == QLatin1String("1");
        });
        becomes =
            sent ? salesTr("The cash sale leaves the screen. A line of it went to the kitchen or bar: once "
                           "the database answers, it is kept as an open order and named in a box, to be "
                           "billed with Change Invoice.")
                 : salesTr("The cash sale leaves the screen. Once the database answers, it is dropped: "
                           "nothing of it was billed, and its stock is back.");
    }
    // tillEnds picks who finishes the work: the other tills once this one has ended, or this
    // till's own loop.
    const QString who = tillEnds ? salesTr("The other tills do it once this till has ended.")
                                 : salesTr("This till does it by itself: there is nothing to do.");
    const QString why = failureWords(failure);
    // The reason heads the text on a line of its own, only when failureWords found one.
    return (why.isEmpty() ? QString() : why + QLatin1Char('\n')) + becomes + QLatin1Char(' ') + who;
}

QString OrderDesk::failureWords(const QSqlQuery& failure)
{
    const QSqlError error = failure.lastError();
    // Known kinds get a plain sentence; None returns nothing because that failure has a box of its
    // own, and Other falls through to the database's own text.
    switch (SqlFailure::kindOf(error)) {
    case SqlFailure::Kind::AnswerTimedOut:
        return salesTr("The database server did not answer in time.");
    case SqlFailure::Kind::ServerLost:
        return salesTr("The database server cannot be reached.");
    case SqlFailure::Kind::StorageRefused:
        return salesTr("The database cannot store anything now: its disk is full, or it is read-only.");
    case SqlFailure::Kind::HeldUp:
        return salesTr("Another till kept the database busy for too long.");
    case SqlFailure::Kind::None: // said in a box of its own
        return QString();
    case SqlFailure::Kind::Other:
        break;
    }
    return salesTr("The database failed: %1").arg(error.databaseText());
}

void OrderDesk::waiterSelected()
{
    // The code typed in the waiter field is looked up; an unknown code beeps and selects the text
    // so the next keystrokes replace it.
    const auto person = InvoiceRecords::personWithCode(m_form->WaiterEdit->text());
    if (!person) {
        QApplication::beep();
        m_form->WaiterEdit->selectAll();
        // Outside touch mode the order page stays disabled until a valid waiter is given.
        if (!m_window->touchMode())
            m_form->tab->setEnabled(false);
        return;
    }
    // A known code sets the waiter and initials, shows the document history and moves to item
    // entry.
    utility->setWaiter(person->name);
    m_form->SalesGuiPersonEdit->setText(person->initials);
    m_window->showDocumentHistory();
    m_form->ItemComboBox->setFocus();
    m_form->tab->setEnabled(true);
    showServedBy();
}

// ---------------------------------------------------------------------------
// Item entry

QString OrderDesk::upperItemText() const
{
    return m_form->ItemComboBox->currentText().toUpper();
}

QString OrderDesk::currentEntryText() const
{
    const int index = m_form->ItemComboBox->currentIndex();
    // Text of the selected entry, empty with none selected; itemReturnPressed compares it with the
    // typed text to tell a new search from a confirmation.
    return index < 0 ? QString() : m_form->ItemComboBox->itemText(index).toUpper();
}

QString OrderDesk::currentEntryCode() const
{
    // itemComboCodes runs parallel to the box's entries; value() gives an empty code for -1 or any
    // index without a code.
    return m_window->itemComboCodes.value(m_form->ItemComboBox->currentIndex());
}

void OrderDesk::fillItemBox(const QStringList& descriptions, const QStringList& codes)
{
    // Both the box and its line edit are blocked while refilled, so refilling emits no selection
    // or text signals.
    const QSignalBlocker comboBlocker(m_form->ItemComboBox);
    const QSignalBlocker editBlocker(m_form->ItemComboBox->lineEdit());
    m_form->ItemComboBox->clear();
    m_form->ItemComboBox->addItems(descriptions);
    // Codes are stored index for index with the descriptions; an empty result also clears the edit
    // text, otherwise the first entry becomes current.
    m_window->itemComboCodes = codes;
    if (descriptions.isEmpty())
        m_form->ItemComboBox->clearEditText();
    else
        m_form->ItemComboBox->setCurrentIndex(0);
}

void OrderDesk::showStock(double toQuantity, double stock, double reOrder, const QString& name)
{
    // A toQuantity of zero or less hides both stock labels, and nothing else is checked.
    if (toQuantity <= 0) {
        m_form->stockLevelLabel->hide();
        m_form->StockLabel->hide();
        return;
    }
    m_form->stockLevelLabel->show();
    m_form->StockLabel->show();
    m_form->stockLevelLabel->setAutoFillBackground(true);
    QPalette palette = m_form->stockLevelLabel->palette();
    // Stock above the reorder level is plenty; equal or below counts as low, which puts the level,
    // never below 0, in the status bar and beeps. Stock 5 with reorder level 5 counts as low.
    const bool plenty = stock > reOrder;
    palette.setColor(QPalette::Window, plenty ? QColor(0, 0, 255) : QColor(255, 0, 0));
    m_form->stockLevelLabel->setPalette(palette);
    if (plenty)
        return;
    m_form->statusBar()->showMessage(salesTr("Low Stock - %1 : %2").arg(name, money(qMax(stock, 0.0))));
    QApplication::beep();
}

bool OrderDesk::loadItem(const QString& code, const QString& lowStockName, bool formatPrice,
                         const QString& typed)
{
    // Looked up under the selected price tier; an empty optional means the lookup failed, and
    // nothing is changed.
    const auto item = ItemCatalogue::item(code, m_form->PriceComboBox->currentIndex());
    if (!item)
        return false;
    // The text as typed, not the item box: the search has emptied that.
    if (!typed.isEmpty() && !item->found && (addComposition(typed) || m_window->compositionChoices))
        return false;
    // Unformatted, the catalogue's price text is used as it is; formatted, it is rewritten with
    // two decimals unless a barcode already gave the price.
    if (!formatPrice)
        m_form->PriceEdit->setText(item->price);
    else if (!m_window->priceFromBarcode)
        m_form->PriceEdit->setText(money(number(item->price)));
    m_window->itemCode = item->code;
    m_form->codeLabel->setText(item->code);
    m_window->itemUnit = item->unit;
    m_form->tax1_tb->setChecked(item->tax1);
    m_form->tax2_tb->setChecked(item->tax2);
    m_form->stockLevelLabel->setText(money(qMax(item->stock, 0.0)));
    m_window->itemDepartment = item->department;
    // The low-stock message names the catalogue description when formatting, otherwise the name
    // the caller passed.
    showStock(item->toQuantity, item->stock, item->reOrder, formatPrice ? item->description : lowStockName);
    m_window->itemReturnable = item->returnable;
    m_window->itemDtr = item->dtr;
    m_window->itemCost = item->cost;
    // Called with non-empty text so the total field is recomputed for the new price.
    vendItemChanged(QStringLiteral("0"));
    // Without formatting the item always counts as loaded; with it, only when the catalogue
    // returned a code, so a search that found nothing leaves itemLoaded false and itemCode empty.
    m_window->itemLoaded = !formatPrice || !item->code.isEmpty();
    return true;
}

void OrderDesk::itemSelected(const QString& text)
{
    // Selections are ignored while composition choices fill the box or a message category is
    // chosen.
    if (m_window->compositionChoices || messageCategory())
        return;
    loadItem(currentEntryCode(), text, false);
}

void OrderDesk::addingStep()
{
    // With qtyCheck on, the cursor goes to the quantity instead of adding, so a quantity can be
    // confirmed before the line is made.
    if (m_window->qtyCheck) {
        m_form->QuantityEdit->setFocus();
        m_form->QuantityEdit->selectAll();
        return;
    }
    vendAddItem();
    m_window->lockClientChoice();
}

void OrderDesk::itemReturnPressed()
{
    if (messageCategory())
        return;
    // The barcode flags are reset on every Enter, so an earlier barcode's price does not hold back
    // the catalogue price.
    m_window->priceFromBarcode = false;
    m_window->quantityFromBarcode = false;
    const QString typed = upperItemText();
    if (typed.isEmpty())
        return;
    // While composition choices are shown, the typed text is first tried as one of them.
    if (m_window->compositionChoices && addComposition(typed))
        return;

    bool exact = false;
    // A second Enter on the same text, with that entry's code already loaded, adds the line.
    if (typed == currentEntryText() && m_window->itemLoaded && currentEntryCode() == m_window->itemCode) {
        addingStep();
        return;
    }
    if (typed != currentEntryText()) {
        // New text is first searched as an exact code; an empty optional is a failed lookup and
        // ends the press.
        auto found = ItemCatalogue::exactMatches(typed);
        if (!found)
            return;
        if (!found->isEmpty()) {
            // With matches, the press is exact only when the first match's code equals the typed
            // text.
            exact = typed == found->first().code;
        } else if (ItemCatalogue::isBarcode(typed)) {
            const auto barcode = ItemCatalogue::barcodeItem(typed);
            if (!barcode)
                return;
            // The five characters from index 7 are read as a whole number; an item with a base
            // price takes it as a quantity in thousandths, any other as a price in hundredths.
            // Characters 01250 give quantity 1.250 or price 12.50.
            const double value = typed.mid(7, 5).toInt();
            if (barcode->basePrice != 0.0) {
                m_form->QuantityEdit->setText(utility->formatNumber(value / 1000, 3));
                m_window->quantityFromBarcode = true;
            } else {
                m_form->PriceEdit->setText(money(value / 100));
                m_window->priceFromBarcode = true;
            }
            // Only a barcode of a known item is a match.
            if (barcode->found) {
                found->append(barcode->match);
                exact = true;
            }
        }
        // With neither a code nor a known barcode, the text is searched in descriptions instead.
        if (found->isEmpty()) {
            found = ItemCatalogue::descriptionMatches(typed);
            if (!found)
                return;
        }
        QStringList descriptions;
        QStringList codes;
        for (const ItemCatalogue::Match& match : *found) {
            descriptions << match.description;
            codes << match.code;
        }
        fillItemBox(descriptions, codes);
    }

    // The code is cleared first, so an empty code after loadItem tells that nothing was found.
    m_window->itemCode.clear();
    if (!loadItem(currentEntryCode(), QString(), true, typed))
        return;
    if (m_window->itemCode.isEmpty()) {
        QApplication::beep();
        bool numeric = false;
        // The not-found box only appears for a non-zero number: "123" shows it, while "0" and
        // "ABC" only beep.
        if (typed.toUInt(&numeric) != 0 && numeric)
            MessageBox::warning(m_form, salesTr("Error"), salesTr("Inventory item not found"));
        // The item state goes back to empty so no earlier item's department, cost or print mark
        // reaches the next line.
        m_window->linePrinted = 0;
        m_window->itemDepartment.clear();
        m_window->itemCost = 0.0;
        tickTaxBoxes();
        return;
    }
    // An exact match adds at once; other matches stay loaded in the box for a second Enter to
    // confirm.
    if (exact)
        addingStep();
}

void OrderDesk::vendPriceTierChanged(int tier)
{
    // Tiers 1 and 2 colour the price box; any other tier uses the application palette.
    m_form->PriceComboBox->setPalette(tier == 1   ? utility->pinkPalette
                                      : tier == 2 ? utility->redPalette
                                                  : QApplication::palette());
    if (!m_window->itemLoaded)
        return;
    // A loaded item is reloaded under the new tier; itemLoaded is cleared first so
    // itemReturnPressed skips the same-text shortcut and does not add the line.
    m_window->itemLoaded = false;
    m_window->linePrinted = 0;
    m_form->ItemComboBox->setFocus();
    itemReturnPressed();
}

double OrderDesk::orderTotal()
{
    // Initialised because pendingTotal can return without writing the taxes.
    double openTax1 = 0.0;
    double openTax2 = 0.0;
    const double open = pendingTotal(&openTax1, &openTax2);
    // The stored order's taxes count only when the till is not tax inclusive; linesTotal adds the
    // list's own taxes.
    if (utility->taxInclusive == 0)
        return open + openTax1 + openTax2 + linesTotal();
    return open + linesTotal();
}

double OrderDesk::linesTotal() const
{
    double lines = 0.0;
    double base1 = 0.0;
    double base2 = 0.0;
    for (const OrderLine& line : OrderLine::linesOf(m_form->VendListView)) {
        // The Price column already holds the line amount after discount and quantity; it is added
        // to each tax base whose column is Y.
        const double amount = number(line.text(OrderLine::Price));
        lines += amount;
        if (line.text(OrderLine::Tax1) == QLatin1String("Y"))
            base1 += amount;
        if (line.text(OrderLine::Tax2) == QLatin1String("Y"))
            base2 += amount;
    }
    // Tax on the list is computed from the bases only when not tax inclusive: lines of 10 with tax
    // 1 and 5 without give 15 plus the first rate's tax on 10.
    if (utility->taxInclusive == 0)
        return lines + utility->taxAmount(base1, utility->tax1Rate()) +
               utility->taxAmount(base2, utility->tax2Rate());
    return lines;
}

void OrderDesk::resetEntryFields()
{
    m_form->ItemComboBox->clear();
    m_window->itemComboCodes.clear();
    m_form->QuantityEdit->setText(QStringLiteral("1"));
    m_form->QtyLabel->setText(QStringLiteral("1"));
    m_form->PriceEdit->clear();
    m_form->TotalEdit->clear();
    m_form->codeLabel->clear();
    m_form->stockLevelLabel->clear();
    // Unlike resetOrderEntry, the discount goes back to the client's merchandise discount, not 0,
    // so the next line keeps it.
    m_form->LessEdit->setText(m_window->clientMerchDiscount);
    m_form->ItemComboBox->setFocus();
}

// The quantity, price and discount as typed: a blank reads as 0, anything
// else must be a number (never "nan" or an infinity, which the locale
// would read) that the order line can hold. The discount's range has a
// message of its own (lineFits).
bool OrderDesk::typedNumbersRead()
{
    struct Field
    {
        QLineEdit* edit;
        QString name;
        double limit; // 0: checked elsewhere
        int decimals;
    };
    // The quantity is checked against the line limit with three decimals, the price against the
    // money limit with two; the discount has limit 0, so only its parse is checked here.
    const Field fields[] = {{m_form->QuantityEdit, salesTr("quantity"), MaxLineQuantity, 3},
                            {m_form->PriceEdit, salesTr("price"), SqlNumber::maxMoney, 2},
                            {m_form->LessEdit, salesTr("discount"), 0.0, 2}};
    for (const Field& field : fields) {
        const QString text = field.edit->text().trimmed();
        bool ok = true;
        // A blank field reads as 0 and counts as readable.
        const double value = text.isEmpty() ? 0.0 : utility->toDouble(text, &ok);
        QString refusal;
        if (!ok)
            refusal = salesTr("The %1 \"%2\" is not a number.").arg(field.name, field.edit->text());
        else if (field.limit > 0 && std::abs(value) > field.limit)
            refusal =
                salesTr("The %1 %2 is more than an order line holds (%3).")
                    .arg(field.name, field.edit->text(), utility->formatNumber(field.limit, field.decimals));
        if (refusal.isEmpty())
            continue;
        MessageBox::warning(m_form, salesTr("Brovanel - Sales"), refusal);
        // The first refused field takes the focus with its text selected, and no later field is
        // checked.
        field.edit->setFocus();
        field.edit->selectAll();
        return false;
    }
    return true;
}

void OrderDesk::vendAddItem()
{
    if (!typedNumbersRead())
        return;
    const QString quantityText = m_form->QuantityEdit->text();
    const double quantity = number(quantityText);
    const double price = number(m_form->PriceEdit->text());
    const double discount = number(m_form->LessEdit->text());
    // Negative quantities are refused here; refunds turn lines negative later, in turnLinesOver.
    if (quantity < 0) {
        MessageBox::warning(m_form, salesTr("Sales"), salesTr("You can not sell negative quantities !"));
        return;
    }
    // Enter in the quantity field with no price moves to the price instead of adding a zero-priced
    // line.
    if (m_form->QuantityEdit->hasFocus() && price == 0.0) {
        m_form->PriceEdit->setFocus();
        m_form->PriceEdit->selectAll();
        return;
    }
    // A message category adds the editor's text as a message line instead.
    if (messageCategory()) {
        addMessageLine();
        return;
    }
    const QString itemText = m_form->ItemComboBox->currentText();
    if (itemText.isEmpty()) {
        MessageBox::warning(m_form, salesTr("Sales"), salesTr("No valid items to vend."));
        return;
    }
    // The range and money checks come before any composition or unvalidated handling, using the
    // numbers as typed.
    if (!lineFits(quantity, price, discount))
        return;
    bool unvalidated = false;
    // An item not loaded is first tried as a composition, which adds its own lines. If it is still
    // not loaded, it is refused unless unvalidated items are allowed and the user confirms; it
    // then goes in without code, cost or department.
    if (!m_window->itemLoaded) {
        if (addComposition(itemText) || m_window->compositionChoices)
            return;
        if (!m_window->itemLoaded) {
            if (!m_window->allowUnValidated) {
                MessageBox::warning(m_form, salesTr("Brovanel - Sales"),
                                    salesTr("You have not validated this item"));
                return;
            }
            const int answer = MessageBox::ask(
                m_form, QMessageBox::Warning, salesTr("Brovanel - Sales"),
                salesTr("You have not validated this item\nDo you want to process it anyway ?\n\n"),
                {salesTr("Yes"), salesTr("No")}, 0, 1);
            if (answer != 0)
                return;
            m_window->itemCost = 0.0;
            m_window->itemCode.clear();
            m_window->itemDepartment.clear();
            unvalidated = true;
        }
    }

    QTreeWidgetItem* item = OrderLine::insertBelowCurrent(m_form->VendListView);
    // The line amount is the discounted unit price times quantity: price 20, discount 25 and
    // quantity 2 give (20 - 5) × 2 = 30.00; the cost is the unit cost times quantity.
    const double amount = (price - price * discount / 100) * quantity;
    const double cost = m_window->itemCost * quantity;
    // A quantity of exactly 1 is left off the label and the pole display.
    const bool single = quantity == 1.0;
    m_form->invoicedItemLabel->setText(QStringLiteral("<html>") +
                                       (single ? QString() : quantityText + QStringLiteral("&nbsp;")) +
                                       itemText.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;") +
                                       QString::number(amount, 'f', 2) + QStringLiteral("</html>"));
    const QString poleLine1 = single ? itemText : quantityText + QLatin1Char(' ') + itemText;
    const QString poleLine2 = QString::asprintf("%.02f", amount);
    utility->poleDisplay(poleLine1, poleLine2);
    utility->logAction(salesTr("Add Item"), salesTr("%1 @ %2").arg(poleLine1, poleLine2), QString(), '0');
    // An unvalidated line is logged a second time, with its unit and amount.
    if (unvalidated)
        utility->logAction(
            salesTr("Unvalidated Item"),
            salesTr("%1 %2 %3 @ %4").arg(quantityText, m_window->itemUnit, itemText, money(amount)),
            QString(), '2');
    // Cleared before the line is written, so the next add needs a new lookup.
    m_window->itemLoaded = false;

    OrderLine line;
    line.setText(OrderLine::Quantity, quantityText);
    line.setText(OrderLine::Description, itemText);
    line.setText(OrderLine::Discount, m_form->LessEdit->text());
    line.setText(OrderLine::Price, money(amount));
    line.setText(OrderLine::Category, categoryKeyword());
    line.setText(OrderLine::Code, m_window->itemCode);
    line.setText(OrderLine::UnitOfMeasure, m_window->itemUnit);
    line.setText(OrderLine::MyDate, nowText());
    line.setText(OrderLine::Tax1, m_form->tax1_tb->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    line.setText(OrderLine::Tax2, m_form->tax2_tb->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    line.setText(OrderLine::SP, m_form->SalesGuiPersonEdit->text());
    line.setText(OrderLine::Department, m_window->itemDepartment);
    line.setText(OrderLine::Cost, money(cost));
    line.setText(OrderLine::Returnable, m_window->itemReturnable ? QStringLiteral("Y") : QStringLiteral("N"));
    line.setText(OrderLine::DTR, m_window->itemDtr);
    // The print and cash-up marks come from vendRemoveItem when a taken-up line is added again, so
    // the line keeps them; both are reset after writing.
    line.setText(OrderLine::Printed, QString::number(m_window->linePrinted));
    line.setText(OrderLine::CashUp, m_window->lineCounted);
    line.writeTo(item);
    m_window->linePrinted = 0;
    m_window->lineCounted.clear();

    // The display shows the stored order plus the whole list, with taxes where they apply.
    m_form->TotalLCD->setText(money(orderTotal()));
    m_form->VendListView->setCurrentItem(item);
    m_form->VendListView->scrollToItem(item);
    resetEntryFields();
}

bool OrderDesk::lineFits(double quantity, double price, double discount)
{
    // A discount outside 0 to 100 gets its own box, with the cursor in the discount.
    if (discount < 0.0 || discount > 100.0) {
        MessageBox::warning(m_form, salesTr("Brovanel - Sales"), salesTr("A discount runs from 0 to 100 %"));
        m_form->LessEdit->setFocus();
        m_form->LessEdit->selectAll();
        return false;
    }
    const double amount = (price - price * discount / 100) * quantity;
    // The prospective order total is the current one plus this line, with this line's taxes added
    // for each ticked box when the till is not tax inclusive.
    double total = orderTotal() + amount;
    if (utility->taxInclusive == 0) {
        if (m_form->tax1_tb->isChecked())
            total += amount * utility->tax1Rate();
        if (m_form->tax2_tb->isChecked())
            total += amount * utility->tax2Rate();
    }
    const QString limit = money(SqlNumber::maxMoney);
    QString refusal;
    // The line amount and the line cost must each fit the stored money range before the order
    // total is checked.
    if (!SqlNumber::moneyFits(amount) || !SqlNumber::moneyFits(m_window->itemCost * quantity))
        refusal = salesTr("This line comes to %1, more than the till keeps (%2)").arg(money(amount), limit);
    else if (!SqlNumber::moneyFits(total))
        refusal = salesTr("With this line the order comes to %1, more than the till keeps (%2)")
                      .arg(money(total), limit);
    if (refusal.isEmpty())
        return true;
    MessageBox::warning(m_form, salesTr("Brovanel - Sales"), refusal);
    m_form->QuantityEdit->setFocus();
    m_form->QuantityEdit->selectAll();
    return false;
}

bool OrderDesk::addComposition(QString text)
{
    // The quantity is cut to whole compositions: "2.7" sells 2, and anything under 1, "0.5"
    // included, is refused with the negative-quantity message.
    const int sold = static_cast<int>(std::trunc(number(m_form->QuantityEdit->text())));
    if (sold < 1) {
        MessageBox::warning(m_form, salesTr("Sales"), salesTr("You can not sell negative quantities !"));
        return false;
    }
    const QString upper = text.toUpper();
    // A failed lookup returns false, as does every later failure, leaving in place whatever lines
    // were already added.
    auto composition = ItemCatalogue::composition(upper);
    if (!composition)
        return false;
    // Text ending in .CMP that is not itself a composition is tried by number without the suffix:
    // "12.CMP" looks up 12.
    if (!composition->found && upper.endsWith(QLatin1String(".CMP"))) {
        composition = ItemCatalogue::compositionNumbered(QString(upper).remove(QStringLiteral(".CMP")));
        if (!composition)
            return false;
    }
    // If it is still not found, matching compositions fill the box with signals blocked and
    // compositionChoices set; false means nothing was added, and the next Enter picks a choice.
    if (!composition->found) {
        const auto choices = ItemCatalogue::compositionChoices(upper);
        if (!choices || choices->isEmpty())
            return false;
        const QSignalBlocker comboBlocker(m_form->ItemComboBox);
        const QSignalBlocker editBlocker(m_form->ItemComboBox->lineEdit());
        m_form->ItemComboBox->clear();
        m_form->ItemComboBox->addItems(*choices);
        m_window->compositionChoices = true;
        return false;
    }

    m_window->compositionChoices = false;
    // The header message line holds the remark, prefixed by the count when more than one is sold:
    // "3 x remark".
    m_form->NotesEdit->setPlainText(sold == 1 ? composition->remark
                                              : QString::number(sold) + QStringLiteral(" x ") +
                                                    composition->remark);
    addMessageLine();
    const auto contents = ItemCatalogue::contents(composition->code);
    if (!contents)
        return false;
    // The typed discount is read once, since the loop overwrites the discount field for each
    // content.
    const double baseDiscount = number(m_form->LessEdit->text());
    for (const ItemCatalogue::Content& content : *contents) {
        // A discountable content adds the typed discount to its own, so 5 with 10 typed gives 15;
        // others keep only their own.
        const double discount = content.discount + (content.discountable ? baseDiscount : 0.0);
        m_form->LessEdit->setText(utility->locale.toString(discount, 'g', 6));
        const auto description = ItemCatalogue::description(content.code);
        if (!description)
            return false;
        // The box holds only this content, so currentEntryCode gives its code.
        fillItemBox({*description}, {content.code});
        // A single composition keeps the content's stored decimals; more multiply the quantity and
        // show two decimals, so 0.25 × 3 gives 0.75.
        m_form->QuantityEdit->setText(sold == 1 ? storedQuantity(content)
                                                : utility->formatNumber(content.quantity * sold, 2));
        // Each content is loaded and added like a typed item, through all of vendAddItem's checks.
        itemSelected(content.code);
        vendAddItem();
        m_window->lockClientChoice();
    }
    return true;
}

void OrderDesk::vendRemoveItem()
{
    QTreeWidget* list = m_form->VendListView;
    QTreeWidgetItem* current = list->currentItem();
    if (!current) {
        MessageBox::warning(m_form, salesTr("Sales"), salesTr("The invoice is empty"));
        return;
    }
    const OrderLine line = OrderLine::fromItem(current);
    // A free-text line takes its whole message block back into the editor instead.
    if (line.isFreeText()) {
        editMessageLines();
        return;
    }
    int category = 0;
    // The category entry is found by comparing each combo entry with the translated category name;
    // with no match the index ends at count and the combo is left unchanged.
    while (category < m_form->TypeComboBox->count() &&
           m_form->TypeComboBox->itemText(category) != salesTr(qPrintable(line.text(OrderLine::Category))))
        ++category;
    utility->logAction(salesTr("Remove Item"),
                       salesTr("%1 %2@ %3")
                           .arg(line.text(OrderLine::Quantity), line.text(OrderLine::Description),
                                line.text(OrderLine::Cost)),
                       QString(), '0');
    if (category < m_form->TypeComboBox->count())
        m_form->TypeComboBox->setCurrentIndex(category);
    m_window->itemLoaded = false;
    m_window->linePrinted = 0;
    m_window->switchCategory(category);

    // The line goes back into the entry fields (code, price, discount, description, with its code
    // as the box's only code), then the item is looked up again.
    m_window->itemCode = line.text(OrderLine::Code);
    m_form->PriceEdit->setText(line.text(OrderLine::Price));
    m_form->LessEdit->setText(line.text(OrderLine::Discount));
    {
        // Only the line edit is blocked while the description is written.
        const QSignalBlocker blocker(m_form->ItemComboBox->lineEdit());
        m_form->ItemComboBox->clear();
        m_form->ItemComboBox->setEditText(line.text(OrderLine::Description));
    }
    m_window->itemComboCodes = QStringList{m_window->itemCode};
    itemReturnPressed();

    // After the lookup, quantity, tax flags, salesperson, unit and department come from the line
    // itself, overriding whatever the lookup loaded.
    m_form->QuantityEdit->setText(line.text(OrderLine::Quantity));
    m_form->QtyLabel->setText(line.text(OrderLine::Quantity));
    m_form->codeLabel->setText(m_window->itemCode);
    m_window->itemUnit = line.text(OrderLine::UnitOfMeasure);
    m_form->tax1_tb->setChecked(line.text(OrderLine::Tax1) == QLatin1String("Y"));
    m_form->tax2_tb->setChecked(line.text(OrderLine::Tax2) == QLatin1String("Y"));
    m_form->SalesGuiPersonEdit->setText(line.text(OrderLine::SP));
    m_window->itemDepartment = line.text(OrderLine::Department);
    const double quantity = number(line.text(OrderLine::Quantity));
    // A line without quantity keeps its whole cost as the unit cost.
    const double cost = number(line.text(OrderLine::Cost));
    m_window->itemCost = quantity != 0.0 ? cost / quantity : cost;
    m_window->itemReturnable = line.text(OrderLine::Returnable) == QLatin1String("Y");
    m_window->itemDtr = line.text(OrderLine::DTR);
    // The print and cash-up marks are kept for when the line is added again.
    m_window->linePrinted = line.text(OrderLine::Printed).toInt();
    m_window->lineCounted = line.text(OrderLine::CashUp);

    m_form->invoicedItemLabel->setText(kVersionLine);
    // The line above the removed one becomes current, or the first line when the removed one was
    // at the top.
    QTreeWidgetItem* above = list->itemAbove(current);
    delete current;
    QTreeWidgetItem* next = above ? above : list->topLevelItem(0);
    if (next) {
        list->setCurrentItem(next);
        list->scrollToItem(next);
        showLine(next);
    }
    // The display and the pole show the sum of the Price column over the remaining lines.
    double total = 0.0;
    for (const OrderLine& remaining : OrderLine::linesOf(list))
        total += number(remaining.text(OrderLine::Price));
    m_form->TotalLCD->setText(money(total));
    utility->poleDisplay(QString(), money(total));
}

void OrderDesk::F6DeleteItem()
{
    // After the line is taken up, the entry fields and marks are cleared, so F6 removes the line
    // rather than keeping it for editing.
    vendRemoveItem();
    m_window->lockClientChoice();
    resetEntryFields();
    m_window->linePrinted = 0;
    m_window->lineCounted.clear();
    m_window->itemLoaded = false;
}

// ---------------------------------------------------------------------------
// Saving and the commands

OrderSaver::Order OrderDesk::currentOrder() const
{
    OrderSaver::Order order;
    order.account = utility->account();
    order.waiter = utility->waiter();
    order.tax1 = utility->tax1Rate();
    order.tax2 = utility->tax2Rate();
    // The kept invoice and the token its copy was made under travel with the order to OrderSaver.
    order.keptNumber = m_window->keptInvoiceNumber;
    // The copy as it was made: under the token the till had then.
    order.keptBy = copyTill(order.keptNumber);
    // A copy counts as held only for a positive kept number.
    order.holdsCopy = m_window->holdsEditCopy && order.keptNumber > 0;
    order.when = QDateTime::currentDateTime();
    order.lines = OrderLine::linesOf(m_form->VendListView);
    // Every document mode except 1 takes stock.
    order.takesStock = utility->documentMode != 1;
    return order;
}

bool OrderDesk::putBackTakenOrder(int account)
{
    // Nothing is put back without an account, without a kept invoice or with an empty list, and
    // each of these counts as success.
    if (account == -1 || m_window->keptInvoiceNumber == -1 || m_form->VendListView->topLevelItemCount() == 0)
        return true;
    // The account being left is restored, so the order is saved to it and not to the table just
    // picked.
    utility->setAccount(account);
    OrderSaver::Order order = currentOrder();
    order.takesStock = true; // Edit gave the stock back
    int invoice = 0;
    bool usedKept = false;
    QString refusal;
    switch (OrderSaver::save(order, &invoice, &usedKept, &refusal)) {
    // A plain failure returns false without a box here; a level refusal shows its reason.
    case OrderSaver::Failed:
        return false;
    case OrderSaver::LevelRefused:
        MessageBox::warning(m_form, salesTr("Brovanel - Sales"), refusal);
        return false;
    case OrderSaver::CopyTakenOver:
        dropTakenOverEdit(); // the order is back on its account already
        return true;
    case OrderSaver::NothingToSave:
    case OrderSaver::Saved:
        break;
    }
    // The copy is no longer held; the kept number is only forgotten when the save used it.
    m_window->holdsEditCopy = false;
    if (usedKept) {
        m_window->keptInvoiceNumber = -1;
        m_window->keptPosting = PostedBill();
    }
    return true;
}

void OrderDesk::dropTakenOverEdit()
{
    MessageBox::warning(m_form, salesTr("Brovanel - Sales"),
                        salesTr("This till did not answer for a while, and another till has put this order "
                                "back as it was before your changes.\nNothing has been saved. The order is "
                                "shown as it is now: use Edit to change it again."));
    // Everything on the screen goes, and m_editTakenOver is set, which keeps processInvoice from
    // billing afterwards.
    resetOrderEntry();
    m_form->VendListView->clear();
    m_window->keptInvoiceNumber = -1;
    m_window->holdsEditCopy = false;
    m_editTakenOver = true;
    TillPresence::current().forgetTakeOver();
}

void OrderDesk::copyTakenOver()
{
    // Only a cash sale's copy has a fate to look up; any other taken-over copy is simply dropped.
    if (m_copy.invoice != m_window->keptInvoiceNumber || m_copy.account != utility->cashAccount()) {
        dropTakenOverEdit();
        return;
    }
    const int sale = m_copy.invoice;
    const QString key = EditCopy::fateKey(m_copy.till, sale);
    const std::optional<CommitMark::Found> fate = CommitMark::look(key);
    if (!fate)
        return; // said; the screen stays as it is, and the next press asks again
    // A mark of the kept kind names the open order the other till kept; any other mark means the
    // sale was dropped.
    int kept = fate->kind == QLatin1String(EditCopy::KeptKind) ? fate->item : 0;
    if (fate->item == 0) {
        // No mark: a till of an older release ended it, and kept it under
        // its number when a line of it was sent.
        const std::optional<int> open = InvoiceRecords::openInvoiceNumbered(utility->cashAccount(), sale);
        if (!open)
            return;
        kept = *open;
    }
    // The kept sale's lines are read before any leaves the screen: none is
    // billed twice.
    std::optional<QList<InvoiceRecords::StoredLine>> stored;
    // Reading the kept sale can fail; the screen then stays as it is.
    if (kept != 0 && !(stored = InvoiceRecords::linesOf(kept)))
        return;
    // The mark is settled only when one was found.
    if (fate->item != 0)
        CommitMark::settled(key, true);
    forgetCopy();
    TillPresence::current().forgetTakeOver();
    const QString what =
        salesTr("This till did not answer for a while, and another till took it for stopped.");
    // A dropped sale leaves its lines on the screen, to be billed or saved again.
    if (kept == 0) {
        MessageBox::warning(
            m_form, salesTr("Brovanel - Sales"),
            what + QLatin1Char(' ') +
                salesTr("The cash sale was on this screen only, and nothing of it had gone to "
                        "the kitchen or bar, so that till dropped it: nothing was put back, "
                        "saved or billed.\nIts lines stay on the screen: press F8 again to bill "
                        "them, or F7 to save them."));
        return;
    }
    QString text =
        what + QLatin1Char(' ') +
        salesTr("Cash sale # %1 was on this screen only, and a line of it had gone to the kitchen or "
                "bar, so that till kept it as an open order.\nNothing was saved now, and its lines "
                "leave the screen: bill it with Change Invoice, invoice number %1.")
            .arg(kept);
    // Lines already stored in the kept sale leave the screen; any that remain were added since.
    if (leaveStoredLines(*stored) > 0)
        text += QLatin1Char(' ') + salesTr("The lines added since stay on the screen.");
    // An emptied list is reset to a fresh entry.
    if (m_form->VendListView->topLevelItemCount() == 0)
        resetOrderEntry();
    MessageBox::warning(m_form, salesTr("Brovanel - Sales"), text);
}

int OrderDesk::leaveStoredLines(const QList<InvoiceRecords::StoredLine>& stored)
{
    QTreeWidget* list = m_form->VendListView;
    // Quantities to the thousandth, as they are kept.
    const auto same = [](const InvoiceRecords::StoredLine& line, const QTreeWidgetItem* item) {
        // Lines match on trimmed code, description ignoring case, and quantity rounded to
        // thousandths, so a stored 1.5 matches 1.500 on the screen.
        return line.code.trimmed() == item->text(OrderLine::Code).trimmed() &&
               line.description.compare(item->text(OrderLine::Description), Qt::CaseInsensitive) == 0 &&
               qRound64(line.quantity * 1000) == qRound64(number(item->text(OrderLine::Quantity)) * 1000);
    };
    // Each stored line removes at most one on-screen line, the first match, so duplicates on the
    // screen go one per stored line.
    for (const InvoiceRecords::StoredLine& line : stored) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (same(line, list->topLevelItem(row))) {
                delete list->takeTopLevelItem(row);
                break;
            }
        }
    }
    // Returns how many lines remain on the screen.
    return list->topLevelItemCount();
}

QString OrderDesk::kitchenNote()
{
    return salesTr("What of the order was saved reaches the kitchen and bar once the database answers again: "
                   "this till sends its dockets by itself.");
}

bool OrderDesk::saveOrder()
{
    const PressOutcome press;
    // m_savePress marks a save press in progress for finishUnsureSave; the guard restores the
    // earlier value, so a nested call does not clear it early.
    const bool outerPress = std::exchange(m_savePress, true);
    const auto pressOver = qScopeGuard([this, outerPress] { m_savePress = outerPress; });
    // A failure said before the save (a look of this press, the database
    // gone) stops the press: nothing of it is done after that box.
    const quint64 saidBefore = SqlStatement::reportedFailures();
    // Without an account the user may fall back to a cash sale; declining returns true because
    // nothing failed.
    if (utility->account() == -1) {
        const int answer = MessageBox::ask(m_form, QMessageBox::Warning, salesTr("Marnoki - Sales"),
                                           salesTr("You have not selected a client for this Invoice.\nDo you "
                                                   "want to process it as a CASH sale ?\n\n"),
                                           {salesTr("&Yes"), salesTr("&No")}, 0, 1);
        if (answer != 0)
            return true;
        utility->setAccount(0);
        m_form->NameComboBox->clear();
        m_form->NameComboBox->setEditText(QStringLiteral("CASH"));
        utility->logAction(salesTr("Process Invoice"), salesTr("Fallback to Cash acc"), QString(), '0');
    }
    // What an earlier action of this till left unfinished is finished
    // first (a bill stuck claimed is open again, docket lines that never
    // went out are offered again); the claims made from here on are this
    // action's own.
    if (!ClaimRecovery::finishOwn())
        return false;
    // The press's work; it ends before the boxes that tell what became of
    // the save and before the next customer's prompt, under which the
    // upkeep finishes what is left (a bill to post, dockets to send).
    std::optional<TillClaims::Action> action(std::in_place);
    // Leftover unsure saves are settled, and a stored cash sale taken back, before the new save,
    // so the screen's lines are not stored twice.
    if (!settleUnsureSave() || !takeBackSavedSale())
        return false;
    const bool cash = cashSale();
    OrderSaver::Order order = currentOrder();
    // A table's order joins its open invoice; a cash sale claims its own.
    order.joinsOpenInvoice = !cash;
    order.claimsCashSale = cash;
    if (!cash)
        ClaimRecovery::recoverOrders(); // the table's bill or order a stopped till held is open again
    // Any failure reported since the press began ends it here.
    if (SqlStatement::reportedFailures() != saidBefore)
        return false;

    // A table's order sends its lines to the kitchen and bar after its
    // save: should the database fail in between (or the save's answer be
    // lost), this till sends them by itself once it answers, and says so.
    const bool sendsDockets = !cash && sendsDocketsIn(utility->documentMode);
    const LostWriteNote note(sendsDockets ? kitchenNote() : QString());
    int invoice = 0;
    bool usedKept = false;
    QString refusal;
    // Each save gets a fresh key, under which CommitMark later tells whether it committed.
    order.actionKey = CommitMark::newKey();
    OrderSaver::Result saved = OrderSaver::Failed;
    {
        // The unsure scope covers only the save; unsure.said() tells whether its box promised a
        // report, and only table saves keep that promise.
        const PressOutcome::Unsure unsure(unsureSaveText(cash));
        saved = OrderSaver::save(order, &invoice, &usedKept, &refusal);
        if (saved == OrderSaver::Failed) {
            // Maybe committed with its answer lost: settled by its key, and
            // told once learnt when the box promised it.
            keepUnsureSave(order, cash, unsure.said() && !cash);
            return false;
        }
    }
    // The key is settled as committed only for a real save.
    CommitMark::settled(order.actionKey, saved == OrderSaver::Saved);
    if (saved == OrderSaver::Saved && sendsDocketsIn(utility->documentMode))
        PressOutcome::done(cash ? salesTr("The sale was saved; its lines stay on the screen, and Print Bill "
                                          "bills it once.")
                                : salesTr("The order was saved."));
    // Any result but Saved ends the press's action before the boxes below.
    if (saved != OrderSaver::Saved)
        action.reset();
    switch (saved) {
    case OrderSaver::Failed:
        return false;
    case OrderSaver::LevelRefused:
        MessageBox::warning(m_form, salesTr("Brovanel - Sales"), refusal);
        return false;
    case OrderSaver::CopyTakenOver:
        // Nothing written or printed: the table's order as it is now, or a
        // cash sale's lines where they are.
        copyTakenOver();
        pendingTotal();
        return false;
    case OrderSaver::NothingToSave:
        // Nothing to save releases the held copy and returns true.
        m_window->holdsEditCopy = false;
        MessageBox::warning(m_form, salesTr("Process"), salesTr("There are no Items to process"));
        return true;
    case OrderSaver::Saved:
        break;
    }
    m_window->holdsEditCopy = false;
    if (usedKept) {
        m_window->keptInvoiceNumber = -1;
        m_window->keptPosting = PostedBill();
    }

    // Owed until its dockets are sent (InvoicePosting::sendDockets).
    if (sendsDockets)
        UnsureDockets::noteUnsent(invoice);
    // When an unprinted sale is a cash sale, it is taken apart again below so its lines stay on
    // the screen for editing.
    const bool printed = utility->printInvoice(invoice, false);
    if (!printed && cash) {
        // Exactly the invoice saved just now back onto the screen: the cash
        // account's other open invoices are other tills' orders. Should that
        // fail, the lines stay where they are, and so does the saved sale
        // until the next save takes it apart.
        int open = 0;
        // The take-apart runs under a fresh key and the sale-back kind; when it fails, it is kept
        // as unsure sale-back work.
        const QString key = CommitMark::newKey();
        const auto lines = InvoiceRecords::takeApart(utility->account(), &open, invoice, key, kSaleBack);
        if (!lines) {
            keepSaleTakenBack(key, invoice, cashSaleNow());
            return false;
        }
        // Settled as done only when an invoice was taken apart.
        CommitMark::settled(key, open != 0);
        // When nothing was taken apart while the bill is still claimed, the sale is kept as a
        // stored sale for later.
        if (open == 0 && stuckSale(invoice)) {
            keepSavedSale(invoice, cashSaleNow());
            return false;
        }
        // The sale gone from the database meanwhile (removed by a till that
        // took over from this one while it stood still): its lines are
        // nowhere but on the screen, and stay there to be saved anew.
        if (open == 0 && InvoiceRecords::exists(invoice) == std::optional<bool>(false))
            return false;
        // The screen is rebuilt from the taken-apart lines, which become the held copy.
        resetOrderEntry();
        m_form->VendListView->clear();
        pendingTotal();
        if (open != 0)
            showTakenApart(*lines, open, utility->account());
        return true;
    }
    // After a table's save, or a printed bill, the action ends and the screen is cleared.
    action.reset();
    resetOrderEntry();
    m_form->VendListView->clear();
    if (printed) {
        // A printed bill clears every tender field; a client name containing TABLE moves on to the
        // next customer, any other shows the account's receipt.
        for (QLineEdit* field : {m_form->CashAmountEdit, m_form->CardAmountEdit, m_form->ChequeAmountEdit,
                                 m_form->CouponAmountEdit, m_form->EFTAmountEdit})
            field->clear();
        if (m_form->NameComboBox->currentText().contains(QLatin1String("TABLE"))) {
            m_form->comboBox5->setCurrentIndex(0);
            m_window->showDocumentHistory();
            m_window->nextCustomer();
        } else {
            m_window->showReceiptFor(utility->account());
        }
        return true;
    }
    return true;
}

void OrderDesk::keepDocketMarks(const QList<OrderLine>& stored)
{
    // The candidates are the screen's lines; each matched line is removed from them, so a stored
    // line marks at most one screen line and no screen line is marked twice.
    QList<QTreeWidgetItem*> onScreen;
    for (int row = 0; row < m_form->VendListView->topLevelItemCount(); ++row)
        onScreen << m_form->VendListView->topLevelItem(row);
    // A server keeps a line's day without its time.
    const auto same = [](const OrderLine& line, const QTreeWidgetItem* item) {
        return line.text(OrderLine::MyDate).left(10) == item->text(OrderLine::MyDate).left(10) &&
               line.text(OrderLine::Code) == item->text(OrderLine::Code) &&
               line.text(OrderLine::Description)
                       .compare(item->text(OrderLine::Description), Qt::CaseInsensitive) == 0;
    };
    for (const OrderLine& line : stored) {
        const auto match = std::find_if(onScreen.begin(), onScreen.end(),
                                        [&](const QTreeWidgetItem* item) { return same(line, item); });
        if (match == onScreen.end())
            continue;
        (*match)->setText(OrderLine::Printed, line.text(OrderLine::Printed));
        onScreen.erase(match);
    }
}

bool OrderDesk::stuckSale(int invoice)
{
    // A failed look counts as stuck, the same as a bill claim still held.
    const auto held = TillClaims::held(QString::fromLatin1(TillClaims::bill), invoice, {0});
    return !held || !held->isEmpty();
}

void OrderDesk::keepUnsureSave(const OrderSaver::Order& order, bool cash, bool tell)
{
    UnsureActions::Entry entry;
    // Table saves and cash sales get their own kind; the lines are kept as column texts so
    // settleLearnt can find them on the screen later.
    entry.kind = cash ? kCashSale : kOrderSave;
    entry.key = order.actionKey;
    entry.tell = tell;
    for (const OrderLine& line : order.lines)
        entry.lines << textsOf(line);
    // The detail keeps the account, the document mode and m_billing, which settleLearnt and
    // tellLearnt read once the outcome is learnt.
    entry.detail = UnsureSave{order.keptNumber > 0, order.account, utility->documentMode, true, m_billing};
    UnsureActions::keep(entry);
}

QString OrderDesk::unsureSaveText(bool cash)
{
    // A cash sale's lines stay on the screen whatever became of its save:
    // its next save or the screen's clearing settles it, and bills it once.
    if (cash)
        return salesTr("This till cannot tell yet whether the sale was saved. Its lines stay on the screen: "
                       "Print Bill bills them once, whatever became of the save.");
    return salesTr(
        "This till cannot tell yet whether the order was saved: it asks the database once the server "
        "answers, and then tells you. Its lines stay on the screen meanwhile: leave them there.");
}

QString OrderDesk::namesOf(const UnsureActions::Entry& entry)
{
    QStringList names;
    // Each line as quantity then description, joined with commas: "2 Soup, 1 Tea".
    for (const QStringList& line : entry.lines)
        names << QStringLiteral("%1 %2").arg(line.value(OrderLine::Quantity),
                                             line.value(OrderLine::Description));
    return names.join(QLatin1String(", "));
}

void OrderDesk::tellLearnt(const UnsureActions::Entry& entry)
{
    // Only entries that promised a report and whose outcome is known are told.
    if (!entry.tell || !entry.stood)
        return;
    const UnsureSave detail = std::any_cast<UnsureSave>(entry.detail);
    const QString names = namesOf(entry);
    QString text;
    // A saved order's text depends on whether its lines were on the screen; it adds the kitchen
    // sentence when its mode sends dockets, and a billing hint when a bill was to follow.
    if (*entry.stood) {
        const bool kitchen = sendsDocketsIn(detail.mode);
        text =
            detail.onScreen
                ? salesTr("The order of %1 was saved before the connection to the database went: "
                          "its lines have left the screen.")
                      .arg(names)
                : salesTr("The order of %1 was saved before the connection to the database went.").arg(names);
        if (kitchen)
            text += QLatin1Char(' ') + salesTr("This till sends it to the kitchen and bar.");
        if (detail.billFollows)
            text += QLatin1Char(' ') + salesTr("Its bill was not printed: bill it with Print Bill.");
    } else {
        // An order that was not saved either stays on the screen for the next save, or is gone and
        // must be rung up again.
        text = detail.onScreen
                   ? salesTr("The order of %1 was not saved: its lines are still on the screen, and "
                             "the next Order or Print Bill saves them.")
                         .arg(names)
                   : salesTr("The order of %1 was not saved, and its lines were cleared from the "
                             "screen: ring them up again if they are still wanted.")
                         .arg(names);
    }
    MessageBox::information(m_form, salesTr("Brovanel - Sales"), text);
}

OrderDesk::UnsureSave OrderDesk::cashSaleNow()
{
    // The detail of a stored cash sale as this till holds it now: the cash account and the current
    // document mode.
    return UnsureSave{false, utility->cashAccount(), utility->documentMode, true};
}

void OrderDesk::keepSavedSale(int invoice, const UnsureSave& detail)
{
    UnsureActions::Entry entry;
    entry.kind = kCashSale;
    entry.key = CommitMark::newKey();
    // Known as stored from the start, so takeBackSavedSale finds it as a saved sale and takes it
    // apart on the next save.
    entry.marked = false;
    entry.stood = true;
    entry.item = invoice;
    entry.detail = detail;
    UnsureActions::keep(entry);
}

void OrderDesk::keepSaleTakenBack(const QString& key, int invoice, const UnsureSave& detail)
{
    UnsureActions::Entry entry;
    entry.kind = kSaleBack;
    // Kept without an outcome; its key lets the next press learn whether the take-apart committed.
    entry.key = key;
    entry.item = invoice;
    entry.detail = detail;
    UnsureActions::keep(entry);
}

bool OrderDesk::finishUnsureSave(const UnsureActions::Entry& entry)
{
    // An outcome not learnt yet leaves the entry for a later try.
    if (!entry.stood)
        return false; // not known yet
    const bool settled = settleLearnt(entry);
    // Told once, after the screen shows what became of it. A save press
    // learning it (its own look, or the loop's at its start) saves what did
    // not stand itself, and bills after it: only lines that leave the
    // screen are told of.
    UnsureActions::Entry told = entry;
    // During a save press only a save that stood is told, and without the billing hint, since the
    // press bills by itself.
    if (m_savePress) {
        told.tell = told.tell && *told.stood;
        UnsureSave detail = std::any_cast<UnsureSave>(told.detail);
        detail.billFollows = false;
        told.detail = detail;
    }
    if (entry.tell) {
        // The stored entry's tell flag is cleared first, so the report is given once.
        if (std::optional<UnsureActions::Entry> kept = UnsureActions::findKey(entry.key)) {
            kept->tell = false;
            UnsureActions::keep(*kept);
        }
        tellLearnt(told);
    }
    // True means the entry is settled and may be forgotten.
    return settled;
}

bool OrderDesk::settleLearnt(const UnsureActions::Entry& entry)
{
    UnsureSave detail = std::any_cast<UnsureSave>(entry.detail);
    if (entry.kind == kSaleBack) {
        // Taken apart, its copy holding it: for the next save. Not taken
        // apart: still stored, a saved sale as before.
        if (*entry.stood)
            return false;
        keepSavedSale(entry.item, detail);
        return true;
    }
    // A save that did not stand wrote nothing, so there is nothing to settle.
    if (!*entry.stood)
        return true; // nothing was written: the next save saves the screen's lines
    // Saved, its dockets never sent: this till sends them (ClaimRecovery).
    if (entry.kind == kOrderSave && sendsDocketsIn(detail.mode))
        UnsureDockets::noteUnsent(entry.item);
    // The save ended the edit of the order on the screen: its copy is gone.
    if (detail.endedEdit && detail.onScreen) {
        // The edit copy ended with the save, so the screen no longer holds it.
        m_window->keptInvoiceNumber = -1;
        m_window->keptPosting = PostedBill();
        m_window->holdsEditCopy = false;
    }
    if (entry.kind == kCashSale) {
        // Stored, neither billed nor taken back, its lines on the screen:
        // kept until the next save takes it apart or the screen's clearing
        // bills it.
        if (detail.endedEdit) {
            UnsureActions::Entry saved = entry;
            detail.endedEdit = false;
            saved.detail = detail;
            UnsureActions::keep(saved);
        }
        return false;
    }
    // A table save whose lines already left the screen is settled; otherwise its exact lines
    // leave, one screen line per saved line, and the total is refreshed.
    if (!detail.onScreen)
        return true;
    // Its lines are saved: they leave the screen, lines added since stay.
    QTreeWidget* list = m_form->VendListView;
    for (const QStringList& saved : entry.lines) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (textsOf(OrderLine::fromItem(list->topLevelItem(row))) == saved) {
                delete list->takeTopLevelItem(row);
                break;
            }
        }
    }
    pendingTotal();
    return true;
}

bool OrderDesk::settleUnsureSave()
{
    for (const QString& kind : {kOrderSave, kCashSale}) {
        // Each of the two save kinds is learnt in turn; a failed learn, or an answer the database
        // no longer keeps, stops the press.
        std::optional<UnsureActions::Entry> unsure = UnsureActions::find(kind);
        // One the loop learnt has been settled as far as it goes.
        if (!unsure || unsure->stood)
            continue;
        if (!UnsureActions::learn(&*unsure))
            return false;
        if (unsure->untold) {
            tellUntold(*unsure);
            return false;
        }
        // Only settled entries are forgotten; the rest stay for the loop.
        if (finishUnsureSave(*unsure))
            UnsureActions::forget(unsure->key);
    }
    return true;
}

void OrderDesk::tellUntold(const UnsureActions::Entry& entry, bool linesLeave)
{
    // The entry is forgotten before telling, since its outcome can no longer be learnt.
    UnsureActions::forget(entry.key);
    // Lines are said to stay only when they are not leaving and the save had them on the screen.
    const bool linesStay = !linesLeave && std::any_cast<UnsureSave>(entry.detail).onScreen;
    const QString why = salesTr("it could not ask the database for so long that the database no longer "
                                "keeps the answer.");
    QString text;
    if (entry.kind == kSaleBack) {
        text = salesTr("This till cannot tell whether cash sale # %1 was taken back onto the screen: %2\n"
                       "Check cash sale # %1 in Change Invoice.")
                   .arg(QString::number(entry.item), why);
        if (linesStay)
            text += QLatin1Char(' ') + salesTr("The lines on the screen are its lines: check it before you "
                                               "save them again.");
    } else {
        text = salesTr("This till cannot tell whether the order of %1 was saved: %2\n"
                       "Check the open orders in Change Invoice.")
                   .arg(namesOf(entry), why);
        if (linesStay)
            text += QLatin1Char(' ') + salesTr("Its lines stay on the screen and were not saved now: press "
                                               "again to save them, or clear them.");
    }
    MessageBox::warning(m_form, salesTr("Brovanel - Sales"), text);
}

bool OrderDesk::takeBackSavedSale()
{
    // Unsure sale-back work is finished first; then a stored cash sale known to be saved is taken
    // apart under a fresh key.
    if (!takeBackFromCopy())
        return false;
    const std::optional<UnsureActions::Entry> saved = UnsureActions::find(kCashSale);
    if (!saved || saved->stood != std::optional<bool>(true))
        return true;
    const int sale = saved->item;
    const UnsureSave detail = std::any_cast<UnsureSave>(saved->detail);
    const QString key = CommitMark::newKey();
    int open = 0;
    const auto stored = InvoiceRecords::takeApart(detail.account, &open, sale, key, kSaleBack);
    // The saved-sale entry is forgotten once the take-apart has run; a failure replaces it with
    // sale-back work for the next press.
    UnsureActions::forget(saved->key);
    if (!stored) {
        keepSaleTakenBack(key, sale, detail);
        return false;
    }
    CommitMark::settled(key, open != 0);
    // The screen already shows the sale's lines, so only the copy is noted and the docket marks
    // are copied onto them.
    if (open != 0) {
        noteCopy(open, detail.account);
        keepDocketMarks(*stored);
        return true;
    }
    // Billed by a till that found this one stopped (it found the bill
    // recorded as printed): the screen's lines are that bill's. Else gone
    // meanwhile (removed by such a till before any of it was sent): the
    // screen's lines are saved anew.
    const std::optional<bool> billed = billedElsewhere(sale, detail.account);
    if (!billed)
        return false;
    if (*billed) {
        dropSaleBilledElsewhere(sale);
        return false;
    }
    return true;
}

std::optional<bool> OrderDesk::billedElsewhere(int sale, int account) const
{
    // Code and quantity of each screen line, given to closedWithLines to tell whether the sale was
    // closed with those lines.
    QList<QPair<QString, double>> lines;
    for (int row = 0; row < m_form->VendListView->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* line = m_form->VendListView->topLevelItem(row);
        lines << qMakePair(line->text(OrderLine::Code), number(line->text(OrderLine::Quantity)));
    }
    return InvoiceRecords::closedWithLines(sale, account, lines);
}

void OrderDesk::dropSaleBilledElsewhere(int sale)
{
    // The screen's lines are that bill's, so they go without being saved.
    resetOrderEntry();
    m_form->VendListView->clear();
    pendingTotal();
    MessageBox::warning(m_form, salesTr("Brovanel - Sales"),
                        salesTr("Cash sale # %1 was billed at another till while this till could not reach "
                                "the database, and its lines leave the screen.\nIts bill may not have been "
                                "printed: reprint it from the documents list if the customer has none.")
                            .arg(sale));
}

bool OrderDesk::takeBackFromCopy()
{
    // With no sale-back entry there is nothing to take back.
    std::optional<UnsureActions::Entry> back = UnsureActions::find(kSaleBack);
    if (!back)
        return true;
    if (!UnsureActions::learn(&*back))
        return false;
    if (back->untold) {
        tellUntold(*back);
        return false;
    }
    UnsureActions::forget(back->key);
    const UnsureSave detail = std::any_cast<UnsureSave>(back->detail);
    // A take-apart that did not commit leaves the sale stored; it becomes a saved sale for the
    // step after this one.
    if (!*back->stood) {
        // Still stored: taken apart by the next step.
        keepSavedSale(back->item, detail);
        return true;
    }
    // Taken apart, the answer lost with the connection: its copy holds its
    // lines as stored, their docket marks among them, under the token the
    // till ran under then (it may have started afresh since: asked first).
    if (!TillPresence::current().ensure()) {
        UnsureActions::keep(*back);
        return false;
    }
    // A copy made under an earlier token is adopted for the current one; 0 means another till put
    // the sale back meanwhile.
    if (back->till != TillPresence::current().token()) {
        const std::optional<int> moved = EditCopy::adopt(back->item, back->till);
        if (!moved) {
            UnsureActions::keep(*back);
            return false;
        }
        if (*moved == 0) {
            // Put back meanwhile by a till that found this one stopped:
            // open again, or gone when nothing of it was sent.
            keepSavedSale(back->item, detail);
            return true;
        }
    }
    // A copy that does not read back whole leaves the screen's lines to be
    // saved anew.
    const std::optional<EditCopy::Copy> copy = EditCopy::ofThisTill(back->item);
    if (!copy)
        return true;
    QList<OrderLine> lines; // newest first, as the window takes them
    // Copy lines a, b, c are prepended into c, b, a, and showTakenApart's inserts at the top put
    // them back as a, b, c.
    for (const QStringList& kept : copy->lines)
        lines.prepend(InvoiceRecords::lineFromStored(kept));
    // The screen's lines are replaced by the copy's, which carry the docket marks.
    m_form->VendListView->clear();
    showTakenApart(lines, back->item, detail.account);
    return true;
}

bool OrderDesk::settleBeforeClear()
{
    // A table's save the screen lets go of: saved or not, its lines are no
    // longer the screen's to take off.
    if (std::optional<UnsureActions::Entry> order = UnsureActions::find(kOrderSave)) {
        // A table save still unsure is kept with onScreen cleared, so settling it later leaves the
        // screen alone.
        UnsureSave detail = std::any_cast<UnsureSave>(order->detail);
        detail.onScreen = false;
        order->detail = detail;
        UnsureActions::keep(*order);
    }
    // The sale-back entry goes first: one that was not taken apart becomes a saved sale, which the
    // cash-sale pass that follows in the same call then finds.
    for (const QString& kind : {kSaleBack, kCashSale}) {
        std::optional<UnsureActions::Entry> sale = UnsureActions::find(kind);
        if (!sale)
            continue;
        QSqlQuery failure;
        // Without an answer from the database the clear is refused, and the lines stay.
        if (!UnsureActions::learn(&*sale, &failure)) {
            MessageBox::warning(
                m_form, salesTr("Brovanel - Sales"),
                salesTr("The database does not answer, so this till cannot tell whether the cash "
                        "sale on the screen was saved.\nIts lines stay on the screen: clear them "
                        "again, or bill them, once the database answers."));
            return false;
        }
        if (sale->untold) {
            tellUntold(*sale, true); // the lines leave the screen, as asked
            continue;
        }
        if (kind == kSaleBack) {
            UnsureActions::forget(sale->key);
            const UnsureSave detail = std::any_cast<UnsureSave>(sale->detail);
            if (!*sale->stood) {
                keepSavedSale(sale->item, detail); // still stored: billed next
                continue;
            }
            // On the screen and in its copy, as after an order (F7) whose
            // bill never came: it goes with the lines, as they do.
            if (!EditCopy::drop(sale->item, sale->till)) {
                UnsureActions::keep(*sale);
                return false;
            }
            continue;
        }
        if (!*sale->stood) {
            // Nothing of it is stored: its lines leave the screen as asked.
            UnsureActions::forget(sale->key);
            continue;
        }
        // A sale that stood is billed before the screen clears; a failure refuses the clear.
        if (!billSavedSale(*sale))
            return false;
    }
    return true;
}

bool OrderDesk::billSavedSale(const UnsureActions::Entry& sale)
{
    // A bill of it left claimed here is posted as printed, or open again.
    if (!ClaimRecovery::finishOwn())
        return false;
    const auto status =
        SqlStatement::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {sale.item});
    if (!status)
        return false;
    // An invalid status reads as empty.
    const QString state = status->isValid() ? status->toString() : QString();
    // Closed while its bill is still claimed here means the database is failing, so the clear
    // waits.
    if (state == QLatin1String("C") && stuckSale(sale.item))
        return false; // its bill is still claimed here: the database fails
    // Only status P is still to bill; anything else is done or gone, and the entry is forgotten.
    if (state != QLatin1String("P")) {
        // Billed already, or removed by a till that found this one stopped
        // before any of it was sent.
        UnsureActions::forget(sale.key);
        return true;
    }
    // Billed as F8 bills it, in the mode it was saved in (an order, F7,
    // is billed).
    const UnsureSave detail = std::any_cast<UnsureSave>(sale.detail);
    const int mode = utility->documentMode;
    const int account = utility->account();
    // The mode and account the sale was saved under are set for printing, with mode 3 printing as
    // 0, and both are restored afterwards.
    utility->documentMode = detail.mode == 3 ? 0 : detail.mode;
    utility->setAccount(detail.account);
    const bool printed = utility->printInvoice(sale.item, false);
    utility->documentMode = mode;
    utility->setAccount(account);
    // A bill that was not printed is kept as this till's own cash sale; only if that fails is the
    // clear refused.
    if (!printed && !ClaimRecovery::keepOwnCashSale(sale.item))
        return false;
    UnsureActions::forget(sale.key);
    return true;
}

void OrderDesk::turnLinesOver(bool toPositive)
{
    QTreeWidget* list = m_form->VendListView;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const double quantity = number(item->text(OrderLine::Quantity));
        // Only lines of the wrong sign are flipped: towards positive, quantity "-2" with price
        // -10.00 becomes 2.000 and 10.00, and the cost flips with them. Zero lines are left alone.
        if ((toPositive && quantity < 0) || (!toPositive && quantity > 0)) {
            item->setText(OrderLine::Quantity, utility->formatNumber(-quantity, 3));
            item->setText(OrderLine::Price, money(-number(item->text(OrderLine::Price))));
            item->setText(OrderLine::Cost, money(-number(item->text(OrderLine::Cost))));
        }
    }
}

bool OrderDesk::placeOrder(bool clearAfter)
{
    // Without a waiter the order is refused with a box, and the cursor goes to the waiter field.
    if (utility->waiter().isEmpty()) {
        MessageBox::critical(m_form, salesTr("Brovanel - Order"),
                             salesTr("You have not selected a waiter for this order"));
        m_form->WaiterEdit->setFocus();
        return true; // nothing failed: F8 bills what the table has saved
    }
    // The press's first look (whose account this is) failing was said:
    // nothing of the press is done after that box.
    const quint64 saidBefore = SqlStatement::reportedFailures();
    const bool cash = cashSale();
    if (SqlStatement::reportedFailures() != saidBefore)
        return false;
    // The next customer follows a table's order: a failure it meets comes
    // after the order's save too.
    const LostWriteNote note(cash ? QString() : kitchenNote());
    const PressOutcome press;
    // Lines are made positive before the order save, and order mode covers only that save.
    turnLinesOver(true);
    utility->setOrderMode(true);
    const bool saved = saveOrder();
    utility->setOrderMode(false);
    // After a failed save the lines stay on the screen for another try.
    if (clearAfter && saved)
        m_window->nextCustomer();
    return saved;
}

void OrderDesk::orderInvoice()
{
    // Only a client name containing TABLE moves on to the next customer after the order.
    placeOrder(m_form->NameComboBox->currentText().contains(QLatin1String("TABLE")));
}

void OrderDesk::processInvoice()
{
    // A waiter is needed only when there are lines to order.
    if (utility->waiter().isEmpty() && m_form->VendListView->topLevelItemCount() > 0) {
        MessageBox::critical(m_form, salesTr("Brovanel - Print Bill"),
                             salesTr("You have not selected a waiter for this order"));
        m_form->WaiterEdit->setFocus();
        return;
    }
    // The bill follows only an order that was saved: a failed save was
    // said, and its lines wait on the screen for another try; an edited
    // order another till put back meanwhile is not billed unseen.
    m_editTakenOver = false;
    // Nor does it follow an order step that met a failure of the database:
    // its box says so, and the next Print Bill bills the saved order.
    const PressOutcome press;
    const quint64 saidBefore = SqlStatement::reportedFailures();
    {
        const LostWriteNote note(salesTr("Its bill was not printed: Print Bill prints it once the database "
                                         "answers."));
        // m_billing marks the order step as one a bill follows, so an unsure save records that its
        // bill was not printed.
        m_billing = true;
        const bool placed = placeOrder(false);
        m_billing = false;
        if (!placed || m_editTakenOver)
            return;
        // A failure reported during the order step, even one a transaction held back, stops the
        // bill.
        if (SqlStatement::reportedFailures() != saidBefore) {
            SqlStatement::tellHeld(QSqlDatabase::database()); // a failure a transaction kept back: said now
            return;
        }
    }
    // After the order step, the second save runs outside quote mode and does the billing.
    utility->setQuoteMode(false);
    saveOrder();
}

void OrderDesk::refundInvoice()
{
    // Refunds turn every positive line negative and save under refund mode.
    turnLinesOver(false);
    utility->setRefundMode(true);
    saveOrder();
    utility->setRefundMode(false);
}

void OrderDesk::quoteInvoice()
{
    // Quotes turn every line positive and save under quote mode.
    turnLinesOver(true);
    utility->setQuoteMode(true);
    const bool saved = saveOrder();
    utility->setQuoteMode(false);
    // A cash quote whose save is unsettled keeps its lines for the next try.
    if (saved || (!UnsureActions::find(kCashSale) && !UnsureActions::find(kSaleBack)))
        resetOrderEntry();
}

void OrderDesk::previewInvoice()
{
    // A failed lookup shows nothing; no open order gets a box of its own.
    const auto open = openOrder();
    if (!open)
        return;
    if (*open == 0) {
        MessageBox::warning(m_form, salesTr("Preview"), salesTr("There is no order to preview"));
        return;
    }
    utility->setQuoteMode(false);
    utility->previewBill(*open);
    utility->logAction(salesTr("Preview Bill"), salesTr("Inv # %1").arg(*open), QString(), '0');
}
