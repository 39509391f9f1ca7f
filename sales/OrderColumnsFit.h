#pragma once

#include <QObject>

class QTreeWidget;

// Keeps the amount of every order line in view and legible. On the screen
// the amount column is never narrower than a five-digit amount, nor than
// the widest amount on the list (unless its user closed it); when the
// order list is narrower than its first four columns, the quantity and
// then the description give way, each down to a floor. All go back to the
// widths their user chose when the room comes back; the chosen widths are
// the ones to save.
class OrderColumnsFit : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuantityColumn = 0;
    static constexpr int DescriptionColumn = 1;
    static constexpr int AmountColumn = 3;
    static constexpr int ShownColumns = 4;
    static constexpr int DescriptionFloor = 80;
    static constexpr int ClosedWidth = 9; // a column this narrow is closed

    explicit OrderColumnsFit(QTreeWidget* list);

    // The width its user chose for one of the first four columns.
    int chosenWidth(int column) const;
    // True while the fit itself changes a width, not the user or a restore.
    bool fitting() const { return m_fitting; }
    // Follows every width change of the list's columns.
    void sectionResized(int section, int newSize);
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits once the list's lines have changed: a line is written column
    // by column, and an order reloaded line by line.
    void fitLater();
    int textFloor(const QString& sample) const;
    int amountFloor() const;
    // Takes up to `excess` pixels off the column, not below `floor`;
    // returns what is still in excess.
    int giveWay(int column, int floor, int excess);
    void setShownWidth(int column, int width);

    QTreeWidget* m_list;
    int m_chosen[ShownColumns] = {};
    bool m_fitting = false;
    bool m_fitPending = false;
};
