#pragma once

#include "InstallDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <utility>

// The sales a database already holds, read before a backup goes into it.
// The ledger's and the order lines' rows have no key a backup line could
// meet again: replayed over the rows they came from, they would stand
// twice and the next cash up would count those bills again. Only the sales
// tables count; the rows the wizard makes itself (the CASH account, the
// sample tables, the site, the administrator) lie elsewhere.
class HeldSales
{
public:
    HeldSales(const QSqlDatabase& database, const InstallDialect& dialect);

    // Counts the rows of each sales table the database has (a table it
    // lacks holds none). False with `failure` when one cannot be counted.
    bool read(QString* failure);

    bool any() const { return !m_held.isEmpty(); }
    // The tables that hold rows, with their rows: "Invoice (2 rows), ...".
    QString listed() const;

    static QStringList tables();

private:
    // The first value `sql` answers; false with `failure` when it fails.
    bool count(const QString& sql, qlonglong* value, QString* failure) const;

    QSqlDatabase m_database;
    InstallDialect m_dialect;
    QList<std::pair<QString, qlonglong>> m_held;
};
