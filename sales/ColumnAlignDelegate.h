#pragma once

#include <QStyledItemDelegate>

// Draws every cell of the columns it is set on with one alignment, as the
// old list views did with a column alignment.
class ColumnAlignDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColumnAlignDelegate(Qt::Alignment alignment, QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Qt::Alignment m_alignment;
};
