#include "core/db/TillClaims.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"

#include <QDateTime>
#include <QHash>

namespace {

const QString kTable = QString::fromLatin1(TillClaims::table);

// So many rows to one INSERT: well inside every engine's limit of bound
// values.
constexpr int kRowsAStatement = 100;

QString marks(qsizetype count)
{
    QStringList list;
    for (qsizetype at = 0; at < count; ++at)
        list << QStringLiteral("?");
    return list.join(QLatin1Char(','));
}

bool run(const QString& text, const QVariantList& values, QSqlQuery* failure, QSqlDatabase db,
         int* affected = nullptr)
{
    SqlStatement statement(text, values, db);
    if (failure)
        statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (affected)
        *affected = statement.rowsAffected();
    return true;
}

} // namespace

bool TillClaims::add(const QString& kind, int item, const QList<int>& lines, QSqlQuery* failure,
                     QSqlDatabase db)
{
    const TillPresence& till = TillPresence::current();
    const QString since = SqlDialect::dateTimeText(QDateTime::currentDateTime());
    for (qsizetype first = 0; first < lines.size(); first += kRowsAStatement) {
        const QList<int> part = lines.mid(first, kRowsAStatement);
        QVariantList keys = {kind, item};
        QVariantList values;
        QStringList rows;
        for (int line : part) {
            keys << line;
            values << kind << item << line << till.token() << till.host() << since;
            rows << QStringLiteral("(?,?,?,?,?,?)");
        }
        if (!run(QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=? AND Line IN (%2)")
                     .arg(kTable, marks(part.size())),
                 keys, failure, db) ||
            !run(QStringLiteral("INSERT INTO %1 (Kind,Item,Line,Till,Host,Since) VALUES ").arg(kTable) +
                     rows.join(QLatin1Char(',')),
                 values, failure, db))
            return false;
    }
    return true;
}

std::optional<int> TillClaims::remove(const QString& kind, int item, const QList<int>& lines,
                                      QSqlQuery* failure, QSqlDatabase db)
{
    QString text = QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=? AND Till=?").arg(kTable);
    QVariantList values = {kind, item, TillPresence::current().token()};
    if (!lines.isEmpty()) {
        text += QStringLiteral(" AND Line IN (%1)").arg(marks(lines.size()));
        for (int line : lines)
            values << line;
    }
    int removed = 0;
    if (!run(text, values, failure, db, &removed))
        return std::nullopt;
    return removed;
}

std::optional<QList<TillClaims::Claim>> TillClaims::find(const QString& kind, int item, QSqlQuery* failure,
                                                         QSqlDatabase db)
{
    QString text = QStringLiteral("SELECT Kind,Item,Line,Till,Host,Since FROM %1 WHERE Kind=?").arg(kTable);
    QVariantList values = {kind};
    if (item != 0) {
        text += QStringLiteral(" AND Item=?");
        values << item;
    }
    SqlStatement rows(text + QStringLiteral(" ORDER BY Item,Line"), values, db);
    if (failure)
        rows.keepFailureIn(failure);
    if (!rows.exec())
        return std::nullopt;
    QList<Claim> claims;
    while (rows.next())
        claims << Claim{rows.value(0).toString(), rows.value(1).toInt(),    rows.value(2).toInt(),
                        rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString()};
    return claims;
}

std::optional<QList<TillClaims::Claim>> TillClaims::ofStoppedTills(const QString& kind, int item,
                                                                   QSqlDatabase db)
{
    QSqlQuery ignored;
    const auto all = find(kind, item, &ignored, db);
    if (!all)
        return std::nullopt;
    const QString own = TillPresence::current().token();
    QHash<QString, bool> stopped;
    QList<Claim> claims;
    for (const Claim& claim : *all) {
        if (claim.till == own)
            continue;
        if (!stopped.contains(claim.till))
            stopped.insert(claim.till, TillPresence::isStopped(claim.till, db));
        if (stopped.value(claim.till))
            claims << claim;
    }
    return claims;
}

std::optional<int> TillClaims::takeOver(const QString& kind, int item, const QString& fromTill,
                                        QSqlQuery* failure, QSqlDatabase db)
{
    const TillPresence& till = TillPresence::current();
    int moved = 0;
    if (!run(QStringLiteral("UPDATE %1 SET Till=?,Host=?,Since=? WHERE Kind=? AND Item=? AND Till=?")
                 .arg(kTable),
             {till.token(), till.host(), SqlDialect::dateTimeText(QDateTime::currentDateTime()), kind, item,
              fromTill},
             failure, db, &moved))
        return std::nullopt;
    return moved;
}

std::optional<int> TillClaims::drop(const QString& kind, int item, const QString& fromTill,
                                    QSqlQuery* failure, QSqlDatabase db)
{
    int removed = 0;
    if (!run(QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=? AND Till=?").arg(kTable),
             {kind, item, fromTill}, failure, db, &removed))
        return std::nullopt;
    return removed;
}
