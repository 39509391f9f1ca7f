#include "core/db/TableLock.h"

#include "core/db/SqlDialect.h"

TableLock::TableLock(const QString& table, QSqlDatabase db) : m_db(db), m_query(db)
{
    m_locked = SqlDialect::fromDatabase(m_db).lockForWrite(m_query, table);
}

TableLock::~TableLock()
{
    if (m_locked)
        release(false);
}

bool TableLock::release(bool commit)
{
    if (!m_locked)
        return false;
    m_locked = false;
    m_query = QSqlQuery(m_db);
    return SqlDialect::fromDatabase(m_db).unlock(m_query, commit);
}
