#include "core/db/ScratchClaim.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"

#include <QDateTime>

namespace {

const QString kClaimTable = QString::fromLatin1(TillClaims::table);
const QString kKind = QString::fromLatin1(ScratchClaim::kind);

} // namespace

bool ScratchClaim::take(const TillPresence& till, QSqlQuery& query)
{
    query.prepare(QStringLiteral("INSERT INTO %1 (Kind,Item,Line,Till,Host,Since) VALUES (?,0,0,?,?,?)")
                      .arg(kClaimTable));
    query.addBindValue(kKind);
    query.addBindValue(till.token());
    query.addBindValue(till.host());
    query.addBindValue(SqlDialect::dateTimeText(QDateTime::currentDateTime()));
    StatementHook::beforeExec(query.lastQuery());
    // Success needs both the insert and StatementHook::answerLost() reporting no lost answer for
    // it.
    return query.exec() && !StatementHook::answerLost(query, true);
}

std::optional<ScratchClaim::Holder> ScratchClaim::holder(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT Till,Host FROM %1 WHERE Kind=? AND Item=0 AND Line=0").arg(kClaimTable));
    query.addBindValue(kKind);
    // No row and a failed query both give nullopt, so callers cannot tell them apart here.
    if (!query.exec() || !query.next())
        return std::nullopt;
    return Holder{query.value(0).toString(), query.value(1).toString()};
}

bool ScratchClaim::moveTo(const TillPresence& till, const QString& fromTill, QSqlDatabase db)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("UPDATE %1 SET Till=?,Host=?,Since=? WHERE Kind=? AND Item=0 AND Line=0 AND Till=?")
            .arg(kClaimTable));
    query.addBindValue(till.token());
    query.addBindValue(till.host());
    query.addBindValue(SqlDialect::dateTimeText(QDateTime::currentDateTime()));
    query.addBindValue(kKind);
    query.addBindValue(fromTill);
    StatementHook::beforeExec(query.lastQuery());
    // The Till=? condition makes the move conditional. If another till moved or removed the claim
    // since it was read, no row changes and the result is false.
    return query.exec() && query.numRowsAffected() == 1;
}

bool ScratchClaim::remove(QSqlDatabase db, const QString& till)
{
    QSqlQuery query(db);
    QString text = QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=0 AND Line=0").arg(kClaimTable);
    // An empty `till` leaves out the Till condition, so the claim goes whoever holds it.
    if (!till.isEmpty())
        text += QStringLiteral(" AND Till=?");
    query.prepare(text);
    query.addBindValue(kKind);
    if (!till.isEmpty())
        query.addBindValue(till);
    StatementHook::beforeExec(query.lastQuery());
    return query.exec();
}

std::optional<int> ScratchClaim::removeOwn(QSqlDatabase db, const QString& till)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=0 AND Line=0 AND Till=?").arg(kClaimTable));
    query.addBindValue(kKind);
    query.addBindValue(till);
    StatementHook::beforeExec(query.lastQuery());
    if (!query.exec() || StatementHook::answerLost(query, true)) {
        ConnectionKeeper::reopenAfter(db, query.lastError(), false); // a lost connection is said plainly
        return std::nullopt;
    }
    // The claim is one row under its key, so this is 1 when this till's claim went and 0 when the
    // row named another till or was gone.
    return query.numRowsAffected();
}

std::optional<bool> ScratchClaim::isHeldBy(QSqlDatabase db, const QString& till, bool locking)
{
    QSqlQuery query(db);
    QString text = QStringLiteral("SELECT Till FROM %1 WHERE Kind=? AND Item=0 AND Line=0").arg(kClaimTable);
    if (locking)
        text += SqlDialect::fromDatabase(db).lockingRead();
    query.prepare(text);
    query.addBindValue(kKind);
    if (!query.exec())
        return std::nullopt;
    // An absent claim reads as false, not nullopt: it names no till.
    return query.next() && query.value(0).toString() == till;
}

QString ScratchClaim::namesTillCondition()
{
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 WHERE Kind=? AND Item=0 AND Line=0 AND Till=?)")
        .arg(kClaimTable);
}

QVariantList ScratchClaim::namesTill(const QString& till)
{
    // Values in the order of the condition's placeholders: Kind first, then Till.
    return {kKind, till};
}
