#include "core/db/TillPresence.h"

#include "core/db/CommitMark.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/HeldUp.h"
#include "core/db/LockWaitLimit.h"
#include "core/db/PresenceClock.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/StoppedJudgement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>

#include <unistd.h>

namespace {

int& staleSeconds()
{
    static int seconds = TillPresence::DefaultStaleAfter;
    return seconds;
}

TillPresence::TakeOverLog& takeOverLog()
{
    static TillPresence::TakeOverLog log;
    return log;
}

// The server session that holds the till's lock (a column added to a table
// an older till made, where the till's user may).
const QString kSession = QStringLiteral("Session");

QString lockName(const QString& token)
{
    return QStringLiteral("brovanel-till-") + token;
}

// When process `pid` of this machine started, in its clock ticks since the
// machine booted (the 22nd field of /proc/<pid>/stat); empty when there
// is no such process, or it is a zombie waiting to be collected.
QString processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.read(4096);
    // The name between parentheses may hold blanks; the fields after it
    // start with the state, the third field.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return {};
    return QString::fromLatin1(fields.at(19));
}

// Runs a write of the till's row. On SQLite the statement waits for a file
// another till writes, as every write does: a statement refused at once
// (SQLite's way out of two connections waiting for each other, when this
// one reads too) is tried again until the busy wait's time is up.
bool execWaiting(QSqlQuery& query, const QSqlDatabase& db, const QString& text = {})
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const QDeadlineTimer deadline(LockWaitLimit::busyWaitMs(db));
    while (!(text.isEmpty() ? query.exec() : query.exec(text))) {
        if (!dialect.isBusy(query.lastError()) || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A statement of the till's registration, which its claims need: held up
// by another till's lock past the wait, the cashier is asked whether to
// wait again (HeldUp), as for any statement of the action.
bool execAsking(QSqlQuery& query, const QSqlDatabase& db, bool asks, const QString& text = {})
{
    while (!execWaiting(query, db, text)) {
        if (!asks || !HeldUp::waitAgain(db, query.lastError(), HeldUp::Point::Statement))
            return false;
    }
    return true;
}

// The till's own beat and the look at its row are its bookkeeping: held up
// by another till's lock for longer than a short wait, they tell nothing and
// are tried again later (the action's own statements meet the lock and ask).
// On the servers they wait as they did: another till's lock rarely stands
// in their way there, and each limit costs statements.
class QuickWait
{
public:
    explicit QuickWait(const QSqlDatabase& db)
    {
        if (SqlDialect::fromDatabase(db).isSqlite() &&
            LockWaitLimit::busyWaitMs(db) > TillPresence::QuickWaitMs)
            m_limit.emplace(db, TillPresence::QuickWaitMs);
    }

private:
    std::optional<LockWaitLimit> m_limit;
};

bool exec(QSqlQuery& query, const QSqlDatabase& db, bool asks, QSqlQuery* failure)
{
    if (execAsking(query, db, asks))
        return true;
    if (failure)
        *failure = std::move(query);
    else
        SqlStatement::report(query);
    return false;
}

// When this process first saw each other till's beat as it stands, on its
// own steady clock. A beat is written by a clock that may be minutes off
// this one (another computer's on SQLite) or be put right meanwhile (the
// server's): only its moving tells, and every beat writes a new value.
struct Sighting
{
    qint64 beat = 0;
    qint64 since = 0; // PresenceClock::nowMs() when the beat was seen to change
};

QHash<QString, Sighting>& sightings()
{
    static QHash<QString, Sighting> seen;
    return seen;
}

// How long the reader has watched the beat of `till` stand still, by its
// own clock, from the moment it first saw that value.
qint64 stillSeconds(const QString& till, qint64 beat)
{
    const qint64 now = PresenceClock::nowMs();
    const auto seen = sightings().constFind(till);
    if (seen == sightings().cend() || seen->beat != beat) {
        sightings().insert(till, {beat, now});
        return 0;
    }
    return (now - seen->since) / 1000;
}

// The database as the sightings name it: one token's beat in one database.
QString databaseKeyOf(const QSqlDatabase& db)
{
    return db.driverName() + QLatin1Char('|') + db.hostName() + QLatin1Char('|') +
           QString::number(db.port()) + QLatin1Char('|') + db.databaseName();
}

QString sightingKey(const QSqlDatabase& db, const QString& token)
{
    return databaseKeyOf(db) + QLatin1Char('|') + token;
}

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

// The number of this process's process namespace ("pid:[4026531836]"):
// a till in a container or a sandboxed package shares the machine and boot
// ids of the computer, not its process numbers. Empty when unknown.
QString processNamespace()
{
    char link[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
    if (length <= 0)
        return {};
    const QString text = QString::fromLatin1(link, length);
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    return open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
}

} // namespace

namespace {

// A statement that met a connection the server ended (the PostgreSQL driver
// closes one without an error to go by).
bool lostConnection(const QSqlQuery& failed, const QSqlDatabase& db)
{
    return SqlDialect::fromDatabase(db).lostConnection(failed.lastError()) || !db.isOpen();
}

} // namespace

TillPresence::TillPresence(const QString& connectionName)
    : m_connection(connectionName), m_token(QUuid::createUuid().toString(QUuid::Id128)),
      m_host(QSysInfo::machineHostName()), m_machine(thisMachine())
{
}

QString TillPresence::thisMachine()
{
    static const QString machine = [] {
        QString id = firstLine(QStringLiteral("/etc/machine-id"));
        if (id.isEmpty())
            id = firstLine(QStringLiteral("/var/lib/dbus/machine-id"));
        // Without its dashes: the three fit the column (80).
        const QString boot =
            firstLine(QStringLiteral("/proc/sys/kernel/random/boot_id")).remove(QLatin1Char('-'));
        const QString space = processNamespace();
        // Without a boot id or a namespace, no two tills are known to share
        // their process numbers.
        if (boot.isEmpty() || space.isEmpty())
            return QString();
        return id + QLatin1Char('/') + boot + QLatin1Char('/') + space;
    }();
    return machine;
}

TillPresence::~TillPresence() = default;

TillPresence& TillPresence::current()
{
    // Kept to the end of the process: the row goes with stop().
    static auto* presence = new TillPresence;
    return *presence;
}

TillPresence& TillPresence::of(const QSqlDatabase& db)
{
    const QString name = db.connectionName();
    if (name == QLatin1String(QSqlDatabase::defaultConnection))
        return current();
    static auto* others = new QHash<QString, TillPresence*>;
    TillPresence*& presence = (*others)[name];
    if (!presence)
        presence = new TillPresence(name);
    return *presence;
}

bool TillPresence::hasRegisteredIn(const QSqlDatabase& db) const
{
    return m_tokenRegisteredIn.contains(databaseKey(db));
}

QSqlDatabase TillPresence::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString TillPresence::databaseKey(const QSqlDatabase& db) const
{
    return databaseKeyOf(db);
}

bool TillPresence::hasSessionColumn(const QSqlDatabase& db)
{
    return db.record(QLatin1String(table)).contains(kSession);
}

void TillPresence::addSessionColumn(const QSqlDatabase& db)
{
    // Another till may add it first; a MariaDB till's user may not alter
    // the table at all, and the till goes on without the column (it then
    // leaves an old session of its own to the server's limit).
    if (!hasSessionColumn(db))
        QSqlQuery(db).exec(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BIGINT").arg(QLatin1String(table), kSession));
}

bool TillPresence::createTables(QSqlDatabase db, QSqlQuery* failure, bool asks)
{
    const QStringList creates = {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (Token VARCHAR(40) NOT NULL PRIMARY KEY, "
            "Host VARCHAR(255), Pid BIGINT, ProcStart VARCHAR(40), Beat BIGINT, Machine VARCHAR(80), "
            "Session BIGINT)")
            .arg(QLatin1String(table)),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS tillclaims (Kind VARCHAR(16) NOT NULL, Item INTEGER NOT NULL, "
            "Line INTEGER NOT NULL, Till VARCHAR(40), Host VARCHAR(255), Since VARCHAR(19), "
            "PRIMARY KEY (Kind, Item, Line))"),
        // The marks of writing actions, found by each action's own key
        // (CommitMark). Older tills keep their marks in a table of their own.
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ActionKey VARCHAR(40) NOT NULL PRIMARY KEY, "
                       "Kind VARCHAR(16), Item INTEGER NOT NULL, Till VARCHAR(40), Made VARCHAR(19))")
            .arg(QLatin1String(CommitMark::table)),
        // The copy of an order taken apart for editing (sales' EditCopy).
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS tilledits (Till VARCHAR(40) NOT NULL, Item INTEGER NOT NULL, "
            "Line INTEGER NOT NULL, Host VARCHAR(255), Since VARCHAR(19), Fields TEXT, "
            "PRIMARY KEY (Till, Item, Line))")};
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    for (const QString& create : creates) {
        QSqlQuery query(db);
        // Two tills making the table at the same moment: the loser finds it.
        // A wait that ran out is not waited again unasked.
        if (!execAsking(query, db, asks, create) &&
            (dialect.waitRanOut(query.lastError()) || !QSqlQuery(db).exec(create))) {
            if (failure)
                *failure = std::move(query);
            else
                SqlStatement::report(query);
            return false;
        }
    }
    addSessionColumn(db);
    // A table an older till made has no Machine; its rows, without one,
    // never share this computer.
    const auto hasMachine = [&] {
        return db.record(QLatin1String(table)).contains(QStringLiteral("Machine"));
    };
    if (hasMachine())
        return true;
    QSqlQuery alter(db);
    if (alter.exec(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN Machine VARCHAR(80)").arg(QLatin1String(table))) ||
        hasMachine())
        return true;
    if (failure)
        *failure = std::move(alter);
    else
        SqlStatement::report(alter);
    return false;
}

QString TillPresence::beatValue(const QSqlDatabase& db, QVariantList* values, bool moving) const
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    QString clock = QStringLiteral("?");
    if (dialect.hasSharedClock())
        clock = dialect.epochSecondsNow();
    else
        *values << QDateTime::currentSecsSinceEpoch() + m_clockOffset;
    // Past the last one even where the clock was put back, or read the
    // same second: the others see only whether it changed, and a stopped
    // till's row goes only with the beat that was judged.
    return moving ? dialect.greatestOf(clock, QStringLiteral("COALESCE(Beat,0)+1")) : clock;
}

bool TillPresence::insertRow(const QSqlDatabase& db, QSqlQuery* failure, bool asks)
{
    QVariantList values = {m_token, m_host, qint64(QCoreApplication::applicationPid()),
                           processStart(QCoreApplication::applicationPid()), m_machine};
    const QString beat = beatValue(db, &values, false);
    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO %1 (Token,Host,Pid,ProcStart,Machine,Beat) VALUES (?,?,?,?,?,%2)")
            .arg(QLatin1String(table), beat));
    for (const QVariant& value : values)
        insert.addBindValue(value);
    return exec(insert, db, asks, failure);
}

bool TillPresence::ensure(QSqlQuery* failure)
{
    QSqlDatabase db = database();
    // An action the cashier gave up waits for nobody, here neither.
    const HeldUp::ShortWait shortWait(db);
    // A connection closed after it was lost is opened anew here too: many
    // actions claim before their first other statement.
    if (!ConnectionKeeper::ensureOpen(db) || !db.isOpen()) {
        if (ConnectionKeeper::isLost(db.connectionName()))
            SqlStatement::report(QSqlQuery(db)); // said plainly
        return false;
    }
    QSqlQuery failed;
    bool done = ensureOn(db, &failed);
    // A session the server ended (restarted, cut) is found here, before the
    // action's first write: the presence's statements may be sent again
    // (the row's key keeps it single, the beat is only moved), so the
    // action goes on on a new connection instead of failing at its first
    // write.
    if (m_connectionLost && !ConnectionKeeper::inTransaction(db)) {
        if (!ConnectionKeeper::reopen(db)) {
            SqlStatement::report(QSqlQuery(db)); // said plainly
            return false;
        }
        failed = QSqlQuery();
        done = ensureOn(db, &failed);
    }
    if (!done) {
        if (failure)
            *failure = std::move(failed);
        else
            SqlStatement::report(failed);
    }
    return done;
}

bool TillPresence::ensureOn(const QSqlDatabase& db, QSqlQuery* failed)
{
    m_connectionLost = false;
    if (databaseKey(db) == m_registeredIn) {
        switch (standing(db)) {
        case Standing::Registered:
            return true;
        case Standing::TakenOver:
            startAfresh(db);
            break;
        case Standing::Lapsed:
            break;
        }
    }
    if (registerIn(db, failed))
        return true;
    m_connectionLost = lostConnection(*failed, db);
    return false;
}

bool TillPresence::registerIn(const QSqlDatabase& db, QSqlQuery* failure, bool asks)
{
    m_registeredIn.clear();
    if (!createTables(db, failure, asks))
        return false;
    // The row's own beat first, waited for as the insert is: a row there
    // already must not meet the insert.
    if (!moveBeat(db, !asks).value_or(false) && !insertRow(db, failure, asks))
        return false;
    m_sessionColumn = hasSessionColumn(db);
    if (!holdLock(db, failure))
        return false;
    m_registeredIn = databaseKey(db);
    m_tokenRegisteredIn.insert(m_registeredIn);
    m_lastMoved.start();
    startBeat();
    watchBeats(db);
    return true;
}

void TillPresence::startAfresh(const QSqlDatabase& db)
{
    QSqlQuery lock(db);
    SqlDialect::fromDatabase(db).freeSessionLock(lock, lockName(m_token));
    m_token = QUuid::createUuid().toString(QUuid::Id128);
    m_tokenRegisteredIn.clear();
    m_takenOver = true;
    m_lastMoved.invalidate();
}

bool TillPresence::holdLock(const QSqlDatabase& db, QSqlQuery* failure)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (!dialect.hasSessionLocks())
        return true;
    QSqlQuery look(db);
    qint64 own = 0;
    const std::optional<qint64> holder = dialect.sessionLockHolder(look, lockName(m_token), &own);
    if (!holder) {
        m_connectionLost = lostConnection(look, db);
        if (failure)
            *failure = std::move(look);
        return false;
    }
    if (*holder == own) {
        m_lockPending = false;
        return true;
    }
    // Held elsewhere: a lock named after this till's token is only ever
    // taken by this till, so it is an old session of its own that a
    // network cut left on the server. The till runs on all the same (its
    // beat tells the others so); it ends that session and takes the lock
    // once the server has let it go, now or at a later beat.
    if (*holder != 0 && !endOldSession(db, *holder)) {
        m_lockPending = true;
        return true;
    }
    m_lockPending = !takeLockSoon(db);
    if (!m_lockPending)
        recordSession(db);
    return true;
}

