/*
 * A list delegate that draws every cell with one fixed alignment, replacing whatever alignment the
 * item's data gives.
 */
#include "sales/ColumnAlignDelegate.h"

ColumnAlignDelegate::ColumnAlignDelegate(Qt::Alignment alignment, QObject* parent)
    : QStyledItemDelegate(parent), m_alignment(alignment)
{
}

void ColumnAlignDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = m_alignment;
}
