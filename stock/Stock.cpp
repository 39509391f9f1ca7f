/*
 * Drives the receive-stock dialog on top of the widgets StockGui builds. A look-up in the item
 * field goes through itemSelected and searchItems to ReceivingLookup and fills the entry with the
 * item's unit, quantity on order, prices and supplier. addItem checks the entry and turns it into
 * a list line, storing the parsed figures with it as item data. removeItem moves a line back into
 * the entry, and ok gathers every line into one StockReceipt, booked with or without prices.
 * itemValidated, m_itemFound and itemCodes carry a look-up's result to addItem, and the static
 * exactMatchPending carries it from one look-up to the next.
 */
#include "stock/Stock.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Rights.h"
#include "core/db/StockLevel.h"
#include "core/widgets/ColourListItem.h"
#include "stock/ReceivingLookup.h"
#include "stock/StockReceipt.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>

#include <cmath>

namespace {

// Limits on typed text: longer notes are refused in ok, and a longer supplier name is refused in
// addItem.
constexpr int NotesWidth = 255;
constexpr int SupplierWidth = 255;

// A quantity as people read it: no trailing zeros ("10", "2.5").
QString quantityText(double value)
{
    // Format 'g' with 12 significant digits, so 2.50 shows as 2.5 and 1.0/3 shows as
    // 0.333333333333.
    return utility->locale.toString(value, 'g', 12);
}

} // namespace

// Starts false. searchItems writes it, and itemSelected reads it and clears it.
bool Stock::exactMatchPending = false;

Stock::Stock(bool adjustPrices, bool viewPrices, QWidget* parent, const char* name)
    : StockGui(parent, name, false)
{
    // Process is green and Cancel is red.
    pushButton1->setPalette(utility->paleGreenPalette);
    pushButton2->setPalette(utility->redPalette);
    // The rights are applied before fitToScreen, so the entry frame's minimum width there leaves
    // out the fields the rights hide.
    applyPriceRights(adjustPrices, viewPrices);
    fitToScreen();

    const std::optional<QStringList> suppliers = ReceivingLookup::suppliers();
    // A failing supplier statement stops here, leaving the supplier list empty and the quantity
    // field blank.
    if (!suppliers)
        return;
    SupplierComboBox->addItems(*suppliers);
    QuantityEdit->setText(QStringLiteral("1"));
    // The item field starts empty, so the first Return searches.
    ItemComboBox->clear();
    connect(ItemComboBox->lineEdit(), &QLineEdit::returnPressed, this, &Stock::itemReturnPressed);
}

Stock::~Stock() = default;

// On a screen of 800x600 the dialog takes nearly its width, so the list
// beside the entry shows what a line is: its quantity, unit, item and
// supplier, the rest a scroll away.
void Stock::fitToScreen()
{
    const QFontMetrics fieldMetrics = QuantityEdit->fontMetrics();
    // Room for the widest figure expected: the advance of "99,999.99" plus 12 pixels of padding,
    // shared by all four number fields.
    const int figure = fieldMetrics.horizontalAdvance(QStringLiteral("99,999.99")) + 12;
    for (QWidget* field : {static_cast<QWidget*>(QuantityEdit), static_cast<QWidget*>(costEdit),
                           static_cast<QWidget*>(markUpEdit), static_cast<QWidget*>(priceEdit)})
        field->setMinimumWidth(figure);
    codeLabel->setMinimumWidth(fieldMetrics.horizontalAdvance(QStringLiteral("ABC123456789")) + 8);
    // At least 790 by 360, or larger if the layouts need it.
    resize(QSize(790, 360).expandedTo(minimumSizeHint()));
    const int entry = frame3->minimumSizeHint().width();
    // The entry keeps its minimum width and the list takes the rest. Stretch factor 1 gives any
    // later widening to the list.
    splitter3->setSizes({entry, width() - entry});
    splitter3->setStretchFactor(1, 1);
    const QFontMetrics metrics = listView1->fontMetrics();
    const struct
    {
        Column column;
        const char* widest;
    } widths[] = {{QuantityColumn, "-9,999.99"},
                  {UnitColumn, "DOZEN"},
                  {ItemColumn, "FULL CREAM MILK 1L"},
                  {SupplierColumn, "FRESH FARMS"}};
    // Each of these columns is as wide as its sample text plus 12 pixels. The other columns keep
    // their default width.
    for (const auto& w : widths)
        listView1->setColumnWidth(w.column, metrics.horizontalAdvance(QLatin1String(w.widest)) + 12);
}

