#pragma once

#include <QSqlDatabase>

// Runs a sequence of writes as one transaction: commit() makes them stick;
// leaving the scope without commit() rolls every one of them back.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase db = QSqlDatabase::database());
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False when the transaction could not be started.
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    void end();

    QSqlDatabase m_db;
    bool m_active = false;
};
