#include "core/db/ActionLog.h"

#include "core/db/SqlStatement.h"

#include <QStringList>

#include <utility>

namespace {

// Bound values stay well inside every engine's limit per statement.
constexpr qsizetype kRowsPerStatement = 100;

} // namespace

void ActionLog::add(const QVariantList& row)
{
    if (m_batches > 0)
        m_waiting << row;
    else
        write({row});
}

void ActionLog::endBatch()
{
    if (m_batches > 0 && --m_batches > 0)
        return;
    const QList<QVariantList> rows = std::exchange(m_waiting, {});
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerStatement) {
        if (!write(rows.mid(first, kRowsPerStatement)))
            return;
    }
}

bool ActionLog::write(const QList<QVariantList>& rows)
{
    QStringList marks;
    QVariantList values;
    for (const QVariantList& row : rows) {
        marks << QStringLiteral("(?,?,?,?,?)");
        values << row;
    }
    return SqlStatement::run(
        QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) VALUES ") +
            marks.join(QLatin1Char(',')),
        values);
}
