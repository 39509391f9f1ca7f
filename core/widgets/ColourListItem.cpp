/*
 * Gives tree list rows a colour scheme, framed cells that can show on a single line, and
 * number-aware sorting. The first ColourListItem added to a list installs a FramedCellDelegate,
 * which asks each row through MultiLineRole whether to flatten its line breaks. data() answers the
 * background, foreground and MultiLineRole roles from the colour state and the multi-line flag.
 * Sorting goes through operator< into compare(). compare() reads each cell as a number once and
 * keeps it in m_key until the column changes or setData rewrites that cell.
 */
#include "core/widgets/ColourListItem.h"

#include "core/base/Globals.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

const QColor frameGray(160, 160, 164);
const QColor darkGreen(0, 128, 0);

// Paints each cell as usual, then its gray frame; a single-line row shows
// its line breaks as blanks.
class FramedCellDelegate : public QStyledItemDelegate
{
public:
    explicit FramedCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Saving and restoring keeps the painter's pen and brush as they were for whatever it
        // draws next.
        painter->save();
        painter->setPen(frameGray);
        painter->setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel at the right and bottom, so its one-pixel outline
        // stays inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant multiLine = index.data(ColourListItem::MultiLineRole);
        // Rows that do not answer MultiLineRole give an invalid value and keep their line breaks.
        // Only an explicit false flattens them.
        if (multiLine.isValid() && !multiLine.toBool()) {
            // The stock delegate has already turned line feeds into line separators.
            option->text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            option->text.replace(QChar::LineSeparator, QLatin1Char(' '));
        }
    }
};

// Lists that still have the stock delegate get the framed one; a list whose
// owner chose a delegate of its own keeps it.
void installFramedCells(QTreeWidget* list)
{
    if (!list)
        return;
    QAbstractItemDelegate* current = list->itemDelegate();
    // An earlier row of this list has already installed it.
    if (dynamic_cast<FramedCellDelegate*>(current))
        return;
    // Any delegate other than a plain QStyledItemDelegate, subclasses included, counts as the
    // owner's choice.
    if (current && current->metaObject() != &QStyledItemDelegate::staticMetaObject)
        return;
    // The list becomes the delegate's parent and deletes it.
    list->setItemDelegate(new FramedCellDelegate(list));
}

// A cell is numeric when it reads as a plain decimal number, or as a number
// in the user's own format (lists show amounts through formatNumber, so
// "1,234.50" or "12,50" must sort as numbers too).
bool readNumber(const QString& text, double* value)
{
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok) {
        const QLocale userLocale = tillLocale();
        number = userLocale.toDouble(text.trimmed(), &ok);
    }
    // Texts that read as infinity or not-a-number are not sorted as numbers.
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

} // namespace

// The row is built without a list and then inserted at index 0, so every row built this way
// becomes the first.
ColourListItem::ColourListItem(QTreeWidget* list) : QTreeWidgetItem(Type)
{
    if (list) {
        installFramedCells(list);
        list->insertTopLevelItem(0, this);
    }
}

ColourListItem::ColourListItem(QTreeWidget* list, QTreeWidgetItem* after)
    : QTreeWidgetItem(list, after, Type), m_multiLine(true)
{
    installFramedCells(list);
}

void ColourListItem::setColour(int state)
{
    // An unchanged state sends no change notice and so causes no repaint.
    if (state == colour)
        return;
    colour = state;
    // Tells the list to ask data() again, which repaints the row in the new scheme.
    emitDataChanged();
}

void ColourListItem::setMultiLinesEnabled(bool enabled)
{
    if (enabled == m_multiLine)
        return;
    m_multiLine = enabled;
    emitDataChanged();
}

QVariant ColourListItem::data(int column, int role) const
{
    // Example: colour 0x23 has scheme 3 and paints white on dark green; 0x12 has scheme 2 and
    // paints yellow on red.
    const int scheme = colour & 0xf;
    if (role == Qt::BackgroundRole) {
        // A row that is not in a list takes the application palette for schemes 0 and 1.
        const QPalette palette = treeWidget() ? treeWidget()->palette() : QApplication::palette();
        switch (scheme) {
        case 0:
            return QBrush(palette.color(QPalette::Light));
        case 1:
            return QBrush(palette.color(QPalette::Mid));
        case 2:
            return QBrush(QColor(255, 0, 0));
        default:
            return QBrush(darkGreen);
        }
    }
    // Schemes 0 and 1 leave the text colour to the stored data and the style.
    if (role == Qt::ForegroundRole && scheme >= 2)
        return QBrush(scheme == 2 ? QColor(255, 255, 0) : QColor(255, 255, 255));
    if (role == MultiLineRole)
        return m_multiLine;
    return QTreeWidgetItem::data(column, role);
}

void ColourListItem::setData(int column, int role, const QVariant& value)
{
    // Rewriting the text of the cached column clears the cache, so the next sort reads the new
    // text. Other columns and roles keep it.
    if (column == m_key.column && (role == Qt::DisplayRole || role == Qt::EditRole))
        m_key.column = -1;
    QTreeWidgetItem::setData(column, role, value);
}

const ColourListItem::NumberKey& ColourListItem::numberIn(int column) const
{
    // Only one column is cached; a sort on another column reads that column and replaces the
    // cache.
    if (m_key.column != column) {
        m_key.column = column;
        // A cell that is not a number keeps value 0 with numeric false.
        m_key.value = 0.0;
        m_key.numeric = readNumber(text(column), &m_key.value);
    }
    return m_key;
}

int ColourListItem::compare(const QTreeWidgetItem* other, int column, bool ascending) const
{
    const NumberKey& mineKey = numberIn(column);
    const bool mineNumeric = mineKey.numeric;
    const double mine = mineKey.value;
    double theirs = 0;
    bool theirsNumeric = false;
    // Rows of other types have no cache and are read afresh at every comparison.
    if (other->type() == Type) {
        const NumberKey& theirKey = static_cast<const ColourListItem*>(other)->numberIn(column);
        theirsNumeric = theirKey.numeric;
        theirs = theirKey.value;
    } else {
        theirsNumeric = readNumber(other->text(column), &theirs);
    }
    // The sign flips with the direction so numeric cells end up first both ways. A text cell
    // against a number returns 1 ascending and -1 descending.
    if (theirsNumeric && !mineNumeric)
        return ascending ? 1 : -1;
    if (mineNumeric && !theirsNumeric)
        return ascending ? -1 : 1;
    const QTreeWidget* list = treeWidget();
    if (column != (list ? list->sortColumn() : 0))
        return 0;
    // Numbers compare by value, so "9" comes before "10", which a text comparison would put the
    // other way round.
    if (mineNumeric)
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    // Text cells follow the locale's collation.
    return text(column).localeAwareCompare(other->text(column));
}

bool ColourListItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    const int column = list ? list->sortColumn() : 0;
    // A row outside a list sorts ascending on column 0.
    const bool ascending = !list || list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    return compare(&other, column, ascending) < 0;
}
