#include "core/db/CommitMark.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

namespace {

const QString kMarkTable = QString::fromLatin1(CommitMark::table);

// So many keys to one removal: well inside every engine's limit of bound
// values, and more than a till ever has waiting.
constexpr int kKeysAStatement = 100;

struct Removals
{
    // Marks that stood and whose outcome this till knows: removed with the
    // next mark's writing. Each was written, so its removal finds its row
    // (a delete of no row would lock a gap on MariaDB).
    QStringList learnt;
    // What the writing of each mark removed, known to be gone once that
    // mark is known to have stood.
    QHash<QString, QStringList> removedBy;
};

int& keepForTests()
{
    static int seconds = 0;
    return seconds;
}

Removals& removals()
{
    static Removals kept;
    return kept;
}

bool runMark(const QString& text, const QVariantList& values, QSqlQuery* failure, QSqlDatabase db)
{
    SqlStatement statement(text, values, db);
    if (failure)
        statement.keepFailureIn(failure);
    return statement.exec();
}

// The marks the writing of `key` removed are gone: none is removed again.
void forgetRemovedBy(const QString& key)
{
    Removals& kept = removals();
    for (const QString& gone : kept.removedBy.take(key))
        kept.learnt.removeAll(gone);
}

QString markPlaceholders(qsizetype count)
{
    QStringList list;
    for (qsizetype at = 0; at < count; ++at)
        list << QStringLiteral("?");
    return list.join(QLatin1Char(','));
}

} // namespace

int CommitMark::keepSeconds()
{
    return keepForTests() > 0 ? keepForTests() : KeepDays * 24 * 3600;
}

int CommitMark::sureSeconds()
{
    return keepSeconds() - keepSeconds() / 7;
}

void CommitMark::setKeepForTests(int seconds)
{
    keepForTests() = seconds;
}

QString CommitMark::newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool CommitMark::write(const QString& key, const QString& kind, int item, QSqlQuery* failure, QSqlDatabase db)
{
    const QStringList removing = removals().learnt.mid(0, kKeysAStatement);
    if (!removing.isEmpty()) {
        QVariantList keys;
        for (const QString& learnt : removing)
            keys << learnt;
        if (!runMark(QStringLiteral("DELETE FROM %1 WHERE ActionKey IN (%2)")
                         .arg(kMarkTable, markPlaceholders(keys.size())),
                     keys, failure, db))
            return false;
    }
    const TillPresence& till = TillPresence::current();
    if (!runMark(QStringLiteral("INSERT INTO %1 (ActionKey,Kind,Item,Till,Made) VALUES (?,?,?,?,%2)")
                     .arg(kMarkTable, SqlDialect::fromDatabase(db).utcDateTimeNow()),
                 {key, kind, item, till.token()}, failure, db))
        return false;
    // Gone once this mark is known to stand; until then still to remove.
    removals().removedBy.insert(key, removing);
    return true;
}

std::optional<CommitMark::Found> CommitMark::look(const QString& key, QSqlQuery* failure, QSqlDatabase db)
{
    QSqlQuery failed;
    SqlStatement mark(QStringLiteral("SELECT Item,Till,Kind FROM %1 WHERE ActionKey=?").arg(kMarkTable), {key},
                      db);
    mark.keepFailureIn(&failed);
    if (mark.exec()) {
        if (!mark.next())
            return Found();
        return Found{SqlNumber::toInt(mark.value(0)), mark.value(1).toString(), mark.value(2).toString()};
    }
    // No table: the action failed before the till could make it (its
    // presence comes first), and wrote nothing.
    if (db.isOpen() && !db.tables().isEmpty() && !db.tables().contains(kMarkTable, Qt::CaseInsensitive))
        return Found();
    if (failure)
        *failure = std::move(failed);
    else
        SqlStatement::report(failed);
    return std::nullopt;
}

void CommitMark::settled(const QString& key, bool stoodThere)
{
    Removals& kept = removals();
    const QStringList removedWith = kept.removedBy.take(key);
    if (!stoodThere)
        return;
    for (const QString& gone : removedWith)
        kept.learnt.removeAll(gone);
    if (!kept.learnt.contains(key))
        kept.learnt << key;
}

void CommitMark::untold(const QString& key)
{
    forgetRemovedBy(key);
}

bool CommitMark::remove(const QString& key, QSqlQuery* failure, QSqlDatabase db)
{
    return runMark(QStringLiteral("DELETE FROM %1 WHERE ActionKey=?").arg(kMarkTable), {key}, failure, db);
}

void CommitMark::leftForOthers(const QString& key)
{
    forgetRemovedBy(key);
}

void CommitMark::removeOld(QSqlDatabase db)
{
    QSqlQuery ignored;
    runMark(QStringLiteral("DELETE FROM %1 WHERE Made<%2")
                .arg(kMarkTable, SqlDialect::fromDatabase(db).utcDateTimeBefore()),
            {keepSeconds()}, &ignored, db);
}

void CommitMark::forgetForTests()
{
    removals() = Removals();
}
