/*
 * Keeps two sets of widths for an order list's first four columns: the widths a user chose, held
 * in m_chosen, and the widths on screen. fit resets the shown widths to the chosen ones and widens
 * the amount column to its text floor. When the columns then overflow the viewport, it shrinks
 * quantity and then description. A viewport resize fits at once; model changes are merged into one
 * queued fit. m_fitting marks widths the fit sets itself, so sectionResized skips them and only
 * other width changes update m_chosen.
 */
#include "sales/OrderColumnsFit.h"

#include <QEvent>
#include <QTreeWidget>

OrderColumnsFit::OrderColumnsFit(QTreeWidget* list) : QObject(list), m_list(list)
{
    // The widths the list has when this is built become the first chosen widths.
    for (int column = 0; column < ShownColumns; ++column)
        m_chosen[column] = list->columnWidth(column);
    list->viewport()->installEventFilter(this);
    const QAbstractItemModel* lines = list->model();
    connect(lines, &QAbstractItemModel::rowsInserted, this, &OrderColumnsFit::fitLater);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, &OrderColumnsFit::fitLater);
    connect(lines, &QAbstractItemModel::dataChanged, this, &OrderColumnsFit::fitLater);
    connect(lines, &QAbstractItemModel::modelReset, this, &OrderColumnsFit::fitLater);
}

void OrderColumnsFit::fitLater()
{
    // Many model signals in one event-loop pass cause only one queued fit.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitPending = false;
            fit();
        },
        Qt::QueuedConnection);
}

int OrderColumnsFit::chosenWidth(int column) const
{
    // Columns beyond the first four have no chosen width and are answered with their shown width.
    return column >= 0 && column < ShownColumns ? m_chosen[column] : m_list->columnWidth(column);
}

void OrderColumnsFit::sectionResized(int section, int newSize)
{
    if (m_fitting || section < 0 || section >= ShownColumns)
        return;
    m_chosen[section] = newSize;
    fit();
}

int OrderColumnsFit::textFloor(const QString& sample) const
{
    // The cell's text margins on both sides.
    return m_list->fontMetrics().horizontalAdvance(sample) + 12;
}

int OrderColumnsFit::amountFloor() const
{
    int floor = textFloor(QStringLiteral("00,000.00"));
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        floor = qMax(floor, textFloor(m_list->topLevelItem(row)->text(AmountColumn)));
    return floor;
}

int OrderColumnsFit::giveWay(int column, int floor, int excess)
{
    const int width = m_list->columnWidth(column);
    // Example: width 150, floor 80, excess 100 gives taken = min(70, 100) = 70, so the column
    // becomes 80 and 30 stays in excess; a column already at or below its floor gives 0.
    const int taken = qBound(0, width - floor, excess);
    setShownWidth(column, width - taken);
    return excess - taken;
}

void OrderColumnsFit::fit()
{
    for (int column = 0; column < ShownColumns; ++column)
        setShownWidth(column, m_chosen[column]);
    const int amount = m_chosen[AmountColumn];
    // An amount column chosen at ClosedWidth or less stays closed instead of being widened to the
    // amount floor.
    if (amount > ClosedWidth)
        setShownWidth(AmountColumn, qMax(amount, amountFloor()));

    int shown = 0;
    for (int column = 0; column < ShownColumns; ++column)
        shown += m_list->columnWidth(column);
    int excess = shown - m_list->viewport()->width();
    if (excess <= 0)
        return;
    excess = giveWay(QuantityColumn, textFloor(QStringLiteral("000.000")), excess);
    giveWay(DescriptionColumn, DescriptionFloor, excess);
}

void OrderColumnsFit::setShownWidth(int column, int width)
{
    if (width == m_list->columnWidth(column))
        return;
    m_fitting = true;
    m_list->setColumnWidth(column, width);
    m_fitting = false;
}

bool OrderColumnsFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
