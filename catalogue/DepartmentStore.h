#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The statements of the department manager on the Departments table. Writes
// that belong together run in one transaction; failures are reported
// through SqlStatement and leave nothing behind.
class DepartmentStore
{
public:
    struct Row
    {
        QString name;
        QByteArray picture;
        int rank = 0;
        int printer = 0;
    };

    // Every department in touch order.
    static std::optional<QList<Row>> list();
    // The department names, in the order stored or sorted by name.
    static std::optional<QStringList> names(bool sorted);
    // The stored picture of `name`; *found false when there is no row.
    static std::optional<QByteArray> picture(const QString& name, bool* found);
    // The stored name equal to `name` in any letter case; null when none.
    static std::optional<QString> existing(const QString& name);

    // Adds the department (upper-cased) at the end of the touch order.
    static bool add(const QString& name, int printer, const QByteArray& picture);
    // Renames the department and carries the new name to its items; the
    // picture is written only when one is given.
    static bool update(const QString& oldName, const QString& newName, int printer,
                       const std::optional<QByteArray>& picture);
    static bool remove(const QString& name);
    // Moves `name` from `rank` to `target`, swapping with the department
    // that holds `target` (if any) through the parking rank.
    static bool move(const QString& name, int rank, int target);

    static constexpr int ParkingRank = 987654321;
};
