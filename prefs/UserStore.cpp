/*
 * Runs the Personel, Login and Clients statements behind the personnel page; each returns false
 * after a failed statement and gives its result through an out parameter. Rights are read and
 * written as one Y/N column per Right, in the order Rights::column gives them, placed after the
 * fixed columns. Name lookups all use the dialect's exact-equality condition, and codes go through
 * storedCode before they are stored or compared.
 */
#include "prefs/UserStore.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"

#include <QStringList>

namespace {

QString nameIs()
{
    // The condition for Name comes from the dialect and takes one bound value, the name.
    return SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Name"));
}

QStringList rightColumns()
{
    QStringList columns;
    // Column order follows the Right enum from 0 to Count-1; load relies on it when it reads the
    // rights from index 4.
    for (int i = 0; i < Rights::Count; ++i)
        columns << Rights::column(static_cast<Right>(i));
    return columns;
}

QString yesNo(bool held)
{
    return held ? QStringLiteral("Y") : QStringLiteral("N");
}

// A null text would be bound as NULL; the columns want empty texts.
QString boundInitials(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

bool UserStore::names(QStringList* names)
{
    names->clear();
    SqlStatement statement(QStringLiteral("SELECT Name FROM Personel ORDER BY id"));
    if (!statement.exec())
        return false;
    while (statement.next())
        *names << statement.value(0).toString();
    return true;
}

bool UserStore::load(const QString& name, std::optional<User>* user)
{
    user->reset();
    std::optional<QSqlRecord> row;
    const QString text = QStringLiteral("SELECT SP,Code,Commision,CashAcc,") +
                         rightColumns().join(QLatin1Char(',')) + QStringLiteral(" FROM Personel WHERE ") +
                         nameIs();
    if (!SqlStatement::firstRow(text, {name}, &row))
        return false;
    // No matching user is not a failure: true is returned with *user left empty.
    if (!row || row->isEmpty())
        return true;
    User found;
    found.name = name;
    found.initials = row->value(0).toString();
    found.code = row->value(1).toString();
    found.commission = SqlNumber::toDouble(row->value(2));
    found.cashAccount = SqlNumber::toInt(row->value(3));
    // Right i is read from column 4 + i; anything but "Y", NULL included, counts as not held.
    for (int i = 0; i < Rights::Count; ++i)
        found.rights.at(static_cast<std::size_t>(i)) = row->value(4 + i).toString() == QLatin1String("Y");
    *user = found;
    return true;
}

bool UserStore::update(const User& user)
{
    QStringList assignments = {QStringLiteral("SP=?"), QStringLiteral("Code=?"),
                               QStringLiteral("Commision=?"), QStringLiteral("Gross=?"),
                               QStringLiteral("CashAcc=?")};
    // Gross is always written as Y; values are bound in assignment order.
    QVariantList values = {boundInitials(user.initials), storedCode(user.code),
                           SqlNumber::money(user.commission), QStringLiteral("Y"), user.cashAccount};
    for (int i = 0; i < Rights::Count; ++i) {
        assignments << Rights::column(static_cast<Right>(i)) + QStringLiteral("=?");
        values << yesNo(user.rights.at(static_cast<std::size_t>(i)));
    }
    // The name binds to the WHERE condition's placeholder, after every SET value.
    values << user.name;
    return SqlStatement::run(QStringLiteral("UPDATE Personel SET ") + assignments.join(QLatin1Char(',')) +
                                 QStringLiteral(" WHERE ") + nameIs(),
                             values);
}

bool UserStore::insert(const QString& name, const QString& initials, const QString& code)
{
    // Only name, initials and code are given; the other columns take their schema defaults.
    return SqlStatement::run(QStringLiteral("INSERT INTO Personel (Name, SP, Code) VALUES (?,?,?)"),
                             {name, boundInitials(initials), storedCode(code)});
}

bool UserStore::remove(const QString& name)
{
    // A failed start is said as a failed statement is (once an action: a
    // lost server the guard said already is not said again); a failed
    // commit, by the transaction itself.
    TransactionGuard transaction;
    // Without an active transaction nothing is deleted, and the start error is reported here.
    if (!transaction.isActive()) {
        SqlStatement::report(transaction.error());
        return false;
    }
    // A failing delete returns before commit, so neither delete is committed.
    if (!SqlStatement::run(QStringLiteral("DELETE FROM Personel WHERE ") + nameIs(), {name}) ||
        !SqlStatement::run(QStringLiteral("DELETE FROM Login WHERE ") + nameIs(), {name}))
        return false;
    return transaction.commit(); // a failed commit is said by the transaction
}

bool UserStore::unlock(const QString& name)
{
    return SqlStatement::run(QStringLiteral("DELETE FROM Login WHERE ") + nameIs(), {name});
}

bool UserStore::codeHolder(const QString& code, const QString& except, QString* holder)
{
    holder->clear();
    // UPPER on the column and storedCode on the argument make the comparison ignore case: a stored
    // abc and a typed " ABC " match.
    SqlStatement statement(QStringLiteral("SELECT Name FROM Personel WHERE UPPER(Code)=?"),
                           {storedCode(code)});
    if (!statement.exec())
        return false;
    while (statement.next()) {
        const QString name = statement.value(0).toString();
        // The first holder other than except wins; a match only with except leaves *holder empty.
        if (name != except) {
            *holder = name;
            break;
        }
    }
    return true;
}

bool UserStore::nameExists(const QString& name, bool* exists)
{
    std::optional<QSqlRecord> row;
    if (!SqlStatement::firstRow(QStringLiteral("SELECT Name FROM Personel WHERE ") + nameIs(), {name}, &row))
        return false;
    *exists = row && !row->isEmpty();
    return true;
}

bool UserStore::cashAccounts(QList<CashAccount>* accounts)
{
    accounts->clear();
    // The LIKE patterns select names starting with CASH or TILL.
    SqlStatement statement(QStringLiteral("SELECT AccountNumber, Name FROM Clients WHERE Name LIKE 'CASH%' "
                                          "OR Name LIKE 'TILL%' ORDER BY AccountNumber"));
    if (!statement.exec())
        return false;
    while (statement.next())
        *accounts << CashAccount{SqlNumber::toInt(statement.value(0)), statement.value(1).toString()};
    return true;
}
