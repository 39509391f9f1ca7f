/*
 * Carries out the database writes of a processed cash up on one connection. Status changes go
 * through runAll, which runs a list of statements in one TransactionGuard and commits only when
 * all of them succeed. Each move into an archive table copies the columns both tables share with
 * INSERT ... SELECT, then deletes the same rows under a LockedTransaction. The copied and deleted
 * counts are checked against the expected count before the commit. Lines move in repeated passes
 * of up to passSize, while settled accounts move in one transaction, at most accountsPerStatement
 * accounts per statement. Counters keep the passes, lines and accounts moved.
 */
#include "dayend/CashUpArchive.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/BillReversals.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"
#include "dayend/CashUpDocument.h"
#include "dayend/CashUpScope.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The status values as QStrings, ready to be bound to statements.
const QString kPosted = QString::fromLatin1(CashUpScope::postedStatus);
const QString kClaimed = QString::fromLatin1(CashUpScope::claimedStatus);

// The reversals of bills taken back run with the ledger rows.
const QString kReversals = QStringLiteral("UPDATE %1 SET Status=? WHERE %2")
                               .arg(QLatin1String(BillReversals::table), QStringLiteral("%1"));

// The lines a pass may move: counted (by this cash up or an earlier one)
// lines of invoices that are no longer open.
const QString kMovable = QStringLiteral("CashUp<>0 AND InvoiceNumber IN (SELECT MyNumber FROM Invoice WHERE "
                                        "Status<>'P')");

// A lock that could not begin its transaction is reported here, so callers only return false.
bool reportLock(const LockedTransaction& lock)
{
    if (lock.isActive())
        return true;
    SqlStatement::report(lock.error());
    return false;
}

// A move that did not copy and delete the same rows is undone and said so.
bool sameCount(int copied, int deleted, int expected)
{
    // Both counts must match the expected count. For example, 1000 copied but 999 deleted out of
    // 1000 gives the warning and false, and the caller returns without committing.
    if (copied == expected && deleted == expected)
        return true;
    MessageBox::warning(mainWidget(), QCoreApplication::translate("Utility", "Brovanel - Cash Up"),
                        QCoreApplication::translate("Utility",
                                                    "The archive copied %1 and removed %2 of %3 rows; that "
                                                    "step has been undone.")
                            .arg(copied)
                            .arg(deleted)
                            .arg(expected));
    return false;
}

// The statements run in list order. The first failure returns before the commit, so none of the
// list is committed.
bool runAll(const QList<std::pair<QString, QVariantList>>& statements, QSqlDatabase db)
{
    TransactionGuard transaction(db);
    for (const auto& [text, values] : statements) {
        if (!SqlStatement::run(text, values, db))
            return false;
    }
    return transaction.commit();
}

} // namespace

CashUpArchive::CashUpArchive(QSqlDatabase db) : m_db(db) {}

// Only not-counted lines become being-counted, so lines written later wait for the next cash up.
// Journal rows and reversals are claimed whenever they are not yet posted, which takes in rows an
// unfinished earlier claim left claimed.
bool CashUpArchive::claim()
{
    if (!BillReversals::ensure(m_db))
        return false;
    // Each table written first, in the order a till's lock takes them
    // (their names sorted): holding the ledger while waiting for the lines
    // would close a circle with a till's lock that holds the lines and
    // waits for the ledger.
    return runAll({{QStringLiteral("UPDATE InvoiceItem SET CashUp=? WHERE CashUp=?"),
                    {CashUpScope::beingCounted, CashUpScope::notCounted}},
                   {QStringLiteral("UPDATE InvoiceItemArchive SET CashUp=? WHERE CashUp=?"),
                    {CashUpScope::beingCounted, CashUpScope::notCounted}},
                   {QStringLiteral("UPDATE Journal SET Status=? WHERE Status<>?"), {kClaimed, kPosted}},
                   {kReversals.arg(QStringLiteral("Status<>?")), {kClaimed, kPosted}}},
                  m_db);
}

// Only rows in the claimed status become posted; rows written after claim() keep their status.
bool CashUpArchive::post()
{
    return runAll({{QStringLiteral("UPDATE Journal SET Status=? WHERE Status=?"), {kPosted, kClaimed}},
                   {kReversals.arg(QStringLiteral("Status=?")), {kPosted, kClaimed}}},
                  m_db);
}