// With the right to adjust prices they show, may be changed and are stored
// with the stock by default; with the right to view them only the cost and
// the price show, and nobody else sees them.
void Stock::applyPriceRights(bool adjustPrices, bool viewPrices)
{
    // checkBox2 is the "Adjust prices if required" box. It is checked only when adjusting is
    // allowed, and ok passes its state to the booking.
    checkBox2->setEnabled(adjustPrices);
    checkBox2->setChecked(adjustPrices);
    checkBox2->setVisible(adjustPrices);
    for (QLineEdit* edit : {costEdit, markUpEdit, priceEdit})
        edit->setReadOnly(!adjustPrices);
    // With the adjust right, all three fields show and are editable. With only the view right,
    // cost and price show read-only and the markup is hidden. With neither right, all three are
    // hidden.
    const bool costAndPrice = adjustPrices || viewPrices;
    for (QWidget* widget : {static_cast<QWidget*>(textLabel1_3), static_cast<QWidget*>(costEdit),
                            static_cast<QWidget*>(textLabel3_2), static_cast<QWidget*>(priceEdit)})
        widget->setVisible(costAndPrice);
    textLabel2_2->setVisible(adjustPrices);
    markUpEdit->setVisible(adjustPrices);
}

void Stock::itemReturnPressed() {}

void Stock::itemSelected(const QString&)
{
    // The entries are upper-cased descriptions, so the typed text is upper-cased before the two
    // are compared.
    const QString typed = ItemComboBox->currentText().toUpper();
    const QString entry = ItemComboBox->count() > 0
                              ? ItemComboBox->itemText(ItemComboBox->currentIndex()).toUpper()
                              : QString();
    bool toQuantity = false;
    // The texts are equal when the text is the current entry's, as after picking from the list or
    // pressing Return again on a found item. Then there is no search, and a pending whole match
    // sends focus to the quantity. Any other text is searched: typing the code "ABC1" lists its
    // item and, being a whole match, sets the flag for the next Return.
    if (typed == entry) {
        toQuantity = exactMatchPending;
        exactMatchPending = false;
    } else if (!searchItems(typed)) {
        return;
    }
    // After a search the first match is current. Its code is taken from itemCodes at the same
    // index, and is empty when nothing is listed.
    const int index = ItemComboBox->currentIndex();
    const QString code = index >= 0 ? itemCodes.value(index) : QString();
    const std::optional<std::optional<ReceivingLookup::Details>> details = ReceivingLookup::details(code);
    if (!details)
        return;
    // An item that is not found blanks the figures but is still marked validated; addItem then
    // refuses it through m_itemFound.
    m_itemFound = details->has_value();
    const ReceivingLookup::Details shown = details->value_or(ReceivingLookup::Details());
    unitsLabel->setText(shown.unit);
    QuantityEdit->setText(m_itemFound ? quantityText(shown.onOrder) : QString());
    priceEdit->setText(m_itemFound ? utility->formatNumber(shown.price, 2) : QString());
    // The markup shows to 4 places, and the price and cost to 2.
    markUpEdit->setText(m_itemFound ? utility->formatNumber(shown.markup, 4) : QString());
    costEdit->setText(m_itemFound ? utility->formatNumber(shown.cost, 2) : QString());
    codeLabel->setText(code);
    // The stored supplier is chosen only for a known item; otherwise the supplier field keeps its
    // choice.
    if (m_itemFound)
        chooseSupplier(shown.supplier);
    itemValidated = true;
    if (toQuantity) {
        QuantityEdit->setFocus();
        QuantityEdit->selectAll();
    }
}