bool TillPresence::endOldSession(const QSqlDatabase& db, qint64 holder)
{
    // Only the session the row names as this till's: never another's.
    if (!m_sessionColumn)
        return false;
    QSqlQuery row(db);
    row.prepare(QStringLiteral("SELECT %2 FROM %1 WHERE Token=?").arg(QLatin1String(table), kSession));
    row.addBindValue(m_token);
    if (!row.exec() || !row.next() || row.value(0).isNull() || row.value(0).toLongLong() != holder)
        return false;
    QSqlQuery end(db);
    if (SqlDialect::fromDatabase(db).endSessionHolding(end, lockName(m_token), holder))
        return true;
    qWarning("This till's old database session %lld could not be ended: %s", holder,
             qPrintable(end.lastError().text()));
    return false;
}

bool TillPresence::takeLockSoon(const QSqlDatabase& db)
{
    // A session just ended lets its locks go a moment later.
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const QDeadlineTimer deadline(LockFreedMs);
    for (;;) {
        QSqlQuery lock(db);
        const std::optional<bool> held = dialect.takeSessionLock(lock, lockName(m_token));
        if (!held || *held || deadline.hasExpired())
            return held.value_or(false);
        QThread::msleep(50);
    }
}

void TillPresence::recordSession(const QSqlDatabase& db)
{
    if (!m_sessionColumn)
        return;
    QSqlQuery record(db);
    record.prepare(QStringLiteral("UPDATE %1 SET %2=%3 WHERE Token=?")
                       .arg(QLatin1String(table), kSession, SqlDialect::fromDatabase(db).sessionNumber()));
    record.addBindValue(m_token);
    execWaiting(record, db);
}

