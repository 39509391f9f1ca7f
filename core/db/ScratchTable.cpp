#include "core/db/ScratchTable.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchClaim.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QThread>

namespace {

std::function<void()>& sleeper()
{
    static std::function<void()> stored;
    return stored;
}

std::function<void(bool)>& holdObserver()
{
    static std::function<void(bool)> stored;
    return stored;
}

bool haveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Restores the wait cursor on every way out (a reported SQL error has
// already taken it off; restoring then is harmless).
class WaitCursor
{
public:
    WaitCursor()
    {
        if (haveGui())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (haveGui() && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

bool askToForce()
{
    const QString text = tr(
        "Brovanel has been waiting quite a long time for\na temporary system resource.\n\nShould I force its "
        "use or wait longer ?\n\nYou should only use Force if you know\nthere was an application crash and "
        "no\nother stations are busy !");
    const int answer = MessageBox::ask(mainWidget(), QMessageBox::Information, tr("Brovanel"), text,
                                       {tr("Force"), tr("Wait")}, 0, 1);
    return answer != 1;
}

} // namespace

bool ScratchTable::exists(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM temp"));
}

void ScratchTable::release(QSqlDatabase db)
{
    tellHeld(false);
    StatementHook::beforeExec();
    // A drop refused for a moment (a busy SQLite file) would leave every
    // till waiting for a table nobody holds: try again while it stands.
    for (int attempt = 1;; ++attempt) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("DROP TABLE temp")) || attempt == FailedCreations || !exists(db))
            break;
        pause();
    }
    // Left behind after a failure, the claim is taken over by the next
    // take of this till or, once it has stopped, of another.
    ScratchClaim::remove(db, TillPresence::of(db).token());
}

void ScratchTable::setSleeper(std::function<void()> newSleeper)
{
    sleeper() = std::move(newSleeper);
}

bool ScratchTable::acquire(const QString& columns, QSqlDatabase db)
{
    const bool held = take(columns, db, false);
    if (held)
        tellHeld(true);
    return held;
}

bool ScratchTable::createsInTransaction(const QSqlDatabase& db)
{
    return !SqlDialect::fromDatabase(db).isMySql();
}

bool ScratchTable::beginWrite(QSqlQuery& query, const QSqlDatabase& db)
{
    // SQLite: the write lock first, so the wait for another till's is the
    // engine's busy wait, never a refusal halfway through.
    return query.exec(SqlDialect::fromDatabase(db).isSqlite() ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN"));
}

bool ScratchTable::take(const QString& columns, QSqlDatabase db, bool inTransaction)
{
    WaitCursor cursor;
    TillPresence& till = TillPresence::of(db);
    if (!till.ensure())
        return false; // reported
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const QString create = QStringLiteral("CREATE TABLE temp (") + columns + QLatin1Char(')');
    int attempts = 0;
    int failedCreations = 0;
    int lostRaces = 0;
    for (;;) {
        QSqlQuery query(db);
        // The claim first, the table under it. In a transaction the claim
        // waits on the engine for another till's brief hold (on SQLite's
        // write lock, on the claim's key on PostgreSQL).
        bool claimed = false;
        if (!inTransaction || beginWrite(query, db)) {
            claimed = ScratchClaim::take(till, query);
            if (claimed) {
                StatementHook::beforeExec();
                if (query.exec(create))
                    return true;
            }
            if (inTransaction) {
                QSqlQuery rollback(db);
                rollback.exec(QStringLiteral("ROLLBACK"));
            } else if (claimed) {
                ScratchClaim::remove(db, till.token());
            }
        }
        bool held = false; // another till's claim or table stood in the way
        if (!claimed) {
            const std::optional<ScratchClaim::Holder> holder = ScratchClaim::holder(db);
            if (holder && takeOverFrom(*holder, db, till))
                continue;
            held = holder.has_value();
        }
        // Lost the race: another till created the table between the look
        // and the creation (and may have dropped it again already), or the
        // engine was busy. Both mean waiting like for any holder; only a
        // creation that keeps failing with no table in the way is a fault.
        // A race can be lost with nothing left to see: another till's
        // claim taken and given up between this till's attempt and its
        // look, or on PostgreSQL a brief hold met in the catalogue ("type
        // "temp" already exists") that has ended since.
        held = held || exists(db);
        if (held) {
            failedCreations = 0;
            lostRaces = 0;
        } else if ((!claimed || dialect.lostCreationRace(query.lastError()))
                       ? ++lostRaces == LostRaces
                       : ++failedCreations == FailedCreations) {
            SqlStatement::report(query);
            return false;
        }
        pause();
        if (attempts == AskAfter) {
            attempts = 0;
            if (askToForce()) {
                QSqlQuery drop(db);
                if (!drop.exec(QStringLiteral("DROP TABLE temp")) && exists(db))
                    SqlStatement::report(drop);
                ScratchClaim::remove(db);
                attempts = AfterForce;
            }
        }
        ++attempts;
    }
}

bool ScratchTable::takeOverFrom(const ScratchClaim::Holder& holder, QSqlDatabase db, const TillPresence& till)
{
    // This connection's own claim is one it failed to remove: it holds no
    // table now, as it takes one.
    const bool own = holder.till == till.token();
    if (!own) {
        if (!TillPresence::isStopped(holder.till, db))
            return false;
        // The claim was read a moment ago: its till may have given it up
        // since (and ended), and another till hold the table now. Only a
        // claim that still names the stopped till is taken, and it is this
        // till's before the table goes: a till that stops from here on
        // leaves a claim the next till takes over again.
        if (!ScratchClaim::moveTo(till, holder.till, db))
            return false;
    }
    QSqlQuery drop(db);
    StatementHook::beforeExec();
    if (!drop.exec(QStringLiteral("DROP TABLE IF EXISTS temp")) || !ScratchClaim::remove(db, till.token()))
        return false;
    if (!own)
        TillPresence::logTakeOver(tr("The temporary system resource"), holder.host);
    return true;
}

ScratchTable::Brief::Brief(const QString& columns, QSqlDatabase db)
    : m_db(db), m_inTransaction(createsInTransaction(db))
{
    m_held = take(columns, m_db, m_inTransaction);
    if (m_held)
        tellHeld(true);
}

ScratchTable::Brief::~Brief()
{
    giveUp();
}

void ScratchTable::Brief::giveUp()
{
    if (!m_held)
        return;
    m_held = false;
    if (!m_inTransaction) {
        ScratchTable::release(m_db);
        return;
    }
    tellHeld(false);
    QSqlQuery rollback(m_db);
    rollback.exec(QStringLiteral("ROLLBACK"));
}

bool ScratchTable::Brief::release()
{
    if (!m_held)
        return false;
    if (!m_inTransaction) {
        m_held = false;
        ScratchTable::release(m_db);
        return true;
    }
    m_held = false;
    tellHeld(false);
    QSqlQuery query(m_db);
    StatementHook::beforeExec();
    if (query.exec(QStringLiteral("DROP TABLE temp")) &&
        ScratchClaim::remove(m_db, TillPresence::of(m_db).token()) && query.exec(QStringLiteral("COMMIT")))
        return true;
    // Undone first (which drops the table too), so the box that tells of it
    // never waits with another till's lock held.
    QSqlQuery rollback(m_db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    SqlStatement::report(query);
    return false;
}

void ScratchTable::setHoldObserver(std::function<void(bool)> observer)
{
    holdObserver() = std::move(observer);
}

void ScratchTable::tellHeld(bool held)
{
    if (holdObserver())
        holdObserver()(held);
}

void ScratchTable::pause()
{
    if (sleeper())
        sleeper()();
    else
        QThread::msleep(1000);
}
