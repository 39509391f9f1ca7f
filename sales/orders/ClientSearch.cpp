/*
 * Builds the condition each client search field stands for and runs it against Clients. condition
 * turns a Field and the typed text into a WHERE clause whose text is always a bound value. find
 * appends it to a fixed column list and makes a Match of each row, and details reads one account's
 * full record. Both return nullopt when a statement fails, kept apart from an empty result.
 */
#include "sales/orders/ClientSearch.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

#include <QSqlRecord>

namespace {

// Columns are upper-cased as well, so "smi" becomes "SMI%" and matches any value that begins with
// it, whatever its case.
QString upperPrefix(const QString& text)
{
    return text.toUpper() + QLatin1Char('%');
}

// The short C form of a number with at most six significant digits (5 is
// "5", twelve and a half "12.5"): how a discount prefix is typed.
QString shortNumber(double value)
{
    // Precision 6 with 'g' drops trailing zeros: 5.0 gives "5" and 12.50 gives "12.5".
    return QString::number(value, 'g', 6);
}

} // namespace

ClientSearch::Condition ClientSearch::condition(Field field, const QString& text, double number)
{
    // Shared shape of the plain text fields: a prefix match on one upper-cased column, ordered by
    // name.
    const auto like = [&text](const char* column, const char* action) {
        return Condition{QStringLiteral("UPPER(%1) LIKE ? ORDER BY Name").arg(QLatin1String(column)),
                         {upperPrefix(text)},
                         QLatin1String(action)};
    };
    // Discounts are numbers: their text form (as the database writes it)
    // begins with the number typed.
    const auto discount = [number](const char* column, const char* action) {
        // A typed 5 gives "5%", which also matches 50 or 5.5: any stored value whose text starts
        // with the digits.
        return Condition{
            QStringLiteral("CAST(%1 AS CHAR(20)) LIKE ? ORDER BY Name").arg(QLatin1String(column)),
            {shortNumber(number) + QLatin1Char('%')},
            QLatin1String(action)};
    };
    switch (field) {
    case Field::Account: {
        bool ok = false;
        // Text such as "12a" gives ok false, so the condition is invalid and find answers with an
        // empty list without running a statement.
        const int account = text.trimmed().toInt(&ok);
        return Condition{
            QStringLiteral("AccountNumber=?"), {account}, QStringLiteral("Search for Table by acc#"), ok};
    }
    case Field::Name:
        // Matches names that begin with the text or hold a later word that does: "smi" finds both
        // "SMITH J" and "JOHN SMITH".
        return Condition{QStringLiteral("(UPPER(Name) LIKE ? OR UPPER(Name) LIKE ?) ORDER BY Name DESC"),
                         {upperPrefix(text), QStringLiteral("% ") + upperPrefix(text)},
                         QStringLiteral("Search for Table")};
    case Field::Email:
        return like("Email", "Search for Table by email");
    case Field::IdNo:
        return like("IDno", "Search for Table by ID");
    case Field::Phone:
        return like("Phone", "Search for Table by phone");
    case Field::Fax:
        return like("Fax", "Search for Table by fax");
    case Field::Cell:
        return like("Cell", "Search for Table by cell");
    case Field::VatNo:
        return like("VatNo", "Search for Table by Vat#");
    case Field::Notes:
        return like("Notes", "Search for Table by Notes");
    case Field::Postal:
        return like("PostalAddr", "Search for Table by Postal");
    case Field::Shipping:
        return like("ShippingAddr", "Search for Table by Shipping");
    case Field::DiscountA:
        return discount("MerchDiscount", "Search for Client by discountA");
    case Field::DiscountC:
        return discount("OtherDiscount", "Search for Client by discountB");
    // No bound values: the typed text plays no part in this search or the next.
    case Field::BadDebt:
        return Condition{QStringLiteral("UPPER(BadDebt)='Y' ORDER BY Name"),
                         {},
                         QStringLiteral("Search for Client with Bad Debt")};
    case Field::KeepCredit:
        return Condition{QStringLiteral("UPPER(KeepCredit)='Y' ORDER BY Name"),
                         {},
                         QStringLiteral("Search for Client with keep credit")};
    case Field::TouchTable:
        // Whole-name equality ignoring case, unlike the prefix searches; ExactName is the same
        // test without an order.
        return Condition{QStringLiteral("UPPER(Name)=? ORDER BY Name DESC"),
                         {text.toUpper()},
                         QStringLiteral("Search for Touch Table")};
    case Field::ExactName:
        return Condition{
            QStringLiteral("UPPER(Name)=?"), {text.toUpper()}, QStringLiteral("Search for Table")};
    case Field::NameWord:
        // Only a word after a space counts, so "smi" finds "JOHN SMITH" but not "SMITH J".
        return Condition{QStringLiteral("UPPER(Name) LIKE ? ORDER BY Name"),
                         {QStringLiteral("% ") + upperPrefix(text)},
                         QStringLiteral("Search for Table")};
    }
    // Reached only by a value outside the enum: an invalid condition, which find treats as no
    // match.
    return Condition{QString(), {}, QString(), false};
}

std::optional<QList<ClientSearch::Match>> ClientSearch::find(const Condition& condition)
{
    // An invalid condition is "no match", an empty list, never the nullopt kept for failures.
    if (!condition.valid)
        return QList<Match>();
    SqlStatement search(
        QStringLiteral("SELECT UPPER(Name),Phone,AccountNumber,BadDebt,MerchDiscount,OtherDiscount,"
                       "PriceTier FROM Clients WHERE ") +
            condition.where,
        condition.values);
    if (!search.exec())
        return std::nullopt;
    QList<Match> matches;
    while (search.next()) {
        // Indexes follow the SELECT list; the name is the upper-cased form and discounts stay text
        // here.
        matches.append({search.value(0).toString(), search.value(1).toString(),
                        SqlNumber::toInt(search.value(2)), search.value(3).toString(),
                        search.value(4).toString(), search.value(5).toString(),
                        SqlNumber::toInt(search.value(6))});
    }
    return matches;
}

std::optional<std::optional<ClientSearch::Details>> ClientSearch::details(int account)
{
    const std::optional<QSqlRecord> row = SqlStatement::row(
        QStringLiteral(
            "SELECT UPPER(Name),ShippingAddr,PostalAddr,Email,IDno,Phone,Fax,Cell,Notes,VatNo,BadDebt,"
            "MerchDiscount,OtherDiscount,PriceTier,KeepCredit FROM Clients WHERE AccountNumber=?"),
        {account});
    if (!row)
        return std::nullopt;
    // An empty record is taken as no row: the account has gone, given as an empty inner optional.
    if (row->isEmpty())
        return std::optional<Details>();
    // Unlike Match, the discounts are read as doubles and the column indexes follow this SELECT.
    const auto text = [&row](int column) { return row->value(column).toString(); };
    return std::optional<Details>(
        Details{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8), text(9),
                text(10), SqlNumber::toDouble(row->value(11)), SqlNumber::toDouble(row->value(12)),
                SqlNumber::toInt(row->value(13)), text(14)});
}
