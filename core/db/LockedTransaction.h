#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

// One transaction that also holds the write lock of a table between tills,
// for a sequence of writes that touches several tables and must not stop
// half-way. The first table is the one locked against other tills; every
// table read or written under the lock is named (MySQL's table locks refuse
// any table they do not name), and a table one statement reads twice is
// named once more under the alias of its second read ("InvoiceItem AS
// listed"). MySQL takes the tables one by one in the order of their names,
// holding each while it waits for the next: a till's transaction that
// touches several of these tables takes them here too, so the two never
// wait on each other in a circle.
//
//   MySQL:      SET autocommit=0; LOCK TABLES a WRITE, b WRITE ...;
//               COMMIT or ROLLBACK; UNLOCK TABLES; SET autocommit=1
//   SQLite:     BEGIN IMMEDIATE ... COMMIT or ROLLBACK
//   PostgreSQL: BEGIN; LOCK TABLE a IN SHARE ROW EXCLUSIVE MODE ... COMMIT
//
// Leaving the scope without commit() rolls everything back.
class LockedTransaction
{
public:
    explicit LockedTransaction(const QStringList& tables, QSqlDatabase db = QSqlDatabase::database());
    ~LockedTransaction();
    LockedTransaction(const LockedTransaction&) = delete;
    LockedTransaction& operator=(const LockedTransaction&) = delete;

    // False when the lock could not be taken; error() tells why.
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    // The statement that failed last (for Utility::sqlError).
    const QSqlQuery& error() const { return m_query; }

private:
    bool begin(const QStringList& tables);
    bool run(const QString& statement);
    bool finish(const QString& statement);

    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_active = false;
    bool m_mysql = false;
};
