#pragma once

#include <QString>

#include <optional>

// What an item's stock level (Inventory.Quantity) may hold, and the level a
// sale, return or receipt would leave. The level is read with the item's
// row locked until the transaction ends, so a till moving the same item
// meanwhile waits, and the level checked is the level changed: a move
// that would leave the level beyond what the column holds is refused
// before anything is written, on every engine alike.
class StockLevel
{
public:
    // The largest level either way: eight whole digits and three decimals,
    // the quantities sales take off it.
    static constexpr double MaxLevel = 99999999.999;

    // Compared in thousandths, as the level is kept.
    static bool fits(double level);

    struct After
    {
        bool found = false;   // the code names an item
        bool tracked = false; // the item keeps a stock level (ToQuantity not 0)
        double level = 0.0;   // the level the move would leave
        double onOrder = 0.0; // what is on order now (OnOrder)
    };

    // The level the item `code` would have after `change`; call inside the
    // transaction that then moves it. nullopt after a reported failure.
    static std::optional<After> after(const QString& code, double change);
};
