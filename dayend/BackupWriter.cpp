#include "dayend/BackupWriter.h"

#include "core/db/SqlStatement.h"
#include "dayend/BackupText.h"

#include <QFileDevice>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The till's tables; the installer's replay takes these and no other.
const QStringList& tillTables()
{
    static const QStringList names = {
        QStringLiteral("Login"),        QStringLiteral("SysInfo"),
        QStringLiteral("Personel"),     QStringLiteral("Clients"),
        QStringLiteral("Inventory"),    QStringLiteral("Invoice"),
        QStringLiteral("InvoiceItem"),  QStringLiteral("InvoiceItemArchive"),
        QStringLiteral("StockTrace"),   QStringLiteral("StockTraceItem"),
        QStringLiteral("Journal"),      QStringLiteral("JournalArchive"),
        QStringLiteral("Receipt"),      QStringLiteral("Supply"),
        QStringLiteral("Images"),       QStringLiteral("Departments"),
        QStringLiteral("Interest"),     QStringLiteral("Actions"),
        QStringLiteral("Returns"),      QStringLiteral("DTRHistory"),
        QStringLiteral("Compositions"), QStringLiteral("CompositionContents"),
        QStringLiteral("Voids"),
    };
    return names;
}

} // namespace

BackupWriter::BackupWriter(QSqlDatabase db) : m_db(db) {}

QStringList BackupWriter::listedTables() const
{
    return m_db.tables();
}

bool BackupWriter::isBackedUp(const QString& table)
{
    return table.compare(QLatin1String("Login"), Qt::CaseInsensitive) != 0 &&
           tillTables().contains(table, Qt::CaseInsensitive);
}

BackupWriter::Outcome BackupWriter::writeTable(const QString& table, QFileDevice* out,
                                               const std::function<void(int)>& rowWritten) const
{
    const QSqlRecord layout = m_db.record(table);
    QStringList columns;
    for (int i = 0; i < layout.count(); ++i)
        columns << layout.fieldName(i);

    SqlStatement select(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                            QStringLiteral(" FROM ") + table,
                        {}, m_db);
    // Decimals as the server writes them, not as doubles.
    select.query().setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The progress dialog repaints while a table is read: it must not end
    // early in a backup that calls itself complete.
    select.readAcrossOtherStatements();
    if (!select.exec())
        return Outcome::QueryFailed;
    int rows = 0;
    // Each row's line is built in one text that keeps its room from row to
    // row: a year's backup has millions of values.
    const QString prefix = BackupText::linePrefix(table, columns);
    QString text = prefix;
    text.reserve(1024);
    while (select.next()) {
        text.truncate(prefix.size());
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            BackupText::appendLiteral(text, select.value(i), select.query().isNull(i));
        }
        text += QLatin1String(")\n");
        const QByteArray line = text.toUtf8();
        if (out->write(line) != line.size() || out->error() != QFileDevice::NoError)
            return Outcome::WriteFailed;
        ++rows;
        if (rowWritten)
            rowWritten(rows);
    }
    return Outcome::Written;
}
