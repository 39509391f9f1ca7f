/*
 * Runs the supplier manager on top of the SupplierGui form, with SupplierStore doing all reading
 * and writing. loadSuppliers fills the list, and a click or keyboard selection copies a row into
 * the fields through showSupplier. New, Update and Delete each check their input, ask for
 * confirmation, log the action, call the store and reload the whole list. Update and Delete act on
 * the selected row, keyed by its first column, while New and Update take their values from the
 * fields.
 */
#include "stock/Supplier.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

Supplier::Supplier(QWidget* parent, const char* name) : SupplierGui(parent, name, false)
{
    PushButton2->setPalette(utility->redPalette);
    PushButton1->setPalette(utility->greenPalette);
    PushButton3->setPalette(utility->redPalette);
    PushButton4->setPalette(utility->yellowPalette);
    // The six line edits in record order, so index i takes the width of the store's field i;
    // fields and the names in fieldsFit keep the same order.
    QLineEdit* const lines[] = {LineEdit1, LineEdit2, lineEdit5, LineEdit7, LineEdit3, lineEdit6};
    for (int field = 0; field < int(std::size(lines)); ++field)
        lines[field]->setMaxLength(SupplierStore::width(field));
    lineBreakExp = QRegularExpression(QStringLiteral("\\\\[nN]"));
    // Moving through the list with the keys shows each supplier too, so
    // the fields always hold the supplier that Update would change.
    connect(ListView4, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = ListView4->selectedItems();
        if (!selected.isEmpty())
            showSupplier(selected.first());
    });
    loadSuppliers();
}

Supplier::~Supplier() = default;

void Supplier::loadSuppliers()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QList<SupplierStore::Record>> records = SupplierStore::list();
    if (!records)
        return; // the error report has restored the cursor
    {
        // Clearing would change the selection and run showSupplier through the signal, so signals
        // are blocked, but only for the clear.
        const QSignalBlocker blocker(ListView4);
        ListView4->clear();
    }
    QTreeWidgetItem* previous = nullptr;
    for (const SupplierStore::Record& record : *records) {
        // Each row goes after the previous one, though sorting on the first column still orders
        // the view.
        auto* row = new ColourListItem(ListView4, previous);
        row->setMultiLinesEnabled(true);
        // The nine texts fill columns 0 to 8 in this order; showSupplier reads columns 0 to 5 into
        // the line edits and 6 to 8 into the text edits.
        const QString texts[] = {record.company, record.contact, record.email,  record.phone,   record.fax,
                                 record.cell,    record.notes,   record.postal, record.physical};
        for (int column = 0; column < int(std::size(texts)); ++column)
            row->setText(column, texts[column]);
        previous = row;
    }
    fitColumns();
    QApplication::restoreOverrideCursor();
}

// Each column as wide as its texts, but none so wide that the company, the
// contact and the phone number leave the view.
void Supplier::fitColumns()
{
    // A column whose texts need 250 pixels is cut to 190, while one needing 120 keeps 120.
    constexpr int widest = 190;
    for (int column = 0; column < ListView4->columnCount(); ++column) {
        ListView4->resizeColumnToContents(column);
        ListView4->setColumnWidth(column, qMin(ListView4->columnWidth(column), widest));
    }
}

void Supplier::supplierSelected(QTreeWidgetItem* item)
{
    // A click that leaves the item unselected is ignored.
    if (!item || !item->isSelected())
        return;
    ListView4->setFocus();
    showSupplier(item);
}

void Supplier::showSupplier(const QTreeWidgetItem* row)
{
    QLineEdit* const lines[] = {LineEdit1, LineEdit2, lineEdit5, LineEdit7, LineEdit3, lineEdit6};
    for (int column = 0; column < int(std::size(lines)); ++column)
        lines[column]->setText(row->text(column));
    QTextEdit* const texts[] = {TextEdit1, TextEdit2, TextEdit3};
    for (int i = 0; i < int(std::size(texts)); ++i)
        texts[i]->setPlainText(row->text(6 + i).replace(lineBreakExp, QStringLiteral("\n")));
}