std::optional<bool> TillPresence::confirmRow(const QSqlDatabase& db)
{
    if (m_lastMoved.isValid() && m_lastMoved.elapsed() < FreshSeconds * 1000)
        return findRow(db);
    const std::optional<bool> moved = moveBeat(db);
    // A move another till's lock held up is not tried again by every claim
    // of the action: the timer's beat makes it up.
    if ((moved && *moved) || (!moved && m_heldUp))
        m_lastMoved.start();
    return moved;
}

TillPresence::Standing TillPresence::standing(const QSqlDatabase& db)
{
    const std::optional<bool> moved = confirmRow(db);
    if (!moved) {
        // A file another till holds tells nothing, and is not waited for
        // twice.
        if (m_heldUp)
            return Standing::Registered;
        // No table: a database made again, with no till to take anything.
        // A listing that failed lists nothing, and tells nothing either.
        const QuickWait quick(db);
        const QStringList tables = db.tables();
        const bool tableGone =
            !tables.isEmpty() && !tables.contains(QLatin1String(table), Qt::CaseInsensitive);
        return tableGone ? Standing::Lapsed : Standing::Registered;
    }
    if (!*moved)
        return Standing::TakenOver;
    // A lock that went with the connection is taken again: had another
    // till found this one stopped meanwhile, the row would be gone. A
    // statement that fails here tells nothing.
    holdLock(db, nullptr);
    return Standing::Registered;
}

