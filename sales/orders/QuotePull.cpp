/*
 * Copies a quote's lines into the current order by replaying each one through the order window's
 * item entry. pullQuote takes the quote number from the selected row of the quote list, then reads
 * and enters the archived lines before the open ones. enter sets the category, code, quantity and
 * discount on the form and the window, then calls the hooks that look the code up and add the
 * line. A Remarks line fills the notes editor instead and goes in through addMessageLine.
 */
#include "sales/orders/QuotePull.h"

#include "core/base/Globals.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "sales/form/SalesGui.h"
#include "sales/orders/OrderWindow.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

QuotePull::QuotePull(SalesGui& gui, OrderWindow& window, Hooks hooks)
    : m_gui(gui), m_window(window), m_hooks(std::move(hooks))
{
}

// All rows are read before the first is entered: the item entry runs
// statements of its own.
bool QuotePull::readLines(const QString& table, int quote, QList<Line>* lines)
{
    // InvoiceItem rows keep their entry order in MyNumber; the archive table is ordered by id.
    const QString key =
        table == QLatin1String("InvoiceItem") ? QStringLiteral("MyNumber") : QStringLiteral("id");
    SqlStatement rows(QStringLiteral("SELECT Quantity,Category,Code,Discount,Description FROM %1 "
                                     "WHERE InvoiceNumber=? ORDER BY %2")
                          .arg(table, key),
                      {quote});
    if (!rows.exec())
        return false;
    while (rows.next()) {
        // CHAR columns come back padded on PostgreSQL.
        lines->append({SqlNumber::toDouble(rows.value(0)), rows.value(1).toString().trimmed(),
                       rows.value(2).toString().trimmed(), SqlNumber::toDouble(rows.value(3)),
                       rows.value(4).toString()});
    }
    return true;
}

void QuotePull::pullQuote()
{
    const QTreeWidgetItem* current = m_gui.QuoteListView->currentItem();
    if (!current)
        return;
    // A text that is no number gives 0 from toInt, and the reads go ahead with that.
    const int quote = current->text(0).trimmed().toInt();
    // Lines a cash up has archived, then those still open.
    for (const QString& table : {QStringLiteral("InvoiceItemArchive"), QStringLiteral("InvoiceItem")}) {
        QList<Line> lines;
        // A failure reading the open lines leaves the archived ones already entered.
        if (!readLines(table, quote, &lines))
            return; // reported; what was pulled stays in the order list
        for (const Line& line : lines)
            enter(line);
    }
    m_gui.TabWidget2->setCurrentWidget(m_gui.tab);
}

void QuotePull::showCategory(const QString& category)
{
    int index = m_gui.TypeComboBox->findText(category, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown category selects nothing in the combo box and passes count(), one past the last
    // index, to switchCategory.
    if (index < 0)
        index = m_gui.TypeComboBox->count();
    else
        m_gui.TypeComboBox->setCurrentIndex(index);
    m_window.switchCategory(index);
}

void QuotePull::enter(const Line& line)
{
    showCategory(line.category);
    if (line.category == QLatin1String("Remarks")) {
        m_gui.NotesEdit->setPlainText(line.description);
        m_hooks.addMessageLine();
        return;
    }
    // Resets the window's state for the previous line before the new code is set, so the entry
    // starts from a fresh item.
    m_window.linePrinted = 0;
    m_window.lineCounted.clear();
    m_window.itemLoaded = false;
    m_window.itemCode = line.code;
    m_gui.ItemComboBox->clear();
    m_gui.ItemComboBox->setEditText(line.code);
    const QString quantity = utility->formatNumber(line.quantity, 3);
    m_gui.QuantityEdit->setText(quantity);
    m_gui.QtyLabel->setText(quantity);
    m_gui.codeLabel->setText(line.code);
    m_gui.LessEdit->setText(utility->formatNumber(line.discount, 3));
    m_hooks.itemSelected(line.code);
    // Added at once, at the quote's quantity and discount.
    const bool check = m_window.qtyCheck;
    // qtyCheck is off only for this one entry and is put back as it was afterwards, whatever it
    // held.
    m_window.qtyCheck = false;
    m_hooks.itemReturnPressed();
    m_window.qtyCheck = check;
}
