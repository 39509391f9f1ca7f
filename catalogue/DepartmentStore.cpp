/*
 * Runs the department manager's SQL on the Departments table. Each read returns std::nullopt when
 * its statement fails, and an empty or null value when nothing matches. Writes that change more
 * than one row open a TransactionGuard first. They return false at the first failing statement and
 * commit only after every statement has succeeded. Rank is the touch order: add appends at
 * MAX(Rank)+1, and move swaps two ranks by parking one department at ParkingRank, so the two never
 * hold the same rank at once.
 */
#include "catalogue/DepartmentStore.h"

#include "catalogue/StoredText.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

std::optional<QList<DepartmentStore::Row>> DepartmentStore::list()
{
    SqlStatement q(QStringLiteral("SELECT Department,Image,Rank,Printer FROM Departments ORDER BY Rank"));
    if (!q.exec())
        return std::nullopt;
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toString(), q.value(1).toByteArray(), SqlNumber::toInt(q.value(2)),
                    SqlNumber::toInt(q.value(3))};
    return rows;
}

std::optional<QStringList> DepartmentStore::names(bool sorted)
{
    SqlStatement q(sorted ? QStringLiteral("SELECT Department FROM Departments ORDER BY Department")
                          : QStringLiteral("SELECT Department FROM Departments"));
    if (!q.exec())
        return std::nullopt;
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<QByteArray> DepartmentStore::picture(const QString& name, bool* found)
{
    *found = false;
    SqlStatement q(QStringLiteral("SELECT Image FROM Departments WHERE Department=?"), {name});
    if (!q.exec())
        return std::nullopt;
    // A missing row and a row whose Image is NULL both give an empty array with *found false, so
    // the caller can tell "no picture" from a failed query, which gives nullopt.
    if (!q.next() || q.value(0).isNull())
        return QByteArray();
    *found = true;
    return q.value(0).toByteArray();
}

std::optional<QString> DepartmentStore::existing(const QString& name)
{
    const std::optional<QVariant> found = SqlStatement::scalar(
        QStringLiteral("SELECT Department FROM Departments WHERE UPPER(Department)=?"), {name.toUpper()});
    if (!found)
        return std::nullopt;
    // An invalid value means no row matched and gives a null QString; a stored name that reads as
    // null comes back as an empty but non-null text, so the caller can test isNull() for "none".
    if (!found->isValid())
        return QString();
    return found->toString().isNull() ? QStringLiteral("") : found->toString();
}

bool DepartmentStore::add(const QString& name, int printer, const QByteArray& picture)
{
    TransactionGuard transaction;
    const std::optional<QVariant> top =
        SqlStatement::scalar(QStringLiteral("SELECT MAX(Rank)+1 FROM Departments"));
    if (!top)
        return false;
    // On an empty table MAX yields no valid value and the first department gets rank 1; otherwise,
    // with ranks up to 4, the new one gets 5.
    const int rank = top->isValid() ? SqlNumber::toInt(*top) : 1;
    if (!SqlStatement::run(
            QStringLiteral("INSERT INTO Departments (Department,Printer,Image,Rank) VALUES (?,?,?,?)"),
            {StoredText::upper(name, 25), printer, StoredText::picture(picture), rank}))
        return false;
    return transaction.commit();
}

bool DepartmentStore::update(const QString& oldName, const QString& newName, int printer,
                             const std::optional<QByteArray>& picture)
{
    TransactionGuard transaction;
    // Built once so the Departments row and the Inventory rows receive the same upper-cased text.
    const QVariant stored = StoredText::upper(newName, 25);
    const bool written =
        picture
            ? SqlStatement::run(
                  QStringLiteral("UPDATE Departments SET Department=?,Image=?,Printer=? WHERE Department=?"),
                  {stored, StoredText::picture(*picture), printer, oldName})
            : SqlStatement::run(
                  QStringLiteral("UPDATE Departments SET Department=?,Printer=? WHERE Department=?"),
                  {stored, printer, oldName});
    // Items still filed under the old name are renamed in the same transaction; if either
    // statement fails, false is returned before the commit.
    if (!written || !SqlStatement::run(QStringLiteral("UPDATE Inventory SET Department=? WHERE Department=?"),
                                       {stored, oldName}))
        return false;
    return transaction.commit();
}

bool DepartmentStore::remove(const QString& name)
{
    // A single statement with no transaction; items of the department in Inventory are left as
    // they are.
    return SqlStatement::run(QStringLiteral("DELETE FROM Departments WHERE Department=?"), {name});
}

bool DepartmentStore::move(const QString& name, int rank, int target)
{
    TransactionGuard transaction;
    // The department itself is excluded. If several rows share `target`, the alphabetically first
    // one is swapped.
    const std::optional<QVariant> holder = SqlStatement::scalar(
        QStringLiteral(
            "SELECT Department FROM Departments WHERE Rank=? AND Department<>? ORDER BY Department"),
        {target, name});
    if (!holder)
        return false;
    const bool swapped = holder->isValid();
    const QString other = holder->toString();
    const QString sql = QStringLiteral("UPDATE Departments SET Rank=? WHERE Department=?");
    // Example: A at rank 3 moves to 2, held by B. B goes to ParkingRank, A takes 2, then B takes
    // 3. When no one holds 2, only A's rank is written.
    if (swapped && !SqlStatement::run(sql, {ParkingRank, other}))
        return false;
    if (!SqlStatement::run(sql, {target, name}))
        return false;
    if (swapped && !SqlStatement::run(sql, {rank, other}))
        return false;
    return transaction.commit();
}
