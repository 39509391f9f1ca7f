#pragma once

#include <QString>

#include <optional>

class CashUpScope;

// The last cash-up document, "cashup5": per item description the quantity
// of its priced invoice lines, current and archived together.
class ItemsSoldDocument
{
public:
    // nullopt when the lines could not be read (reported): the operation
    // ends, and a cash up marks nothing counted.
    static std::optional<QString> build(const CashUpScope& scope);

    // A summed quantity as the document writes it: a whole number within
    // the 32-bit range as plain digits, any other with three decimals.
    static QString quantity(double value);
};
