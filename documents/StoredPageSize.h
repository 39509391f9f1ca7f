#pragma once

#include <QPageSize>

// The page sizes as the settings number them ("/InvoicePrinter/PageSize"
// and the other roles): the old toolkit's order, in which 0 is A4, 1 B5 and
// 2 Letter. Qt 6 numbers its own sizes otherwise (0 is Letter there), so a
// stored number never goes to QPageSize unmapped.
class StoredPageSize
{
public:
    // The size a stored number means; A4 for Custom (30) and for numbers
    // outside the list.
    static QPageSize toPageSize(int stored);
    // The number to store for a size; Custom (30) for a size the list lacks.
    static int fromPageSize(const QPageSize& size);

    static constexpr int A4 = 0;
    static constexpr int Custom = 30;
};
