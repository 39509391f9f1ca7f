/*
 * Keeps claim rows (kind, item, line, till, host, since) in one table. This till adds, turns,
 * checks and removes its own rows, reads everyone's, finds those left by stopped tills, and takes
 * them over or drops them. Each write goes through the local run(), which either reports a failure
 * or keeps it in the caller's query, and gives the rows affected where asked. Action counts
 * nesting, so steps queued by afterwards() run only when the outermost action ends.
 */
#include "core/db/TillClaims.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

// Built once, so each statement's arg() reuses the same name.
const QString kTable = QString::fromLatin1(TillClaims::table);

// So many rows to one INSERT: well inside every engine's limit of bound
// values.
constexpr int kRowsAStatement = 100;

// Comma-joined placeholders: marks(3) gives "?,?,?" and marks(0) an empty string; remove(), turn()
// and ownLines() never pass an empty line list here.
QString marks(qsizetype count)
{
    QStringList list;
    for (qsizetype at = 0; at < count; ++at)
        list << QStringLiteral("?");
    return list.join(QLatin1Char(','));
}

// "Kind IN (?,...)" for the kinds, whose values go to `values`.
QString kindIn(const QStringList& kinds, QVariantList* values)
{
    // Kinds go to `values` before whatever the caller appends next, so the Kind IN clause must
    // precede later placeholders in the text.
    for (const QString& kind : kinds)
        *values << kind;
    return QStringLiteral("Kind IN (%1)").arg(marks(kinds.size()));
}

bool run(const QString& text, const QVariantList& values, QSqlQuery* failure, QSqlDatabase db,
         int* affected = nullptr)
{
    // With a failure query given, a failed statement lands there unreported; without one
    // SqlStatement reports it.
    SqlStatement statement(text, values, db);
    if (failure)
        statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (affected)
        *affected = statement.rowsAffected();
    return true;
}

// Steps that wait for the outermost action to end (Action::afterwards).
QList<std::function<void()>>& stepsAfterActions()
{
    // Function-local static: one queue per process, shared by every Action.
    static QList<std::function<void()>> steps;
    return steps;
}

} // namespace

TillClaims::Action::~Action()
{
    // An inner action only steps the shared nesting count back; the one that brings it to zero
    // runs the queue.
    if (--depth() > 0)
        return;
    // A step may run an action of its own, which runs what is left.
    QList<std::function<void()>>& steps = stepsAfterActions();
    // Depth is checked on each turn: a step that opens its own action drains the rest of the queue
    // in that action's destructor, so this loop then finds it empty.
    while (depth() == 0 && !steps.isEmpty())
        steps.takeFirst()();
}

void TillClaims::Action::afterwards(std::function<void()> step)
{
    // Outside any action a step runs at once.
    if (depth() == 0)
        step();
    else
        stepsAfterActions() << std::move(step);
}

bool TillClaims::add(const QString& kind, int item, const QList<int>& lines, QSqlQuery* failure,
                     QSqlDatabase db)
{
    const TillPresence& till = TillPresence::current();
    // One timestamp for every row of this call.
    const QString since = SqlDialect::dateTimeText(QDateTime::currentDateTime());
    // Sorted and deduplicated: {5,2,5} becomes {2,5}, so one statement never carries the same key
    // twice.
    QList<int> distinct = lines;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const QStringList columns = {QStringLiteral("Kind"), QStringLiteral("Item"), QStringLiteral("Line"),
                                 QStringLiteral("Till"), QStringLiteral("Host"), QStringLiteral("Since")};
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    // 250 lines become statements of 100, 100 and 50 rows, at most 600 bound values each; an empty
    // list sends nothing and returns true.
    for (qsizetype first = 0; first < distinct.size(); first += kRowsAStatement) {
        const QList<int> part = distinct.mid(first, kRowsAStatement);
        QVariantList values;
        // Six values a row, in the order of `columns`.
        for (int line : part)
            values << kind << item << line << till.token() << till.host() << since;
        // A row left on a line (never, while claims and rows part together)
        // is replaced rather than deleted first: a DELETE of a missing row
        // locks its gap on MariaDB, and two tills claiming next to each other
        // then deadlock on their INSERTs.
        const QString text = dialect.upsert(
            kTable, columns, {QStringLiteral("Kind"), QStringLiteral("Item"), QStringLiteral("Line")},
            int(part.size()));
        // A failed chunk ends the loop; chunks already sent are not undone here.
        if (!run(text, values, failure, db))
            return false;
    }
    return true;
}

