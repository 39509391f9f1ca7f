#pragma once

#include <QList>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// One line of the order list: eighteen texts addressed by column, each
// named after the InvoiceItem column it is saved into. Only the first four
// show. CashUp is the counted mark of a line taken back from the database
// (empty for a new line): saved again, a line a cash up has counted is not
// counted by the next one. Numbers (quantity, discount, amount, cost) are texts in the user's
// locale; the amount and the cost are those of the whole line.
class OrderLine
{
public:
    enum Column
    {
        Quantity,
        Description,
        Discount,
        Price,
        Category,
        Code,
        UnitOfMeasure,
        MyDate,
        Tax1,
        Tax2,
        SerialNo,
        SP,
        Department,
        Cost,
        Returnable,
        DTR,
        Printed,
        CashUp,
        ColumnCount
    };

    OrderLine();

    QString text(Column column) const { return m_texts.at(column); }
    void setText(Column column, const QString& text) { m_texts[column] = text; }

    // "Notes" and "Remarks" lines carry a message, no item.
    bool isFreeText() const;
    // A catalogue line whose stock moves with it.
    bool movesStock() const;

    static OrderLine fromItem(const QTreeWidgetItem* item);
    void writeTo(QTreeWidgetItem* item) const;

    // The lines of the list, top to bottom.
    static QList<OrderLine> linesOf(const QTreeWidget* list);
    // A new multi-line row directly below the list's current row, or the
    // list's first row when none is current.
    static QTreeWidgetItem* insertBelowCurrent(QTreeWidget* list);
    // A new multi-line row at the top of the list.
    static QTreeWidgetItem* insertFirst(QTreeWidget* list);

private:
    QStringList m_texts;
};
