/*
 * Collects rows for one table and writes them as one multi-row INSERT with positional placeholders
 * once a batch is full. flush() writes the rest as a smaller statement prepared for its own size.
 * Full batches share one query, prepared on first use and reused after.
 */
#include "BulkInsert.h"

#include <QSqlError>

BulkInsert::BulkInsert(QSqlDatabase db, const QString& table, const QStringList& columns,
                       int rowsPerStatement)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerStatement(rowsPerStatement), m_full(db)
{
}

QString BulkInsert::statement(int rows) const
{
    // One "?" per column and one group per row: 2 columns and 3 rows give "(?,?),(?,?),(?,?)".
    QStringList marks;
    for (int i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(QLatin1Char(','))) +
           all.join(QLatin1Char(','));
}

bool BulkInsert::add(const QVariantList& row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending += row;
    // With 4 columns and 50 rows a statement, the batch is written when the 200th value arrives.
    if (m_pending.size() < m_rowsPerStatement * m_columns.size())
        return true;
    return write(m_rowsPerStatement);
}

bool BulkInsert::flush()
{
    if (m_pending.isEmpty())
        return true;
    return write(int(m_pending.size() / m_columns.size()));
}

bool BulkInsert::write(int rows)
{
    QSqlQuery partial(m_db);
    const bool full = rows == m_rowsPerStatement;
    QSqlQuery& query = full ? m_full : partial;
    // Partial batches vary in size, so each is prepared afresh; the full statement is prepared
    // only once.
    if (!full || !m_fullPrepared) {
        if (!query.prepare(statement(rows))) {
            m_error = m_table + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
        m_fullPrepared = m_fullPrepared || full;
    }
    for (int i = 0; i < m_pending.size(); ++i)
        query.bindValue(i, m_pending.at(i));
    // A failed statement leaves the rows pending and uncounted, with the table's name in error().
    if (!query.exec()) {
        m_error = m_table + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    m_written += rows;
    m_pending.clear();
    return true;
}