// Both tables are updated because archiveLines has carried being-counted lines into
// InvoiceItemArchive with their mark.
bool CashUpArchive::markCounted()
{
    return runAll({{QStringLiteral("UPDATE InvoiceItem SET CashUp=? WHERE CashUp=?"),
                    {CashUpScope::counted, CashUpScope::beingCounted}},
                   {QStringLiteral("UPDATE InvoiceItemArchive SET CashUp=? WHERE CashUp=?"),
                    {CashUpScope::counted, CashUpScope::beingCounted}}},
                  m_db);
}

// With no case-insensitive match among the stored names, the layout is asked for under the name as
// given.
QSqlRecord CashUpArchive::layout(const QString& table) const
{
    // PostgreSQL keeps the names in small letters and finds the layout of
    // no other spelling.
    for (const QString& stored : m_db.tables()) {
        if (stored.compare(table, Qt::CaseInsensitive) == 0)
            return m_db.record(stored);
    }
    return m_db.record(table);
}

// Names match whatever their case, and the source's spelling is kept. For example, source "CashUp"
// and target "cashup" give "CashUp", while a source column the target lacks is left out.
QStringList CashUpArchive::sharedColumns(const QString& from, const QString& to) const
{
    const QSqlRecord target = layout(to);
    const QSqlRecord source = layout(from);
    QStringList columns;
    for (int i = 0; i < source.count(); ++i) {
        const QString name = source.fieldName(i);
        for (int j = 0; j < target.count(); ++j) {
            if (target.fieldName(j).compare(name, Qt::CaseInsensitive) == 0) {
                columns << name;
                break;
            }
        }
    }
    return columns;
}

int CashUpArchive::linesToMove()
{
    QSqlQuery ignored;
    std::optional<QSqlRecord> count;
    SqlStatement::firstRow(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE ") + kMovable, {}, &count,
                           &ignored, m_db);
    // The count only sizes a progress window, so a failed read gives 0 rather than an error.
    return count && !count->isEmpty() ? SqlNumber::toInt(count->value(0)) : 0;
}

