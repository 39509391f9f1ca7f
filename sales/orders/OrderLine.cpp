/*
 * Converts order lines to and from QTreeWidget rows, copying each column's text one to one, and
 * classifies lines by their Category and Code texts. linesOf reads every top-level row in order,
 * and the insert helpers create ColourListItem rows that a caller then fills with writeTo.
 */
#include "sales/orders/OrderLine.h"

#include "core/widgets/ColourListItem.h"

#include <QTreeWidget>

// Sized to ColumnCount, so text() and setText() can index every column from the start.
OrderLine::OrderLine() : m_texts(ColumnCount) {}

bool OrderLine::isFreeText() const
{
    const QString category = text(Category);
    return category == QLatin1String("Notes") || category == QLatin1String("Remarks");
}

bool OrderLine::movesStock() const
{
    return text(Category) == QLatin1String("Inventory") && !text(Code).isEmpty();
}

OrderLine OrderLine::fromItem(const QTreeWidgetItem* item)
{
    OrderLine line;
    for (int column = 0; column < ColumnCount; ++column)
        line.m_texts[column] = item->text(column);
    return line;
}

void OrderLine::writeTo(QTreeWidgetItem* item) const
{
    for (int column = 0; column < ColumnCount; ++column)
        item->setText(column, m_texts.at(column));
}

QList<OrderLine> OrderLine::linesOf(const QTreeWidget* list)
{
    QList<OrderLine> lines;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        lines << fromItem(list->topLevelItem(row));
    return lines;
}

QTreeWidgetItem* OrderLine::insertBelowCurrent(QTreeWidget* list)
{
    return new ColourListItem(list, list->currentItem());
}

QTreeWidgetItem* OrderLine::insertFirst(QTreeWidget* list)
{
    return new ColourListItem(list, nullptr);
}
