#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One line of a composition with its item's names and tier prices.
struct CompositionLine
{
    int id = 0;
    double quantity = 0.0;
    QString code;
    QString discountable;
    double discount = 0.0; // a percentage
    QString description;
    std::array<double, 3> prices = {0.0, 0.0, 0.0};
    QString department;

    // Price times quantity, less the discount (whatever the flag says).
    double amount(int tier) const;
};

// The statements of the composition manager. Writes that belong together
// run in one transaction; failures are reported through SqlStatement and
// leave nothing behind.
class CompositionStore
{
public:
    struct Head
    {
        bool found = false;
        int code = 0;
        QString department;
        QString remark;
    };

    static std::optional<QStringList> names();
    static std::optional<Head> find(const QString& name);
    // Lines in the order they were added; a line whose item is gone lists
    // with empty names and no prices.
    static std::optional<QList<CompositionLine>> lines(int code);
    static std::array<double, 3> totals(const QList<CompositionLine>& lines);

    // Whether a composition other than `exceptCode` has the name (stored in
    // capitals).
    static std::optional<bool> nameTaken(const QString& name, int exceptCode = -1);
    static std::optional<int> add(const QString& name, const QString& department, const QString& remark);
    // The composition and its touch button; the picture only when given.
    static bool update(int code, const QString& name, const QString& department, const QString& remark,
                       const QString& label, const std::optional<QByteArray>& picture);
    // The composition, its lines and its touch button.
    static bool remove(int code);

    static bool addLine(int composition, double quantity, const QString& itemCode, bool discountable,
                        double discount);
    static bool updateLine(int id, double quantity, const QString& itemCode, bool discountable,
                           double discount);
    static bool removeLine(int id);

    // The item picker: descriptions of a department's items, and the code
    // of an item by its description (empty when there is none).
    static std::optional<QStringList> itemDescriptions(const QString& department);
    static std::optional<QString> itemCode(const QString& description);
};