bool CashUpArchive::archiveLines(const std::function<void(int)>& progress)
{
    // The column list is worked out once and used by every pass.
    const QString columns = sharedColumns(QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive"))
                                .join(QLatin1Char(','));
    bool done = false;
    // Each pass commits on its own. A failing pass stops the loop, and the passes before it stay
    // committed.
    while (!done) {
        if (!moveLinePass(columns, &done))
            return false;
        if (progress)
            progress(m_linesMoved);
    }
    return true;
}

bool CashUpArchive::moveLinePass(const QString& columns, bool* done)
{
    // Invoice is locked as well because kMovable reads invoice statuses, and a status change
    // mid-pass would change which lines the range selects.
    LockedTransaction lock(
        {QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive"), QStringLiteral("Invoice")},
        m_db);
    if (!reportLock(lock))
        return false;
    // The ordering makes the first and last numbers the batch's lowest and highest, which the
    // range below relies on.
    SqlStatement batch(QStringLiteral("SELECT MyNumber FROM InvoiceItem WHERE ") + kMovable +
                           QStringLiteral(" ORDER BY MyNumber LIMIT %1").arg(passSize),
                       {}, m_db);
    if (!batch.exec())
        return false;
    QList<qint64> lines;
    while (batch.next())
        lines << batch.value(0).toLongLong();
    // With nothing left to move, the empty transaction is committed and the loop ends.
    if (lines.isEmpty()) {
        *done = true;
        return lock.commit();
    }
    // The batch is the lines of its number range that may move: the lock
    // keeps other tills from adding any while the pass runs.
    const QString range = QStringLiteral(" WHERE MyNumber>=? AND MyNumber<=? AND ") + kMovable;
    // For example, a batch numbered 10 to 2050 copies and deletes the movable lines in that range.
    // Both statements must touch exactly the batch's 1000 lines.
    const QVariantList bounds{lines.first(), lines.last()};
    SqlStatement copy(
        QStringLiteral("INSERT INTO InvoiceItemArchive (%1) SELECT %1 FROM InvoiceItem").arg(columns) + range,
        bounds, m_db);
    if (!copy.exec())
        return false;
    SqlStatement remove(QStringLiteral("DELETE FROM InvoiceItem") + range, bounds, m_db);
    if (!remove.exec())
        return false;
    if (!sameCount(copy.rowsAffected(), remove.rowsAffected(), int(lines.size())))
        return false;
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        return false;
    }
    // A short batch ends the loop. For example, 2300 lines move as 1000, 1000 and 300, while
    // exactly 2000 lines need a third pass that finds none.
    ++m_linePasses;
    m_linesMoved += int(lines.size());
    *done = lines.size() < passSize;
    return true;
}

bool CashUpArchive::listAccounts(QList<int>* accounts)
{
    // Account numbers are appended to `accounts`, which is not cleared first.
    SqlStatement list(QStringLiteral("SELECT AccountNumber FROM Clients ORDER BY Name"), {}, m_db);
    if (!list.exec())
        return false;
    while (list.next())
        accounts->append(SqlNumber::toInt(list.value(0)));
    return true;
}

bool CashUpArchive::archiveAccounts(const QList<int>& accounts, const std::function<void(int)>& progress)
{
    const QString columns =
        sharedColumns(QStringLiteral("Journal"), QStringLiteral("JournalArchive")).join(QLatin1Char(','));
    // Every settled account moves in one transaction under the lock: a
    // commit an account cost more than the moves on a busy day.
    LockedTransaction lock({QStringLiteral("Journal"), QStringLiteral("JournalArchive")}, m_db);
    // A lock that cannot start ends the move before anything is read.
    if (!reportLock(lock))
        return false;
    // Under the lock, one look at every account's posted rows: an account
    // whose posted rows do not come to 0 is not touched.
    SqlStatement sums(
        QStringLiteral("SELECT AccountNumber, SUM(CASE WHEN Description IN ('VR','VI','Q') THEN 0 "
                       "ELSE Amount-Rounding END), COUNT(*) FROM Journal WHERE Status=? GROUP BY "
                       "AccountNumber"),
        {kPosted}, m_db);
    if (!sums.exec())
        return false;
    // Each settled account is mapped to how many posted rows it has. Rows described VR, VI or Q
    // add nothing to the balance but are still counted and moved with the account.
    QHash<int, int> settledRows;
    while (sums.next()) {
        // The balance is judged after CashUpDocument::cents, not on the raw double sum.
        if (CashUpDocument::cents(SqlNumber::toDouble(sums.value(1))) == 0.0)
            settledRows.insert(SqlNumber::toInt(sums.value(0)), SqlNumber::toInt(sums.value(2)));
    }
    QVariantList settled;
    int expected = 0;
    // Only accounts on the given list can move, in its order. A settled account missing from
    // Clients stays in Journal. `expected` adds up the row counts the move must match.
    for (const int account : accounts) {
        if (settledRows.contains(account)) {
            settled << account;
            expected += settledRows.value(account);
        }
    }
    int copied = 0;
    int deleted = 0;
    // For example, 1200 settled accounts run as chunks of 500, 500 and 200. Each statement binds
    // the posted status first, then one placeholder per account.
    for (qsizetype from = 0; from < settled.size(); from += accountsPerStatement) {
        const QVariantList chunk = settled.mid(from, accountsPerStatement);
        const QString which = QStringLiteral(" WHERE Status=? AND AccountNumber IN (%1)")
                                  .arg(QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        const QVariantList values = QVariantList{kPosted} + chunk;
        SqlStatement copy(
            QStringLiteral("INSERT INTO JournalArchive (%1) SELECT %1 FROM Journal").arg(columns) + which,
            values, m_db);
        if (!copy.exec())
            return false;
        SqlStatement remove(QStringLiteral("DELETE FROM Journal") + which, values, m_db);
        if (!remove.exec())
            return false;
        // The counts add up over all chunks and are checked once, so a mismatch in any chunk
        // undoes the whole move.
        copied += copy.rowsAffected();
        deleted += remove.rowsAffected();
    }
    if (!sameCount(copied, deleted, expected))
        return false;
    if (!lock.commit()) {
        SqlStatement::report(lock.error());
        return false;
    }
    // `progress` is told once, at the end, that every listed account was looked at.
    m_accountsMoved = int(settled.size());
    if (progress)
        progress(int(accounts.size()));
    return true;
}
