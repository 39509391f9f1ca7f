#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

// Runs a sequence of writes as one transaction: commit() makes them stick;
// leaving the scope without commit() rolls every one of them back.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase db = QSqlDatabase::database());
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False when the transaction could not be started (a server out of
    // reach and a lock another till held too long are reported here).
    bool isActive() const { return m_active; }
    // False after a failure, which is reported.
    bool commit();
    void rollback();
    // The start that failed, with its failure, for SqlStatement::report.
    const QSqlQuery& error() const { return m_query; }

private:
    bool begin();
    void reportUnreached() const;
    void end();

    QSqlDatabase m_db;
    QSqlQuery m_query; // the start
    bool m_active = false;
};
