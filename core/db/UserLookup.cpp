/*
 * Looks up Personel rows by login code or by name, and a Clients name by account number, each with
 * one query through SqlStatement::firstRow. Every function empties its result first, so after a
 * false return, or a true one with no matching row, the result is empty. byWaiterCode is built on
 * byCode and tries the code in capitals before the code as typed.
 */
#include "core/db/UserLookup.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

bool UserLookup::byCode(const QString& code, std::optional<Row>* row, QSqlQuery* failure)
{
    row->reset();
    std::optional<QSqlRecord> found;
    const QString text = QStringLiteral("SELECT Name, SP, CashAcc FROM Personel WHERE ") +
                         SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Code"));
    // firstRow leaves `found` empty when no row matches, and that alone is not a failure.
    if (!SqlStatement::firstRow(text, {code}, &found, failure))
        return false;
    // The preferences keep new and updated codes in capitals, so a code
    // typed in small letters is also looked for in capitals.
    if (!found && code != code.toUpper() && !SqlStatement::firstRow(text, {code.toUpper()}, &found, failure))
        return false;
    if (found)
        *row = Row{found->value(0).toString(), found->value(1).toString(), SqlNumber::toInt(found->value(2))};
    return true;
}

bool UserLookup::byWaiterCode(const QString& typed, std::optional<Row>* row, QSqlQuery* failure)
{
    const QString capitals = typed.toUpper();
    if (!byCode(capitals, row, failure))
        return false;
    // Example: typed "ab" finds nothing as "AB", so it is tried again as "ab". Typed "AB" stops
    // here, because a second lookup would repeat the first.
    if (*row || capitals == typed)
        return true;
    return byCode(typed, row, failure);
}

bool UserLookup::cashAccount(const QString& name, std::optional<int>* account, QSqlQuery* failure)
{
    account->reset();
    std::optional<QSqlRecord> found;
    const QString text = QStringLiteral("SELECT CashAcc FROM Personel WHERE ") +
                         SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Name"));
    if (!SqlStatement::firstRow(text, {name}, &found, failure))
        return false;
    if (found)
        *account = SqlNumber::toInt(found->value(0));
    return true;
}

bool UserLookup::accountName(int account, std::optional<QString>* name, QSqlQuery* failure)
{
    name->reset();
    std::optional<QSqlRecord> found;
    // This query reads Clients rather than Personel, and binds the account number itself as the
    // parameter.
    if (!SqlStatement::firstRow(QStringLiteral("SELECT Name from Clients WHERE AccountNumber=?"), {account},
                                &found, failure))
        return false;
    if (found)
        *name = found->value(0).toString();
    return true;
}
