/*
 * Counts the rows already held in a fixed list of sales tables, so that the wizard can tell
 * whether a database already has sales. Call read first: it clears earlier results, checks that
 * the database still answers, and then counts the rows of each listed table the database has
 * through count, keeping only the tables that are not empty. any and listed report only what the
 * last read kept.
 */
#include "HeldSales.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

HeldSales::HeldSales(const QSqlDatabase& database, const InstallDialect& dialect)
    : m_database(database), m_dialect(dialect)
{
}

QStringList HeldSales::tables()
{
    return {QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),    QStringLiteral("InvoiceItemArchive"),
            QStringLiteral("Journal"), QStringLiteral("JournalArchive"), QStringLiteral("Receipt")};
}

bool HeldSales::read(QString* failure)
{
    // Cleared first so that repeated reads never add up; a read that fails part way keeps only the
    // tables counted before the failure.
    m_held.clear();
    const QStringList present = m_database.tables();
    // A list that could not be read comes back empty, like a new
    // database's: the database must still answer after it (SQLite reads
    // its file only for a table).
    const QString answers = m_dialect.isSqlite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master")
                                                 : QStringLiteral("SELECT 1");
    qlonglong answered = 0;
    if (!count(answers, &answered, failure))
        return false;
    for (const QString& table : tables()) {
        if (!present.contains(table, Qt::CaseInsensitive))
            continue;
        // The names are this program's own, never the user's.
        qlonglong rows = 0;
        // On failure the table's name leads the error, as in "Journal: <database text>".
        if (!count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), &rows, failure)) {
            failure->prepend(table + QStringLiteral(": "));
            return false;
        }
        // Empty tables are left out, so any() is false when every sales table present has no rows.
        if (rows > 0)
            m_held.append({table, rows});
    }
    return true;
}

bool HeldSales::count(const QString& sql, qlonglong* value, QString* failure) const
{
    QSqlQuery query(m_database);
    if (query.exec(sql) && query.next()) {
        *value = query.value(0).toLongLong();
        return true;
    }
    // Prefers the database's own message and falls back to the driver's text when the database
    // gave none.
    const QString answer = query.lastError().databaseText().trimmed();
    *failure = answer.isEmpty() ? query.lastError().driverText() : answer;
    return false;
}

QString HeldSales::listed() const
{
    QStringList parts;
    for (const auto& [table, rows] : m_held)
        parts << QCoreApplication::translate("GUIInstall", "%1 (%n row(s))", nullptr, int(rows)).arg(table);
    return parts.join(QStringLiteral(", "));
}