void TillPresence::startBeat()
{
    if (m_timer || !QCoreApplication::instance())
        return;
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(BeatSeconds * 1000);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { beat(); });
    m_timer->start();
}

void TillPresence::scheduleBeat(bool failed)
{
    m_beatFailed = failed;
    if (m_timer)
        m_timer->setInterval((failed ? RetrySeconds : BeatSeconds) * 1000);
}

std::optional<bool> TillPresence::moveBeat(const QSqlDatabase& db, bool quickly) const
{
    QVariantList values;
    const QString beat = beatValue(db, &values, true);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE %1 SET Beat=%2 WHERE Token=?").arg(QLatin1String(table), beat));
    for (const QVariant& value : values)
        query.addBindValue(value);
    query.addBindValue(m_token);
    std::optional<QuickWait> quick;
    if (quickly)
        quick.emplace(db);
    if (!(quickly ? execWaiting(query, db) : execAsking(query, db, true))) {
        m_connectionLost = lostConnection(query, db);
        m_heldUp = SqlDialect::fromDatabase(db).waitRanOut(query.lastError());
        return std::nullopt;
    }
    m_heldUp = false;
    // Every beat changes the value, so a row there is a row changed (which
    // is what MariaDB counts).
    return query.numRowsAffected() == 1;
}