// Lists the items the text names, the first one current; false after a
// failed statement.
bool Stock::searchItems(const QString& text)
{
    const std::optional<ReceivingLookup::Matches> found = ReceivingLookup::find(text);
    if (!found)
        return false;
    // Only a search by whole code or description writes the flag; a search by part of a
    // description leaves it as it was.
    if (found->whole)
        exactMatchPending = found->exact;
    // The blocker keeps the combo from emitting change signals while it is cleared and refilled.
    const QSignalBlocker blocker(ItemComboBox);
    ItemComboBox->clear();
    itemCodes.clear();
    for (const ReceivingLookup::Match& match : found->items) {
        ItemComboBox->addItem(match.description);
        itemCodes << match.code;
    }
    // With no matches the edit text is emptied too.
    if (found->items.isEmpty())
        ItemComboBox->setEditText(QString());
    else
        ItemComboBox->setCurrentIndex(0);
    return true;
}

void Stock::chooseSupplier(const QString& supplier)
{
    // The match is exact and case-sensitive. This works because ReceivingLookup upper-cases both
    // the supplier list and the stored supplier. A name not in the list leaves the current choice.
    const int index = SupplierComboBox->findText(supplier, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        SupplierComboBox->setCurrentIndex(index);
}

void Stock::refuse(const QString& caption, const QString& text)
{
    MessageBox::warning(this, caption, text);
}

bool Stock::readFigure(const QString& text, double max, const QString& name, double* value)
{
    bool ok = false;
    *value = utility->toDouble(text, &ok);
    // The accepted range is 0 to max inclusive. Unparsable text such as "abc", or "-1", is
    // refused, with max shown to 2 places.
    if (ok && *value >= 0 && *value <= max)
        return true;
    refuse(tr("Brovanel - Receive Stock"),
           tr("The %1 \"%2\" is not a figure the stock can hold.\nEnter a number from 0 to %3.")
               .arg(name, text, utility->formatNumber(max, 2)));
    return false;
}

std::optional<Stock::Figures> Stock::readFigures()
{
    Figures figures;
    const QString quantity = QuantityEdit->text();
    bool ok = false;
    figures.quantity = utility->toDouble(quantity, &ok);
    const bool adjustment = adjustCheckBox->isChecked();
    // An ordinary receipt needs a positive quantity. A stock level adjustment may be zero or
    // negative, e.g. -5 to take five off. Either kind must then lie within plus or minus
    // MaxQuantity.
    if (!adjustment && (!ok || figures.quantity <= 0)) {
        refuse(tr("Brovanel - Receive Stock"),
               tr("Check your quantity, zero or negative values are not accpted.\n"));
        return std::nullopt;
    }
    if (!ok || std::fabs(figures.quantity) > StockReceipt::MaxQuantity) {
        refuse(tr("Brovanel - Receive Stock"),
               tr("The quantity \"%1\" is not a figure the stock can hold.\nEnter a number from -%2 to %2.")
                   .arg(quantity, utility->formatNumber(StockReceipt::MaxQuantity, 2)));
        return std::nullopt;
    }
    // The fields are checked in this order and checking stops at the first refusal, so only one
    // message shows.
    if (!readFigure(priceEdit->text(), StockReceipt::MaxPrice, tr("price"), &figures.price) ||
        !readFigure(markUpEdit->text(), StockReceipt::MaxMarkup, tr("markup"), &figures.markup) ||
        !readFigure(costEdit->text(), StockReceipt::MaxCost, tr("cost"), &figures.cost))
        return std::nullopt;
    return figures;
}

void Stock::addItem()
{
    if (ItemComboBox->currentText().isEmpty()) {
        refuse(tr("Receive Stock"), tr("No valid items to receieve."));
        return;
    }
    // addLine clears itemValidated, so each line needs its own look-up before it can be added.
    if (!itemValidated) {
        refuse(tr("Brovanel - Receive Stock"),
               tr("You have not validated this item\nYou can not receive unknown stock\n\n"));
        return;
    }
    if (!m_itemFound) {
        refuse(tr("Brovanel - Receive Stock"),
               tr("There is no stock item with the code \"%1\".\nYou can not receive unknown stock")
                   .arg(codeLabel->text()));
        return;
    }
    // The supplier field takes free text, so its length is checked here against the stored width.
    if (SupplierComboBox->currentText().size() > SupplierWidth) {
        refuse(tr("Brovanel - Receive Stock"),
               tr("A supplier's name holds at most %1 characters.").arg(SupplierWidth));
        return;
    }
    const std::optional<Figures> figures = readFigures();
    if (!figures)
        return;
    // The line is built before resetEntry clears the fields it reads.
    addLine(*figures);
    resetEntry();
}

void Stock::addLine(const Figures& figures)
{
    // Cleared first, so the next line needs a fresh look-up.
    itemValidated = false;
    auto* line = new ColourListItem(listView1, listView1->currentItem());
    // The texts are indexed by Column, so this order must match the enum and the header labels.
    const QString texts[] = {QuantityEdit->text(),
                             unitsLabel->text(),
                             ItemComboBox->currentText(),
                             SupplierComboBox->currentText(),
                             adjustCheckBox->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"),
                             priceEdit->text(),
                             markUpEdit->text(),
                             costEdit->text(),
                             codeLabel->text()};
    for (int column = QuantityColumn; column <= CodeColumn; ++column)
        line->setText(column, texts[column]);
    // A stock level adjustment stands out, its column in view or not.
    if (adjustCheckBox->isChecked())
        line->setColour(1);
    // The figures as read, so the booking does not read the texts again.
    line->setData(QuantityColumn, Qt::UserRole, figures.quantity);
    line->setData(PriceColumn, Qt::UserRole, figures.price);
    line->setData(MarkupColumn, Qt::UserRole, figures.markup);
    line->setData(CostColumn, Qt::UserRole, figures.cost);
    listView1->setCurrentItem(line);
    line->setSelected(true);
    listView1->scrollToItem(line);
}

void Stock::resetEntry()
{
    {
        // The blocker keeps the combo's signals quiet while it is emptied.
        const QSignalBlocker blocker(ItemComboBox);
        ItemComboBox->clear();
        ItemComboBox->setEditText(QString());
    }
    // The quantity goes back to 1, as at the start. The supplier choice stays for the next line.
    QuantityEdit->setText(QStringLiteral("1"));
    adjustCheckBox->setChecked(false);
    for (QLineEdit* edit : {priceEdit, markUpEdit, costEdit})
        edit->clear();
    codeLabel->clear();
    ItemComboBox->setFocus();
}

// The line goes back into the entry as it was, to be changed and added
// again.
void Stock::removeItem()
{
    QTreeWidgetItem* line = listView1->currentItem();
    if (!line) {
        refuse(tr("Receive Stock"), tr("The recieved stock list is empty"));
        return;
    }
    {
        const QSignalBlocker blocker(ItemComboBox);
        // The combo gets a single entry, the line's description, and itemCodes holds only the
        // line's code. itemSelected then sees the text as the current entry and looks the code up
        // without a search.
        ItemComboBox->clear();
        ItemComboBox->addItem(line->text(ItemColumn));
        ItemComboBox->setCurrentIndex(0);
    }
    itemCodes = QStringList{line->text(CodeColumn)};
    // itemSelected fills the fields from the stored item, and the lines below then overwrite them
    // with what the line held.
    itemSelected(QString());

    QuantityEdit->setText(line->text(QuantityColumn));
    adjustCheckBox->setChecked(line->text(AdjustmentColumn) == QLatin1String("Y"));
    priceEdit->setText(line->text(PriceColumn));
    markUpEdit->setText(line->text(MarkupColumn));
    costEdit->setText(line->text(CostColumn));
    codeLabel->setText(line->text(CodeColumn));
    chooseSupplier(line->text(SupplierColumn));

    // The line above becomes current, or the new first line when the first line was removed:
    // removing row 3 selects row 2, and removing row 0 selects row 0.
    const int row = listView1->indexOfTopLevelItem(line);
    delete line;
    QTreeWidgetItem* next = listView1->topLevelItem(qMax(0, row - 1));
    if (next) {
        listView1->setCurrentItem(next);
        next->setSelected(true);
        listView1->scrollToItem(next);
    }
}

// Whether the prices of the lines may be stored, asked afresh: a right
// taken away while the dialog is open no longer holds.
bool Stock::mayAdjustPrices()
{
    bool failed = false;
    if (Rights::held(utility->currentUser, Right::StockPriceAdjust, &failed))
        return true;
    // A failing rights statement returns false with no message shown here.
    if (failed)
        return false;
    refuse(tr("Brovanel - Receive Stock"),
           tr("You may not adjust stock prices.\nProcess again to receive the stock at the prices stored."));
    // The dialog drops to the rights now held: the prices checkbox is unchecked and hidden, so
    // pressing Process again books without prices.
    applyPriceRights(false, Rights::held(utility->currentUser, Right::StockPriceView));
    return false;
}

void Stock::ok()
{
    const int count = listView1->topLevelItemCount();
    if (count == 0) {
        refuse(tr("Receive Stock"), tr("The recieved stock list is empty"));
        return;
    }
    const QString notes = textEdit1->toPlainText();
    // Nothing is booked while the notes exceed NotesWidth; the list stays as it is.
    if (notes.size() > NotesWidth) {
        refuse(tr("Brovanel - Receive Stock"),
               tr("The notes hold %1 characters; at most %2 are kept with the stock.")
                   .arg(notes.size())
                   .arg(NotesWidth));
        return;
    }
    const bool adjustPrices = checkBox2->isChecked();
    // The right is asked again only when prices would be stored.
    if (adjustPrices && !mayAdjustPrices())
        return;
    const std::optional<QString> initials = ReceivingLookup::initials(utility->currentUser);
    if (!initials)
        return;
    StockReceipt receipt(*initials, notes);
    // Each line's numbers come from the item data addLine stored, not from the displayed texts.
    for (int row = 0; row < count; ++row) {
        const QTreeWidgetItem* line = listView1->topLevelItem(row);
        StockReceipt::Line booked;
        booked.quantity = line->data(QuantityColumn, Qt::UserRole).toDouble();
        booked.unit = line->text(UnitColumn);
        booked.description = line->text(ItemColumn);
        booked.supplier = line->text(SupplierColumn);
        booked.adjustment = line->text(AdjustmentColumn) == QLatin1String("Y");
        booked.price = line->data(PriceColumn, Qt::UserRole).toDouble();
        booked.markup = line->data(MarkupColumn, Qt::UserRole).toDouble();
        booked.cost = line->data(CostColumn, Qt::UserRole).toDouble();
        booked.code = line->text(CodeColumn);
        receipt.add(booked);
    }
    // The result of book picks the outcome. Only Booked closes the dialog. The two refusals keep
    // the list so it can be corrected and processed again. Failed returns with no further message
    // here.
    switch (receipt.book(adjustPrices)) {
    case StockReceipt::Booked:
        accept();
        return;
    case StockReceipt::UnknownItem:
        refuse(tr("Brovanel - Receive Stock"),
               tr("There is no stock item with the code \"%1\" any more.\nNothing has been received: take "
                  "its line back and process again.")
                   .arg(receipt.unknownCode()));
        return;
    case StockReceipt::LevelRefused: {
        const StockReceipt::RefusedLevel refused = receipt.refusedLevel();
        refuse(
            tr("Brovanel - Receive Stock"),
            tr("Receiving %1 of %2 would leave %3 in stock and %4 on order.\nA stock level holds at most %5 "
               "either way. Nothing has been received.")
                .arg(utility->formatNumber(refused.quantity, 3), refused.description,
                     utility->formatNumber(refused.level, 3), utility->formatNumber(refused.onOrder, 3),
                     utility->formatNumber(StockLevel::MaxLevel, 3)));
        return;
    }
    case StockReceipt::Failed:
        return;
    }
}

void Stock::cancel()
{
    if (listView1->topLevelItemCount() == 0) {
        reject();
        return;
    }
    const int answer =
        MessageBox::ask(this, QMessageBox::Warning, tr("Brovanel - Receive Stock"),
                        tr("You have not processed this stock\nDo you want to abandon recieving stock ?"),
                        {tr("Yes"), tr("No")}, 0, 1);
    // Only answer 0, Yes, abandons; otherwise the dialog stays open with its list.
    if (answer == 0)
        reject();
}
