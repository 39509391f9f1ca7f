/*
 * Maps each Right to a Personel column by its position in the enum. It reads all of a user's
 * columns in one SELECT and turns each 'Y' into a set bit. held() settles the nobody and Admin
 * cases before touching the database, and check() adds the refusal box on top of held().
 */
#include "core/db/Rights.h"

#include "core/base/MessageBox.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace {

const QString kNobody = QStringLiteral("noone");
const QString kAdmin = QStringLiteral("Admin");

// In the order of the enum.
constexpr std::array<const char*, Rights::Count> kColumns = {
    "MailStatement", "EmailRuns",    "Backup",           "CashUp",           "MonthEnd",       "ReceiveStock",
    "PurgeClient",   "MergeClient",  "Inventory",        "Departments",      "Suppliers",      "Stock",
    "Reports",       "AuditTrail",   "JornalTrail",      "ViewStatement",    "Discount",       "Preferences",
    "TaxControl",    "PriceOveride", "AllowUnValidated", "ViewActions",      "CashOnlyLock",   "Refunds",
    "CashDate",      "ModifyClient", "ViewDocuments",    "StockPriceAdjust", "StockPriceView", "StickyCash",
    "VoidReceipt",   "VoidInvoice",
};
// Ties Count to the enum's last member, so the Count-sized column array is indexed by each right's
// position.
static_assert(static_cast<int>(Right::VoidInvoice) + 1 == Rights::Count);

QString selectAll(const QSqlDatabase& db)
{
    QStringList columns;
    for (const char* column : kColumns)
        columns << QLatin1String(column);
    return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
           QStringLiteral(" FROM Personel WHERE ") +
           SqlDialect::fromDatabase(db).equalsExactly(QStringLiteral("Name"));
}

} // namespace

QString Rights::column(Right right)
{
    // at() rather than [] throws for a value outside the array's range instead of reading past it.
    return QLatin1String(kColumns.at(static_cast<std::size_t>(right)));
}

std::optional<Rights> Rights::read(const QString& user, QSqlQuery* failure, QSqlDatabase db)
{
    SqlStatement statement(selectAll(db), {user}, db);
    statement.keepFailureIn(failure);
    if (!statement.exec())
        return std::nullopt;
    Rights rights;
    // No row leaves every bit clear, so a user missing from Personel holds nothing rather than
    // failing.
    if (statement.next()) {
        // Only the exact text "Y" counts. "N", "y", null or any other value is no right.
        for (int column = 0; column < Count; ++column)
            rights.m_held.set(static_cast<std::size_t>(column),
                              statement.value(column).toString() == QLatin1String("Y"));
    }
    return rights;
}

bool Rights::held(const QString& user, Right right, bool* failed)
{
    if (failed)
        *failed = false;
    // These two cases need no database, so they never fail and never set *failed.
    if (user == kNobody)
        return false;
    if (right == Right::Preferences && user == kAdmin)
        return true;
    const std::optional<Rights> rights = read(user);
    if (!rights) {
        if (failed)
            *failed = true;
        return false;
    }
    return rights->has(right);
}

bool Rights::check(QWidget* parent, const QString& user, Right right)
{
    // Lets check() tell a missing right from a failed read, so a failure gets only the SQL error
    // box.
    bool failed = false;
    if (held(user, right, &failed))
        return true;
    if (!failed) // the SQL error box has said enough
        MessageBox::warning(
            parent, QStringLiteral("Brovanel"),
            QCoreApplication::translate("Sales", "You do not have the right to use this command."));
    return false;
}