std::optional<bool> TillPresence::findRow(const QSqlDatabase& db) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    query.addBindValue(m_token);
    const QuickWait quick(db);
    if (!query.exec() || !query.next()) {
        m_connectionLost = lostConnection(query, db);
        m_heldUp = SqlDialect::fromDatabase(db).waitRanOut(query.lastError());
        return std::nullopt;
    }
    m_heldUp = false;
    return query.value(0).toInt() == 1;
}

bool TillPresence::beat()
{
    QSqlDatabase db = database();
    // A registration that failed since this till last had one (a full
    // disk, a busy file): the beat tries it again, so that the till never
    // stands still for other tills while it waits for its next claim. A
    // till that never registered, or stopped, has no beat.
    if (m_registeredIn.isEmpty())
        return m_timer && db.isOpen() && registerAgain(db);
    if (databaseKey(db) != m_registeredIn)
        return false;
    std::optional<bool> moved = db.isOpen() ? moveBeat(db) : std::nullopt;
    // A till at rest (at the login keypad, on the administrator's screens)
    // may send nothing else for a minute: its beat connects it again once
    // the server is back, and so takes its lock again before the others
    // could count it stopped.
    const bool reconnected = !moved && (!db.isOpen() || m_connectionLost) && reconnect(db);
    if (reconnected)
        moved = moveBeat(db);
    if (!moved) {
        scheduleBeat(true);
        return false;
    }
    if (*moved) {
        m_lastMoved.start();
        // Its connection may be a new one, without the lock; or an old
        // session of its own held the lock until now.
        if (reconnected || m_beatFailed || m_lockPending)
            holdLock(db, nullptr);
        scheduleBeat(false);
        watchBeats(db);
        return true;
    }
    scheduleBeat(false);
    startAfresh(db);
    return registerAgain(db);
}

