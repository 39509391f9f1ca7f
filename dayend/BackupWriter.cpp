#include "dayend/BackupWriter.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/BackupNames.h"
#include "dayend/BackupReversals.h"
#include "dayend/BackupScreenOrders.h"
#include "dayend/BackupText.h"

#include <QFileDevice>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

BackupWriter::BackupWriter(QSqlDatabase db, std::function<bool()> endRead)
    : m_db(db), m_endRead(std::move(endRead)), m_failure(db)
{
}

BackupWriter::~BackupWriter() = default;

bool BackupWriter::readScreenOrders()
{
    auto orders = std::make_unique<BackupScreenOrders>(m_db, m_endRead);
    if (!orders->read(&m_failure))
        return false;
    m_screenOrders = std::move(orders);
    return true;
}

QStringList BackupWriter::listedTables() const
{
    return m_db.tables();
}

bool BackupWriter::isBackedUp(const QString& table)
{
    const QString name = BackupNames::table(table);
    return !name.isEmpty() && name != QLatin1String("Login");
}

BackupWriter::Outcome BackupWriter::writeTable(const QString& table, QFileDevice* out,
                                               const std::function<void(int)>& rowWritten)
{
    const QSqlRecord layout = m_db.record(table);
    QStringList columns; // as the engine reports them, for the SELECT
    QStringList spelled; // as the schema spells them, for the file
    for (int i = 0; i < layout.count(); ++i) {
        columns << layout.fieldName(i);
        spelled << BackupNames::column(table, layout.fieldName(i));
    }

    SqlStatement select(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                            QStringLiteral(" FROM ") + table,
                        {}, m_db);
    select.keepFailureIn(&m_failure);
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
    const QString spelledTable = BackupNames::table(table);
    const QString prefix = BackupText::linePrefix(spelledTable.isEmpty() ? table : spelledTable, spelled);
    QString text = prefix;
    text.reserve(1024);
    // The stock that orders on the tills' screens took stays taken: their
    // lines are in the file too.
    const bool stock = m_screenOrders && spelledTable == QLatin1String("Inventory");
    const int codeColumn = int(spelled.indexOf(QLatin1String("Code")));
    const int quantityColumn = int(spelled.indexOf(QLatin1String("Quantity")));
    const int trackedColumn = int(spelled.indexOf(QLatin1String("ToQuantity")));
    const bool actions = spelledTable == QLatin1String("Actions");
    const int keyColumn = actions ? int(spelled.indexOf(QLatin1String("id"))) : -1;
    qint64 highestKey = 0;
    while (select.next()) {
        if (keyColumn >= 0)
            highestKey = std::max(highestKey, select.value(keyColumn).toLongLong());
        text.truncate(prefix.size());
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            if (stock && i == quantityColumn && codeColumn >= 0 && trackedColumn >= 0 &&
                SqlNumber::toDouble(select.value(trackedColumn)) != 0.0) {
                const double taken = m_screenOrders->stockTaken(select.value(codeColumn).toString());
                if (taken != 0.0) {
                    BackupText::appendLiteral(
                        text, SqlNumber::quantity(SqlNumber::toDouble(select.value(i)) - taken), false);
                    continue;
                }
            }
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
    select.query().finish();
    if (!readEnded())
        return Outcome::QueryFailed;
    const QStringList after =
        m_screenOrders ? m_screenOrders->linesAfter(spelledTable, highestKey) : QStringList();
    const Outcome written = writeLines(after, out);
    if (!actions || written != Outcome::Written)
        return written;
    // A read of its own: the log's table is no longer held.
    const std::optional<QStringList> reversals = BackupReversals::lines(m_db, &m_failure);
    if (!reversals || !readEnded())
        return Outcome::QueryFailed;
    return writeLines(*reversals, out);
}

BackupWriter::Outcome BackupWriter::writeLines(const QStringList& lines, QFileDevice* out)
{
    for (const QString& text : lines) {
        const QByteArray line = text.toUtf8();
        if (out->write(line) != line.size() || out->error() != QFileDevice::NoError)
            return Outcome::WriteFailed;
    }
    return Outcome::Written;
}
