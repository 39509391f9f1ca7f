/*
 * Database lookups for stock receiving: supplier names, the items matching typed text, one item's
 * details and a user's initials. Each lookup returns nullopt when its statement fails, so callers
 * can tell a failure from an empty result. The searches compare upper-cased text.
 */
#include "stock/ReceivingLookup.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

namespace {

// The longest initials returned.
constexpr int InitialsWidth = 10;

// Column 0 is the description and column 1 the code.
std::optional<QList<ReceivingLookup::Match>> matches(const QString& sql, const QVariantList& values)
{
    SqlStatement q(sql, values);
    if (!q.exec())
        return std::nullopt;
    QList<ReceivingLookup::Match> found;
    while (q.next())
        found << ReceivingLookup::Match{q.value(0).toString(), q.value(1).toString()};
    return found;
}

} // namespace

std::optional<QStringList> ReceivingLookup::suppliers()
{
    SqlStatement q(QStringLiteral("SELECT UPPER(Company) FROM Supply"));
    if (!q.exec())
        return std::nullopt;
    QStringList companies;
    while (q.next())
        companies << q.value(0).toString();
    return companies;
}

// Escapes with '!' so typed wildcards match as themselves: "50%_off" becomes "%50!%!_off%". The
// '!' is doubled first, or the escapes added after it would be doubled too.
QString ReceivingLookup::likePattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QLatin1String("!!"));
    escaped.replace(QLatin1Char('%'), QLatin1String("!%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

std::optional<ReceivingLookup::Matches> ReceivingLookup::find(const QString& text)
{
    // Upper-cased to match the UPPER columns of the queries.
    const QString wanted = text.toUpper();
    Matches result;
    const auto whole =
        matches(QStringLiteral("SELECT UPPER(Description),Code FROM Inventory WHERE UPPER(Code)=? OR "
                               "UPPER(Description)=?"),
                {wanted, wanted});
    if (!whole)
        return std::nullopt;
    if (!whole->isEmpty()) {
        const Match& first = whole->first();
        result.items = *whole;
        result.whole = true;
        // exact compares the stored code without upper-casing, so typing "ab1" for a stored code
        // "Ab1" is a whole match but not exact. The first row is whichever the database returns
        // first, as the query has no order.
        result.exact = wanted == first.code || wanted == first.description;
        return result;
    }
    // The partial search runs only when nothing matched whole; its rows are sorted by description,
    // then code.
    const auto part =
        matches(QStringLiteral("SELECT UPPER(Description),Code FROM Inventory WHERE "
                               "UPPER(Description) LIKE ? ESCAPE '!' ORDER BY UPPER(Description), Code"),
                {likePattern(wanted)});
    if (!part)
        return std::nullopt;
    result.items = *part;
    return result;
}

// The outer nullopt means the query failed; an empty inner value means no item has this code. The
// code is compared as given, without upper-casing.
std::optional<std::optional<ReceivingLookup::Details>> ReceivingLookup::details(const QString& code)
{
    const std::optional<QSqlRecord> row = SqlStatement::row(
        QStringLiteral("SELECT UPPER(Supplier),UnitOfMeasure,OnOrder,Price,MarkUp,Cost FROM Inventory "
                       "WHERE Code=?"),
        {code});
    if (!row)
        return std::nullopt;
    if (row->isEmpty())
        return std::optional<Details>();
    Details details;
    details.supplier = row->value(0).toString();
    details.unit = row->value(1).toString();
    details.onOrder = SqlNumber::toDouble(row->value(2));
    details.price = SqlNumber::toDouble(row->value(3));
    details.markup = SqlNumber::toDouble(row->value(4));
    details.cost = SqlNumber::toDouble(row->value(5));
    return std::optional<Details>(details);
}

std::optional<QString> ReceivingLookup::initials(const QString& user)
{
    const std::optional<QVariant> stored =
        SqlStatement::scalar(QStringLiteral("SELECT SP FROM Personel WHERE ") +
                                 SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Name")),
                             {user});
    if (!stored)
        return std::nullopt;
    const QString initials = stored->toString().trimmed();
    // Blank stored initials fall back to the user name: "cashier_one" becomes "CASHIER_ON", cut to
    // ten characters.
    return (initials.isEmpty() ? user : initials).toUpper().left(InitialsWidth);
}