bool TillPresence::registerAgain(const QSqlDatabase& db)
{
    // From the timer, in a preview or a question too: never asks, and
    // waits no longer than a beat does.
    const QuickWait quick(db);
    QSqlQuery ignored;
    const bool registered = registerIn(db, &ignored, false);
    scheduleBeat(!registered);
    return registered;
}

bool TillPresence::reconnect(QSqlDatabase db)
{
    // Never halfway through a transaction; and after an attempt that waited
    // out the connect time (a network gone silent), only once a beat: each
    // attempt holds up the till's screen.
    if (ConnectionKeeper::inTransaction(db) || !m_reconnectHeld.hasExpired())
        return false;
    QElapsedTimer took;
    took.start();
    if (ConnectionKeeper::reopen(db))
        return true;
    if (took.elapsed() >= SessionLimits::connectSeconds() * 1000 / 2)
        m_reconnectHeld = QDeadlineTimer(BeatSeconds * 1000);
    return false;
}

void TillPresence::stop()
{
    if (m_timer)
        m_timer->stop();
    m_timer.reset();
    QSqlDatabase db = database();
    if (m_registeredIn.isEmpty() || !db.isOpen() || databaseKey(db) != m_registeredIn) {
        m_registeredIn.clear();
        return;
    }
    m_registeredIn.clear();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    query.addBindValue(m_token);
    execWaiting(query, db);
    QSqlQuery lock(db);
    SqlDialect::fromDatabase(db).freeSessionLock(lock, lockName(m_token));
}

namespace {

qint64 quietSeconds(qint64 seenStill, const QSqlDatabase& db)
{
    // Only a beat still long enough to stop a till is weighed against this
    // connection's opening.
    if (seenStill <= std::min(TillPresence::staleAfter(), TillPresence::FreeLockAfter))
        return seenStill;
    std::optional<qint64> connected = PresenceClock::secondsSinceCameBack(db.connectionName());
    if (ConnectionKeeper::isUnprepared(db))
        connected = 0; // opened by Qt just now
    return StoppedJudgement::quietSeconds(seenStill, connected);
}

StoppedJudgement::Lock lockOf(const QString& token, const QSqlDatabase& db)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (!dialect.hasSessionLocks())
        return StoppedJudgement::Lock::NoLocks;
    QSqlQuery lock(db);
    const std::optional<bool> held = dialect.sessionLockHeld(lock, lockName(token));
    if (!held)
        return StoppedJudgement::Lock::Unknown;
    return *held ? StoppedJudgement::Lock::Held : StoppedJudgement::Lock::Free;
}

} // namespace

