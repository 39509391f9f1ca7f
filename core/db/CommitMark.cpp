#include "core/db/CommitMark.h"

#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"

#include <QRandomGenerator>

namespace {

const QString kTable = QString::fromLatin1(CommitMark::table);

// The mark this till wrote last, removed with the next one's writing.
int& lastWritten()
{
    static int number = 0;
    return number;
}

bool run(const QString& text, const QVariantList& values, QSqlQuery* failure, QSqlDatabase db)
{
    SqlStatement statement(text, values, db);
    if (failure)
        statement.keepFailureIn(failure);
    return statement.exec();
}

} // namespace

int CommitMark::next()
{
    // A number no mark of this till's token has had (a till's token is new
    // at each start).
    static int number = int(QRandomGenerator::global()->bounded(1, 1 << 30));
    return ++number;
}

bool CommitMark::write(int number, int item, QSqlQuery* failure, QSqlDatabase db)
{
    const QString till = TillPresence::current().token();
    // By its key: a delete of no row would lock a gap on MariaDB.
    if (lastWritten() != 0 &&
        !run(QStringLiteral("DELETE FROM %1 WHERE Till=? AND Mark=?").arg(kTable), {till, lastWritten()}, failure,
             db))
        return false;
    if (!run(QStringLiteral("INSERT INTO %1 (Till,Mark,Item) VALUES (?,?,?)").arg(kTable), {till, number, item},
             failure, db))
        return false;
    // Known as written once committed; until then the one before is the
    // one to remove (removing it twice removes nothing).
    lastWritten() = number;
    return true;
}

std::optional<int> CommitMark::stood(int number, QSqlDatabase db)
{
    // The table comes with the claims' tables: a save that failed before
    // the till could register wrote no mark, and the look finds none.
    if (!TillPresence::current().ensure())
        return std::nullopt;
    const auto item = SqlStatement::scalar(QStringLiteral("SELECT Item FROM %1 WHERE Till=? AND Mark=?").arg(kTable),
                                           {TillPresence::current().token(), number}, db);
    if (!item)
        return std::nullopt;
    return item->isValid() ? SqlNumber::toInt(*item) : 0;
}