std::optional<int> TillClaims::remove(const QString& kind, int item, const QList<int>& lines,
                                      QSqlQuery* failure, QSqlDatabase db)
{
    return remove(QStringList{kind}, item, lines, failure, db);
}

std::optional<int> TillClaims::remove(const QStringList& kinds, int item, const QList<int>& lines,
                                      QSqlQuery* failure, QSqlDatabase db)
{
    QVariantList values;
    QString text =
        QStringLiteral("DELETE FROM %1 WHERE %2 AND Item=? AND Till=?").arg(kTable, kindIn(kinds, &values));
    values << item << TillPresence::current().token();
    // Without lines, every line of the item under those kinds held by this till is deleted.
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

std::optional<int> TillClaims::turn(const QString& fromKind, const QString& toKind, int item,
                                    const QList<int>& lines, QSqlQuery* failure, QSqlDatabase db)
{
    // Nothing to turn: 0 and no statement.
    if (lines.isEmpty())
        return 0;
    // Placeholder order: SET Kind and Since, then WHERE Kind, Item, Till, then the lines.
    QVariantList values = {toKind, SqlDialect::dateTimeText(QDateTime::currentDateTime()), fromKind, item,
                           TillPresence::current().token()};
    for (int line : lines)
        values << line;
    int turned = 0;
    if (!run(
            QStringLiteral("UPDATE %1 SET Kind=?,Since=? WHERE Kind=? AND Item=? AND Till=? AND Line IN (%2)")
                .arg(kTable, marks(lines.size())),
            values, failure, db, &turned))
        return std::nullopt;
    return turned;
}

std::optional<QList<int>> TillClaims::held(const QString& kind, int item, const QList<int>& lines,
                                           QSqlQuery* failure, QSqlDatabase db)
{
    return ownLines(kind, item, lines, false, failure, db);
}

std::optional<QList<int>> TillClaims::lockHeld(const QString& kind, int item, const QList<int>& lines,
                                               QSqlQuery* failure, QSqlDatabase db)
{
    return ownLines(kind, item, lines, true, failure, db);
}

std::optional<QList<int>> TillClaims::ownLines(const QString& kind, int item, const QList<int>& lines,
                                               bool locked, QSqlQuery* failure, QSqlDatabase db)
{
    // Empty list asked, empty list given, no query sent.
    if (lines.isEmpty())
        return QList<int>();
    QVariantList values = {kind, item, TillPresence::current().token()};
    for (int line : lines)
        values << line;
    const QString ownRows =
        QStringLiteral(" WHERE Kind=? AND Item=? AND Till=? AND Line IN (%1)").arg(marks(lines.size()));
    QString read = QStringLiteral("SELECT Line FROM %1").arg(kTable) + ownRows;
    if (locked) {
        // The no-op UPDATE takes write locks on exactly the rows the read then selects, before the
        // read runs.
        if (!run(QStringLiteral("UPDATE %1 SET Since=Since").arg(kTable) + ownRows, values, failure, db))
            return std::nullopt;
        read += SqlDialect::fromDatabase(db).lockingRead();
    }
    // Gives the subset of the asked lines this till holds: asking {1,2,3} while holding 2 gives
    // {2}.
    SqlStatement rows(read, values, db);
    if (failure)
        rows.keepFailureIn(failure);
    if (!rows.exec())
        return std::nullopt;
    QList<int> kept;
    while (rows.next())
        kept << rows.value(0).toInt();
    return kept;
}

std::optional<QList<TillClaims::Claim>> TillClaims::find(const QString& kind, int item, QSqlQuery* failure,
                                                         QSqlDatabase db)
{
    return findKinds({kind}, item, failure, db);
}

std::optional<QList<TillClaims::Claim>> TillClaims::findKinds(const QStringList& kinds, int item,
                                                              QSqlQuery* failure, QSqlDatabase db)
{
    QVariantList values;
    QString text = QStringLiteral("SELECT Kind,Item,Line,Till,Host,Since FROM %1 WHERE %2")
                       .arg(kTable, kindIn(kinds, &values));
    // Item 0 reads every item of the kinds.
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
    return leftBy({kind}, item, false, db);
}

std::optional<QList<TillClaims::Claim>> TillClaims::unfinished(const QStringList& kinds, int item,
                                                               QSqlDatabase db)
{
    // Inside a running action this till's own claims belong to that action and are left out;
    // outside one they count as unfinished too.
    return leftBy(kinds, item, !actionRunning(), db);
}

std::optional<QList<TillClaims::Claim>> TillClaims::ofThisTill(QSqlQuery* failure, QSqlDatabase db)
{
    SqlStatement rows(QStringLiteral("SELECT Kind,Item,Line,Till,Host,Since FROM %1 WHERE Till=? "
                                     "ORDER BY Kind,Item,Line")
                          .arg(kTable),
                      {TillPresence::current().token()}, db);
    // Kept rather than reported, so the table check below can decide first; handed to *failure
    // only when one is given.
    QSqlQuery failed;
    rows.keepFailureIn(&failed);
    if (!rows.exec()) {
        // The database answers, and the table is missing or this till never
        // had its row here (its presence, which makes the table, comes
        // before any claim): nothing is this till's. Another till may have
        // made the table since the look, on a new database.
        const QStringList tables = db.isOpen() ? db.tables() : QStringList();
        // An empty table list (connection closed, or the look failed) proves nothing, so the
        // failure stands.
        if (!tables.isEmpty() &&
            (!tables.contains(kTable, Qt::CaseInsensitive) || !TillPresence::current().hasRegisteredIn(db)))
            return QList<Claim>();
        if (failure)
            *failure = std::move(failed);
        return std::nullopt;
    }
    QList<Claim> claims;
    while (rows.next())
        claims << Claim{rows.value(0).toString(), rows.value(1).toInt(),    rows.value(2).toInt(),
                        rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString()};
    return claims;
}

std::optional<QList<TillClaims::Claim>> TillClaims::leftBy(const QStringList& kinds, int item, bool ownToo,
                                                           QSqlDatabase db)
{
    // Failures are kept in a local query and dropped: the caller gets only nullopt.
    QSqlQuery ignored;
    const auto all = findKinds(kinds, item, &ignored, db);
    if (!all)
        return std::nullopt;
    const QString own = TillPresence::current().token();
    QHash<QString, bool> stopped;
    QList<Claim> claims;
    for (const Claim& claim : *all) {
        // This till's own claims pass only when ownToo is set; they are never judged stopped.
        if (claim.till == own) {
            if (ownToo)
                claims << claim;
            continue;
        }
        // Each other till is judged once per call, however many claims it holds.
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
    // Moves every claim of the kind and item from fromTill to this till, with this till's host and
    // a fresh Since; gives the count moved.
    if (!run(QStringLiteral("UPDATE %1 SET Till=?,Host=?,Since=? WHERE Kind=? AND Item=? AND Till=?")
                 .arg(kTable),
             {till.token(), till.host(), SqlDialect::dateTimeText(QDateTime::currentDateTime()), kind, item,
              fromTill},
             failure, db, &moved))
        return std::nullopt;
    return moved;
}

std::optional<int> TillClaims::takeOverAs(const QStringList& kinds, const QString& toKind, int item,
                                          const QString& fromTill, QSqlQuery* failure, QSqlDatabase db)
{
    // Values start with SET's two; kindIn appends the kinds, then item and fromTill follow WHERE's
    // order. Unlike takeOver(), Host and Since are left as they were.
    QVariantList values = {toKind, TillPresence::current().token()};
    const QString text = QStringLiteral("UPDATE %1 SET Kind=?,Till=? WHERE %2 AND Item=? AND Till=?")
                             .arg(kTable, kindIn(kinds, &values));
    values << item << fromTill;
    int moved = 0;
    if (!run(text, values, failure, db, &moved))
        return std::nullopt;
    return moved;
}

std::optional<int> TillClaims::drop(const QString& kind, int item, const QString& fromTill,
                                    QSqlQuery* failure, QSqlDatabase db)
{
    int removed = 0;
    // Deletes fromTill's claims of the kind and item without judging whether that till has
    // stopped.
    if (!run(QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=? AND Till=?").arg(kTable),
             {kind, item, fromTill}, failure, db, &removed))
        return std::nullopt;
    return removed;
}

std::optional<int> TillClaims::removeEvery(const QString& kind, int item, QSqlQuery* failure, QSqlDatabase db)
{
    int removed = 0;
    // Every till's rows of the kind and item are deleted, this till's included.
    if (!run(QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=?").arg(kTable), {kind, item}, failure, db,
             &removed))
        return std::nullopt;
    return removed;
}