bool TillPresence::isStopped(const QString& token, QSqlDatabase db)
{
    // A file another till holds tells nothing: the till counts as running.
    const QuickWait quick(db);
    QSqlQuery row(db);
    row.prepare(
        QStringLiteral("SELECT Pid,ProcStart,Machine,Beat FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    row.addBindValue(token);
    if (!row.exec())
        return false;
    const QString seenAs = sightingKey(db, token);
    StoppedJudgement::Evidence evidence;
    evidence.rowFound = row.next();
    if (!evidence.rowFound)
        sightings().remove(seenAs);
    const qint64 beat = evidence.rowFound ? row.value(3).toLongLong() : 0;
    if (evidence.rowFound) {
        evidence.quietSeconds = quietSeconds(stillSeconds(seenAs, beat), db);
        evidence.sameProcessSpace = !thisMachine().isEmpty() && row.value(2).toString() == thisMachine();
        if (evidence.sameProcessSpace) {
            const QString started = row.value(1).toString();
            const QString now = processStart(row.value(0).toLongLong());
            evidence.processGone = started.isEmpty() ? now.isEmpty() : now != started;
        }
    }
    row.finish();
    const StoppedJudgement judgement(staleAfter(), FreeLockAfter);
    const StoppedJudgement::Rule rule = judgement.decidingRule(evidence, [&] { return lockOf(token, db); });
    if (!StoppedJudgement::stops(rule))
        return false;
    return !evidence.rowFound || removeStopped(token, beat, db);
}

void TillPresence::watchBeats(const QSqlDatabase& db)
{
    const QuickWait quick(db);
    QSqlQuery rows(db);
    if (!rows.exec(QStringLiteral("SELECT Token,Beat FROM %1").arg(QLatin1String(table))))
        return;
    const QString prefix = databaseKeyOf(db) + QLatin1Char('|');
    QSet<QString> present;
    while (rows.next()) {
        const QString key = prefix + rows.value(0).toString();
        present.insert(key);
        stillSeconds(key, rows.value(1).toLongLong());
    }
    // Tills gone from this database are forgotten.
    for (auto seen = sightings().begin(); seen != sightings().end();) {
        if (seen.key().startsWith(prefix) && !present.contains(seen.key()))
            seen = sightings().erase(seen);
        else
            ++seen;
    }
}

bool TillPresence::removeStopped(const QString& token, qint64 beat, const QSqlDatabase& db)
{
    // Only while the beat is the one judged: a till that beat meanwhile runs.
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE Token=? AND Beat=?").arg(QLatin1String(table)));
    remove.addBindValue(token);
    remove.addBindValue(beat);
    if (!remove.exec() || remove.numRowsAffected() > 0)
        return true; // stopped all the same; it learns it when it comes back
    QSqlQuery again(db);
    again.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    again.addBindValue(token);
    return again.exec() && again.next() && again.value(0).toInt() == 0;
}

QString TillPresence::hostOf(const QString& token, QSqlDatabase db)
{
    QSqlQuery row(db);
    row.prepare(QStringLiteral("SELECT Host FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    row.addBindValue(token);
    if (!row.exec() || !row.next())
        return {};
    return row.value(0).toString();
}

void TillPresence::setStaleAfter(int seconds)
{
    staleSeconds() = seconds > 0 ? seconds : DefaultStaleAfter;
}

int TillPresence::staleAfter()
{
    return staleSeconds();
}

void TillPresence::advanceClockForTests(int seconds)
{
    PresenceClock::advanceForTests(seconds);
}

void TillPresence::setTakeOverLog(TakeOverLog log)
{
    takeOverLog() = std::move(log);
}

void TillPresence::logTakeOver(const QString& what, const QString& fromHost)
{
    if (takeOverLog())
        takeOverLog()(what, fromHost);
}
