#include "core/db/BillReversals.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

const QString kChangeId = QStringLiteral("ChangeId");

// A table of an earlier release whose ChangeId this till may not add (a
// MySQL user has no ALTER right) works on without it; it is tried once a
// database in a run of the till.
QSet<QString>& unnamedTables()
{
    static QSet<QString> tables;
    return tables;
}

QString databaseKey(const QSqlDatabase& db)
{
    return db.hostName() + QLatin1Char('/') + db.databaseName();
}

} // namespace

bool BillReversals::namesChanges(QSqlDatabase db)
{
    return db.record(QLatin1String(table)).contains(kChangeId);
}

bool BillReversals::ensure(QSqlDatabase db)
{
    const QString create =
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (InvoiceNumber INTEGER NOT NULL, AccountNumber INTEGER, "
            "MyDate date, Amount DECIMAL(12,2) DEFAULT 0 NOT NULL, Rounding DECIMAL(12,2) DEFAULT 0 "
            "NOT NULL, Cost DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1Price DECIMAL(12,2) DEFAULT 0 NOT "
            "NULL, Tax2Price DECIMAL(12,2) DEFAULT 0 NOT NULL, BothPrice DECIMAL(12,2) DEFAULT 0 NOT "
            "NULL, Tax1 DECIMAL(10,4) DEFAULT 0 NOT NULL, Tax2 DECIMAL(10,4) DEFAULT 0 NOT NULL, "
            "Status CHAR(1) DEFAULT '' NOT NULL, ChangeId VARCHAR(40) DEFAULT '' NOT NULL)")
            .arg(QLatin1String(table));
    QSqlQuery query(db);
    // Two tills making the table at the same moment: the loser finds it.
    if (!query.exec(create) && !QSqlQuery(db).exec(create)) {
        SqlStatement::report(query);
        return false;
    }
    if (unnamedTables().contains(databaseKey(db)) || namesChanges(db))
        return true;
    // A table made before changes were named: its reversals belong to no
    // change on a screen now, so they keep an empty name. Another till may
    // add the column first.
    QSqlQuery(db).exec(QStringLiteral("ALTER TABLE %1 ADD ChangeId VARCHAR(40) DEFAULT '' NOT NULL")
                           .arg(QLatin1String(table)));
    if (!namesChanges(db))
        unnamedTables().insert(databaseKey(db));
    return true;
}

std::optional<QString> BillReversals::add(int invoice, int account, const QVariant& amount,
                                          const QVariant& rounding, QSqlDatabase db)
{
    QStringList parts;
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"})
        parts << QStringLiteral(
                     "SELECT SUM(Cost) AS c, SUM(CASE WHEN Tax1='Y' AND Tax2='N' THEN Price ELSE 0 "
                     "END) AS a, SUM(CASE WHEN Tax2='Y' AND Tax1='N' THEN Price ELSE 0 END) AS b, "
                     "SUM(CASE WHEN Tax1='Y' AND Tax2='Y' THEN Price ELSE 0 END) AS ab FROM %1 WHERE "
                     "InvoiceNumber=?")
                     .arg(QLatin1String(lines));
    const std::optional<QList<QSqlRecord>> sums =
        SqlStatement::rows(parts.join(QStringLiteral(" UNION ALL ")), {invoice, invoice}, db);
    const std::optional<QSqlRecord> rates =
        SqlStatement::row(QStringLiteral("SELECT Tax1,Tax2 FROM Invoice WHERE MyNumber=?"), {invoice}, db);
    if (!sums || !rates)
        return std::nullopt;
    double figures[4] = {0.0, 0.0, 0.0, 0.0};
    for (const QSqlRecord& row : *sums) {
        for (int column = 0; column < 4; ++column)
            figures[column] += SqlNumber::toDouble(row.value(column));
    }
    const auto rate = [&rates](int column) {
        return rates->isEmpty() ? 0.0 : SqlNumber::toDouble(rates->value(column));
    };
    const bool named = namesChanges(db);
    const QString change =
        named ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString::fromLatin1(unnamedChange);
    QVariantList values = {invoice,
                           account,
                           SqlDialect::dateTimeText(QDateTime::currentDateTime()),
                           SqlNumber::money(SqlNumber::toDouble(amount)),
                           SqlNumber::money(SqlNumber::toDouble(rounding)),
                           SqlNumber::money(figures[0]),
                           SqlNumber::money(figures[1]),
                           SqlNumber::money(figures[2]),
                           SqlNumber::money(figures[3]),
                           SqlNumber::rate(rate(0)),
                           SqlNumber::rate(rate(1))};
    if (named)
        values << change;
    const bool added = SqlStatement::run(
        QStringLiteral("INSERT INTO %1 (InvoiceNumber,AccountNumber,MyDate,Amount,Rounding,Cost,Tax1Price,"
                       "Tax2Price,BothPrice,Tax1,Tax2,Status%2) VALUES (?,?,?,?,?,?,?,?,?,?,?,''%3)")
            .arg(QLatin1String(table), named ? QStringLiteral(",ChangeId") : QString(),
                 named ? QStringLiteral(",?") : QString()),
        values, db);
    if (!added)
        return std::nullopt;
    return change;
}

std::optional<int> BillReversals::dropUncounted(int invoice, const QString& change, QSqlDatabase db)
{
    // Without names an invoice has one uncounted reversal at most: one is
    // made only of a row a cash up has posted, and that cash up claimed every
    // reversal made before it.
    const bool named = change != QLatin1String(unnamedChange);
    SqlStatement drop(QStringLiteral("DELETE FROM %1 WHERE InvoiceNumber=? AND Status=''%2")
                          .arg(QLatin1String(table), named ? QStringLiteral(" AND ChangeId=?") : QString()),
                      named ? QVariantList{invoice, change} : QVariantList{invoice}, db);
    if (!drop.exec())
        return std::nullopt;
    return drop.rowsAffected();
}
