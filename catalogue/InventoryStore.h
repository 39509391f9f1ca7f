#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One stock item as the inventory manager edits it.
struct InventoryItem
{
    QString code;
    QString department;
    QString description;
    QString unit;
    QString supplier;
    double price = 0.0;
    double markup = 0.0;
    double tier1Price = 0.0;
    double tier1Markup = 0.0;
    double tier2Price = 0.0;
    double tier2Markup = 0.0;
    double cost = 0.0;
    double quantity = 0.0;
    double reOrder = 0.0;
    double toQuantity = 0.0;
    double onOrder = 0.0;
    bool tax1 = false;
    bool tax2 = false;
    bool returnable = false;
    int dtr = 0;
};

// The statements of the inventory manager on its item table (Inventory),
// its touch buttons and the stock trace. Writes that belong together run in
// one transaction; every failure is reported through SqlStatement and the
// operation returns false with nothing left behind.
class InventoryStore
{
public:
    // One row of the item list, with its touch button.
    struct ListRow
    {
        QString code, department, description, unit;
        double cost = 0, price = 0, tier1Price = 0, tier2Price = 0, quantity = 0;
        QString rank, tax1, tax2, returnable, dtr;
        QString label;
        QByteArray picture;
    };

    // `table` is a name from our own code; anything else is refused.
    explicit InventoryStore(const QString& table = QStringLiteral("Inventory"));
    static bool isTableName(const QString& table);
    const QString& table() const { return m_table; }

    // The items, by rank; only those of `department` unless it is null.
    std::optional<QList<ListRow>> list(const QString& department) const;
    // The item of `code` (exactly as stored); *found false when there is none.
    bool read(const QString& code, InventoryItem* item, bool* found) const;

    // One more than the largest whole-number code from 0 to 99 999 among
    // `codes` (0 for none).
    static int nextCode(const QStringList& codes);
    std::optional<int> generateCode() const;
    // The description of an item other than `exceptCode` whose code is
    // `code` in any letter case; a null text when there is none.
    std::optional<QString> holderOf(const QString& code, const QString& exceptCode = QString()) const;

    // Adds the item with its touch button at the end of the touch order and,
    // for an opening stock above 0, its stock-trace record.
    bool insert(const InventoryItem& item, const QString& label, const QByteArray& picture,
                const QString& user, const QString& traceNotes) const;
    // Writes the item over the row of `oldCode` (the stock level stays), its
    // touch label, and its picture only when one is given.
    bool update(const QString& oldCode, const InventoryItem& item, const QString& label,
                const std::optional<QByteArray>& picture) const;
    bool remove(const QString& code) const;
    // Swaps the touch-order places of two items, through the parking rank.
    bool swapRanks(const QString& code, int rank, const QString& otherCode, int otherRank) const;

    // Stock received less stock sold for the item; sold lines count unless
    // their invoice was a quote or was voided. Writes and returns the level;
    // a level beyond what the column holds is returned unwritten.
    std::optional<double> recount(const QString& code, const QString& description) const;

    static constexpr int ParkingRank = 987654321;

private:
    bool writeTrace(const InventoryItem& item, const QString& user, const QString& traceNotes) const;

    QString m_table;
};
