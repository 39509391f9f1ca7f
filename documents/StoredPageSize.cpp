/*
 * Maps stored page-size numbers to QPageSize and back through one table whose index is the stored
 * number, so both directions always agree.
 */
#include "documents/StoredPageSize.h"

#include <array>

namespace {

// Index = the stored number.
constexpr std::array<QPageSize::PageSizeId, StoredPageSize::Custom> storedOrder = {
    QPageSize::A4,      QPageSize::B5,  QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,      QPageSize::A1,  QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,      QPageSize::A7,  QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,      QPageSize::B10, QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,      QPageSize::B7,  QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE, QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
};

} // namespace

QPageSize StoredPageSize::toPageSize(int stored)
{
    // Negative numbers, Custom (30) and anything past the table's 30 entries all give A4, so a
    // damaged setting still prints on a real size.
    if (stored < 0 || stored >= int(storedOrder.size()))
        return QPageSize(QPageSize::A4);
    return QPageSize(storedOrder[size_t(stored)]);
}

int StoredPageSize::fromPageSize(const QPageSize& size)
{
    // A size made from custom dimensions has an id absent from the table, so the scan ends without
    // a match and the size is stored as Custom.
    for (size_t i = 0; i < storedOrder.size(); ++i) {
        if (storedOrder[i] == size.id())
            return int(i);
    }
    return Custom;
}
