#pragma once

#include "core/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <optional>

// A wait for another till's lock that runs out on every engine, so that a
// till whose neighbour froze while holding something decides what to do
// (SqlDialect::waitRanOut()) instead of blocking inside the database or
// failing after the engine's own long wait. SQLite and MariaDB keep the
// limit for the connection: it holds from construction to destruction.
// PostgreSQL keeps it for a transaction: limitTransaction() after each
// BEGIN.
class LockWaitLimit
{
public:
    LockWaitLimit(QSqlDatabase db, int milliseconds);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

    // How long a statement on `db` may wait for a busy database: the limit
    // in force there, else the engine's usual wait. Our own retries on a
    // busy SQLite file (the till's presence) keep to it, so a wait that must
    // run out soon is not stretched by them.
    static int busyWaitMs(const QSqlDatabase& db);

    // Limits the transaction just begun (PostgreSQL).
    void limitTransaction();
    // The open transaction goes on with the waits it had before
    // (PostgreSQL; elsewhere the destructor puts them back).
    void liftFromTransaction();

private:
    bool perTransaction() const { return m_dialect.isPostgreSql(); }

    QSqlDatabase m_db;
    SqlDialect m_dialect;
    std::optional<QVariantList> m_kept;
    int m_milliseconds;
    std::optional<int> m_outerLimit; // the limit this one stands in for
};