SupplierStore::Record Supplier::fields() const
{
    return SupplierStore::Record{
        LineEdit1->text(),        LineEdit2->text(),        lineEdit5->text(),
        LineEdit7->text(),        LineEdit3->text(),        lineEdit6->text(),
        TextEdit1->toPlainText(), TextEdit2->toPlainText(), TextEdit3->toPlainText()};
}

QTreeWidgetItem* Supplier::chosenRow(const QString& caption)
{
    QTreeWidgetItem* row = ListView4->currentItem();
    // The current item can exist without being selected, so both are required.
    if (row && row->isSelected())
        return row;
    MessageBox::warning(this, caption, tr("You have not selected a valid supplier. Try again."));
    return nullptr;
}

bool Supplier::fieldsFit(const QString& caption)
{
    // Checked in stored form, so the lengths are those the store will write; a name of only spaces
    // counts as empty.
    const SupplierStore::Record stored = SupplierStore::storedForm(fields());
    if (stored.company.trimmed().isEmpty()) {
        MessageBox::warning(this, caption, tr("A supplier needs a name."));
        return false;
    }
    // tooLong gives a field index, negative when all fit; that index picks both the name and the
    // width in the message.
    const int field = SupplierStore::tooLong(stored);
    if (field < 0)
        return true;
    const QString names[] = {tr("Name"),
                             tr("Contact"),
                             tr("Email"),
                             tr("Phone"),
                             tr("Fax"),
                             tr("Cell"),
                             tr("Notes"),
                             tr("Postal Address"),
                             tr("Collection Address")};
    MessageBox::warning(
        this, caption,
        tr("The %1 holds more than %2 characters.").arg(names[field]).arg(SupplierStore::width(field)));
    return false;
}

bool Supplier::confirm(const QString& caption, const QString& question)
{
    const int answer =
        MessageBox::ask(this, QMessageBox::Information, caption, question, {tr("&Yes"), tr("&No")}, 1, -1);
    // Only the first button, Yes, confirms; any other answer reports the cancel.
    if (answer == 0)
        return true;
    MessageBox::information(this, caption, tr("Operation cancelled"));
    return false;
}

void Supplier::newSupplier()
{
    const QString caption = tr("Add Supplier");
    if (!fieldsFit(caption))
        return;
    const QString name = LineEdit1->text();
    if (!confirm(
            caption,
            tr("Confirm that you will add %1\nto the list of suppliers with the details shown.").arg(name)))
        return;
    utility->logAction(tr("Suppliers"), tr("Added %1").arg(name), QString(), '0');
    SupplierStore::add(fields());
    loadSuppliers();
}

void Supplier::updateSupplier()
{
    const QString caption = tr("Update Supplier");
    QTreeWidgetItem* row = chosenRow(caption);
    if (!row || !fieldsFit(caption))
        return;
    // The key is the listed name, not the field, so Update can rename: it finds the supplier by
    // its old name and writes the new one from the fields.
    const QString key = row->text(0);
    if (!confirm(caption,
                 tr("Confirm that you will update %1\n in the list of suppliers with the details shown.")
                     .arg(key)))
        return;
    utility->logAction(tr("Suppliers"), tr("Updated %1").arg(key), QString(), '0');
    SupplierStore::update(key, fields());
    loadSuppliers();
}

void Supplier::deleteSupplier()
{
    const QString caption = tr("Delete Supplier");
    QTreeWidgetItem* row = chosenRow(caption);
    if (!row)
        return;
    const QString key = row->text(0);
    if (!confirm(caption, tr("Confirm that you will delete %1\nfrom the list of suppliers.").arg(key)))
        return;
    utility->logAction(tr("Suppliers"), tr("Deleted %1").arg(key), QString(), '0');
    SupplierStore::remove(key);
    loadSuppliers();
}

// Every field empties, so a new supplier takes nothing of the one shown.
void Supplier::clearSupplier()
{
    // All six line edits and all three text edits.
    for (QLineEdit* line : {LineEdit1, LineEdit2, LineEdit7, LineEdit3, lineEdit5, lineEdit6})
        line->clear();
    for (QTextEdit* text : {TextEdit2, TextEdit3, TextEdit1})
        text->clear();
}

void Supplier::saveSettings()
{
    // Close ends the dialog with result 0.
    done(0);
}
