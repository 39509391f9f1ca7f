#include "HeldSales.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

HeldSales::HeldSales(const QSqlDatabase& database) : m_database(database) {}

QStringList HeldSales::tables()
{
    return {QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),    QStringLiteral("InvoiceItemArchive"),
            QStringLiteral("Journal"), QStringLiteral("JournalArchive"), QStringLiteral("Receipt")};
}

bool HeldSales::read(QString* failure)
{
    m_held.clear();
    const QStringList present = m_database.tables();
    for (const QString& table : tables()) {
        if (!present.contains(table, Qt::CaseInsensitive))
            continue;
        // The names are this program's own, never the user's.
        QSqlQuery query(m_database);
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !query.next()) {
            const QString answer = query.lastError().databaseText().trimmed();
            *failure =
                table + QStringLiteral(": ") + (answer.isEmpty() ? query.lastError().driverText() : answer);
            return false;
        }
        const qlonglong rows = query.value(0).toLongLong();
        if (rows > 0)
            m_held.append({table, rows});
    }
    return true;
}

QString HeldSales::listed() const
{
    QStringList parts;
    for (const auto& [table, rows] : m_held)
        parts << QCoreApplication::translate("GUIInstall", "%1 (%n row(s))", nullptr, int(rows)).arg(table);
    return parts.join(QStringLiteral(", "));
}
