#include "core/db/UserLookup.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

bool UserLookup::byCode(const QString& code, std::optional<Row>* row, QSqlQuery* failure)
{
    row->reset();
    SqlStatement statement(QStringLiteral("SELECT Name, SP, CashAcc FROM Personel WHERE Code=?"), {code});
    statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (statement.next())
        *row = Row{statement.value(0).toString(), statement.value(1).toString(),
                   SqlNumber::toInt(statement.value(2))};
    return true;
}

bool UserLookup::cashAccount(const QString& name, std::optional<int>* account, QSqlQuery* failure)
{
    account->reset();
    SqlStatement statement(QStringLiteral("SELECT CashAcc FROM Personel WHERE Name=?"), {name});
    statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (statement.next())
        *account = SqlNumber::toInt(statement.value(0));
    return true;
}

bool UserLookup::accountName(int account, std::optional<QString>* name, QSqlQuery* failure)
{
    name->reset();
    SqlStatement statement(QStringLiteral("SELECT Name from Clients WHERE AccountNumber=?"), {account});
    statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (statement.next())
        *name = statement.value(0).toString();
    return true;
}
