#include "core/db/CommitMark.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

const QString kTable = QString::fromLatin1(TillClaims::table);
const QString kKind = QString::fromLatin1(CommitMark::kind);

// The mark this till wrote last, removed with the next one's writing (by
// its key: a delete of no row would lock a gap on MariaDB).
struct Written
{
    int number = 0;
    int item = 0;
};

Written& lastWritten()
{
    static Written written;
    return written;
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
    // Two tills' numbers for one item must not meet in the key: each till
    // starts at a number of its own.
    static int number = int(QRandomGenerator::global()->bounded(1, 1 << 30));
    return ++number;
}

bool CommitMark::write(int number, int item, QSqlQuery* failure, QSqlDatabase db)
{
    const TillPresence& till = TillPresence::current();
    const Written before = lastWritten();
    if (before.number != 0 &&
        !run(QStringLiteral("DELETE FROM %1 WHERE Kind=? AND Item=? AND Line=? AND Till=?").arg(kTable),
             {kKind, before.item, before.number, till.token()}, failure, db))
        return false;
    if (!run(QStringLiteral("INSERT INTO %1 (Kind,Item,Line,Till,Host,Since) VALUES (?,?,?,?,?,?)").arg(kTable),
             {kKind, item, number, till.token(), till.host(),
              SqlDialect::dateTimeText(QDateTime::currentDateTime())},
             failure, db))
        return false;
    // Known as written once committed; until then the one before is the
    // one to remove (removing it twice removes nothing).
    lastWritten() = {number, item};
    return true;
}

std::optional<int> CommitMark::stood(int number, QSqlDatabase db)
{
    const auto item = SqlStatement::scalar(
        QStringLiteral("SELECT Item FROM %1 WHERE Kind=? AND Line=? AND Till=?").arg(kTable),
        {kKind, number, TillPresence::current().token()}, db);
    if (!item)
        return std::nullopt;
    return item->isValid() ? SqlNumber::toInt(*item) : 0;
}
