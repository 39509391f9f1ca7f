/*
 * Runs SessionLookup's statements on the Login table through SqlStatement, which binds the values
 * in order and then either reports a failing statement or keeps it in *failure. The name test is
 * rebuilt from the connection's dialect on each call. On MySql it compares the name byte for byte,
 * and elsewhere it is a plain equals with one bound value.
 */
#include "core/db/SessionLookup.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

namespace {

bool runLogin(const QString& text, const QVariantList& values, QSqlQuery* failure,
              QSqlDatabase db = QSqlDatabase::database())
{
    SqlStatement statement(text, values, db);
    statement.keepFailureIn(failure);
    return statement.exec();
}

// "Name=?" matching the user's name exactly on every engine.
QString nameIs(const QSqlDatabase& db = QSqlDatabase::database())
{
    return SqlDialect::fromDatabase(db).equalsExactly(QStringLiteral("Name"));
}

} // namespace

bool SessionLookup::find(const QString& name, std::optional<Row>* row, QSqlQuery* failure, QSqlDatabase db)
{
    // Cleared first, so a failure and a missing row both leave *row empty. Only the return value
    // tells the two apart.
    row->reset();
    std::optional<QSqlRecord> found;
    if (!SqlStatement::firstRow(QStringLiteral("SELECT Name,Host FROM Login WHERE ") + nameIs(db), {name},
                                &found, failure, db))
        return false;
    if (found)
        *row = Row{found->value(0).toString(), found->value(1).toString()};
    return true;
}

bool SessionLookup::insert(const QString& name, const QString& host, QSqlQuery* failure, QSqlDatabase db)
{
    return runLogin(QStringLiteral("INSERT INTO Login (Name,Host) VALUES (?,?)"), {name, host}, failure, db);
}

bool SessionLookup::remove(const QString& name, QSqlQuery* failure)
{
    return runLogin(QStringLiteral("DELETE FROM Login WHERE ") + nameIs(), {name}, failure);
}

bool SessionLookup::remove(const QString& name, const QString& host, QSqlQuery* failure)
{
    return runLogin(QStringLiteral("DELETE FROM Login WHERE ") + nameIs() + QStringLiteral(" AND Host=?"),
                    {name, host}, failure);
}
