#pragma once

#include "stock/StockGui.h"

#include <QStringList>

#include <optional>

class QTreeWidgetItem;

// The receive-stock dialog: items are looked up by code or description one
// at a time, completed into lines (quantity, supplier, prices, whether it
// is a stock level adjustment) and moved into the list; Process books the
// whole list as one receipt. The two price rights decide whether the
// prices are shown and whether they may be changed and stored.
class Stock : public StockGui
{
    Q_OBJECT

public:
    Stock(bool adjustPrices, bool viewPrices, QWidget* parent = nullptr, const char* name = nullptr);
    ~Stock() override;

    // The list's columns.
    enum Column
    {
        QuantityColumn,
        UnitColumn,
        ItemColumn,
        SupplierColumn,
        AdjustmentColumn,
        PriceColumn,
        MarkupColumn,
        CostColumn,
        CodeColumn
    };

    // The inventory codes of ItemComboBox's entries, index for index.
    QStringList itemCodes;
    // Whether the item in the entry has been looked up since the last line
    // was added; a line is refused until it has.
    bool itemValidated = false;
    // Set by a search that found an item by its whole code or description:
    // the next look-up without a search then moves on to the quantity. Kept
    // from one receive-stock dialog to the next.
    static bool exactMatchPending;

private slots:
    void addItem() override;
    void removeItem() override;
    void ok() override;
    void cancel() override;
    void itemSelected(const QString& text) override;
    void itemReturnPressed();

private:
    void fitToScreen();
    void applyPriceRights(bool adjustPrices, bool viewPrices);
    bool searchItems(const QString& text);
    void showDetails(const QString& code);
    void chooseSupplier(const QString& supplier);
    // The entry's quantity, price, mark-up and cost as numbers, or a
    // refusal shown and nullopt.
    struct Figures
    {
        double quantity = 0.0;
        double price = 0.0;
        double markup = 0.0;
        double cost = 0.0;
    };
    std::optional<Figures> readFigures();
    bool readFigure(const QString& text, double max, const QString& name, double* value);
    void addLine(const Figures& figures);
    void resetEntry();
    void refuse(const QString& caption, const QString& text);
    bool mayAdjustPrices();

    bool m_itemFound = false;
};
