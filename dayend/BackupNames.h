#pragma once

#include <QString>
#include <QStringList>

// The till's tables and their columns as the schema spells them. A backup
// names them so whichever engine it was made on: PostgreSQL reports every
// name in small letters, and MySQL, which restores it, tells table names
// apart by their letter case.
class BackupNames
{
public:
    // The till's tables, the sessions of logged-in users (Login) among them.
    static const QStringList& tables();
    // `table` as the schema spells it, whatever its letter case; empty for a
    // table that is not the till's.
    static QString table(const QString& table);
    // The columns of one of the till's tables in the schema's spelling.
    static QStringList columns(const QString& table);
    // `column` of `table` as the schema spells it; a column the till does
    // not know stays as it is.
    static QString column(const QString& table, const QString& column);
};
