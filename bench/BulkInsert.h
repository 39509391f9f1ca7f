#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Rows for one table written many at a time: one prepared multi-row INSERT
// with every value bound, reused for every full batch. Used by the year
// generator, where a row at a time would take hours on a server.
class BulkInsert
{
public:
    BulkInsert(QSqlDatabase db, const QString& table, const QStringList& columns, int rowsPerStatement = 50);

    // Adds a row (one value per column); writes the batch when it is full.
    // False after a failed statement (see error()).
    bool add(const QVariantList& row);
    // Writes what is waiting.
    bool flush();

    qint64 written() const { return m_written; }
    QString error() const { return m_error; }

private:
    bool write(int rows);
    QString statement(int rows) const;

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
    QVariantList m_pending;
    qint64 m_written = 0;
    QString m_error;
};
