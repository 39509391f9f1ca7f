/*
 * Inserts one action-log row through SqlStatement, binding the five values in order.
 */
#include "core/db/ActionLog.h"

#include "core/db/SqlStatement.h"

bool ActionLog::add(const QVariantList& row)
{
    return SqlStatement::run(
        QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) VALUES (?,?,?,?,?)"), row);
}
