#pragma once

#include <QTreeWidgetItem>

// The row of every list in the program. Its colour state paints the whole
// row in one of four schemes (only the low four bits count; higher bits are
// the owner's and are kept untouched):
//   0 the list's light colour, 1 its mid colour, 2 yellow on red,
//   3 to 15 white on dark green.
// Every cell gets a thin gray frame. Sorting compares numbers by value and
// keeps numeric cells ahead of all others in both directions.
class ColourListItem : public QTreeWidgetItem
{
public:
    enum
    {
        Type = QTreeWidgetItem::UserType + 1
    };
    // Tells the list's cell painter whether line breaks show as lines.
    static constexpr int MultiLineRole = Qt::UserRole + 0x4c49;

    // Inserted as the list's first row; single-line.
    explicit ColourListItem(QTreeWidget* list);
    // Inserted directly after `after` (first row when `after` is null);
    // multi-line texts enabled.
    ColourListItem(QTreeWidget* list, QTreeWidgetItem* after);
    ~ColourListItem() override = default;

    void setColour(int state);
    void setMultiLinesEnabled(bool enabled);
    bool multiLinesEnabled() const { return m_multiLine; }

    // Negative, 0 or positive: this row against `other` in `column` for a
    // sort in the given direction. Numeric cells come first in both
    // directions; outside the list's sort column cells of one kind are equal.
    int compare(const QTreeWidgetItem* other, int column, bool ascending) const;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;

    // The colour state; read it freely, change it through setColour.
    int colour = 0;

private:
    // A cell read as a number once per sort rather than at every
    // comparison (a sort of thousands of rows compares each many times).
    struct NumberKey
    {
        int column = -1;
        bool numeric = false;
        double value = 0.0;
    };
    const NumberKey& numberIn(int column) const;

    bool m_multiLine = false;
    mutable NumberKey m_key;
};
