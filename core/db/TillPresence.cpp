#include "core/db/TillPresence.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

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

bool exec(QSqlQuery& query, QSqlQuery* failure)
{
    if (query.exec())
        return true;
    if (failure)
        *failure = std::move(query);
    else
        SqlStatement::report(query);
    return false;
}

} // namespace

TillPresence::TillPresence(const QString& connectionName)
    : m_connection(connectionName), m_token(QUuid::createUuid().toString(QUuid::Id128)),
      m_host(QSysInfo::machineHostName())
{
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

QSqlDatabase TillPresence::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString TillPresence::databaseKey(const QSqlDatabase& db) const
{
    return db.driverName() + QLatin1Char('|') + db.hostName() + QLatin1Char('|') +
           QString::number(db.port()) + QLatin1Char('|') + db.databaseName();
}

bool TillPresence::createTables(QSqlDatabase db, QSqlQuery* failure)
{
    const QStringList creates = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Token VARCHAR(40) NOT NULL PRIMARY KEY, "
                       "Host VARCHAR(255), Pid BIGINT, ProcStart VARCHAR(40), Beat BIGINT)")
            .arg(QLatin1String(table)),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS tillclaims (Kind VARCHAR(16) NOT NULL, Item INTEGER NOT NULL, "
            "Line INTEGER NOT NULL, Till VARCHAR(40), Host VARCHAR(255), Since VARCHAR(19), "
            "PRIMARY KEY (Kind, Item, Line))"),
        // The copy of an order taken apart for editing (sales' EditCopy).
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS tilledits (Till VARCHAR(40) NOT NULL, Item INTEGER NOT NULL, "
            "Line INTEGER NOT NULL, Host VARCHAR(255), Since VARCHAR(19), Fields TEXT, "
            "PRIMARY KEY (Till, Item, Line))")};
    for (const QString& create : creates) {
        QSqlQuery query(db);
        // Two tills making the table at the same moment: the loser finds it.
        if (!query.exec(create) && !QSqlQuery(db).exec(create)) {
            if (failure)
                *failure = std::move(query);
            else
                SqlStatement::report(query);
            return false;
        }
    }
    return true;
}

bool TillPresence::insertRow(const QSqlDatabase& db, QSqlQuery* failure)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO %1 (Token,Host,Pid,ProcStart,Beat) VALUES (?,?,?,?,%2)")
                       .arg(QLatin1String(table), dialect.epochSecondsNow()));
    insert.addBindValue(m_token);
    insert.addBindValue(m_host);
    insert.addBindValue(qint64(QCoreApplication::applicationPid()));
    insert.addBindValue(processStart(QCoreApplication::applicationPid()));
    return exec(insert, failure);
}

bool TillPresence::ensure(QSqlQuery* failure)
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    const QString key = databaseKey(db);
    if (key == m_registeredIn && stillRegistered(db))
        return true;
    m_registeredIn.clear();
    if (!createTables(db, failure))
        return false;
    if (!moveBeat(db).value_or(false) && !insertRow(db, failure))
        return false;
    if (!takeLock(db, failure))
        return false;
    m_registeredIn = key;
    startBeat();
    return true;
}

bool TillPresence::takeLock(const QSqlDatabase& db, QSqlQuery* failure)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (!dialect.hasSessionLocks())
        return true;
    QSqlQuery lock(db);
    const std::optional<bool> held = dialect.takeSessionLock(lock, lockName(m_token));
    if (held && *held)
        return true;
    if (failure)
        *failure = std::move(lock);
    else
        SqlStatement::report(lock);
    QSqlQuery undo(db);
    undo.prepare(QStringLiteral("DELETE FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    undo.addBindValue(m_token);
    undo.exec();
    return false;
}

bool TillPresence::stillRegistered(const QSqlDatabase& db)
{
    const std::optional<bool> moved = moveBeat(db);
    if (!moved)
        return true;
    if (!*moved)
        return false;
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (!dialect.hasSessionLocks())
        return true;
    // Taking it again costs nothing when this session holds it already
    // (both servers count a lock a session takes twice).
    QSqlQuery lock(db);
    const std::optional<bool> held = dialect.takeSessionLock(lock, lockName(m_token));
    return !held || *held;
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

std::optional<bool> TillPresence::moveBeat(const QSqlDatabase& db) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE %1 SET Beat=%2 WHERE Token=?")
                      .arg(QLatin1String(table), SqlDialect::fromDatabase(db).epochSecondsNow()));
    query.addBindValue(m_token);
    if (!query.exec())
        return std::nullopt;
    return query.numRowsAffected() == 1 || hasRow(db);
}

bool TillPresence::hasRow(const QSqlDatabase& db) const
{
    // MariaDB counts only the rows a statement changed: a beat in the same
    // second as the last one changes none.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Token=?").arg(QLatin1String(table)));
    query.addBindValue(m_token);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

bool TillPresence::beat()
{
    QSqlDatabase db = database();
    if (m_registeredIn.isEmpty() || !db.isOpen() || databaseKey(db) != m_registeredIn)
        return false;
    const std::optional<bool> moved = moveBeat(db);
    if (!moved)
        return false; // the next beat tries again
    if (*moved)
        return true;
    QSqlQuery ignored;
    return insertRow(db, &ignored);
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
    query.exec();
    QSqlQuery lock(db);
    SqlDialect::fromDatabase(db).freeSessionLock(lock, lockName(m_token));
}

bool TillPresence::isStopped(const QString& token, QSqlDatabase db)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    QSqlQuery row(db);
    row.prepare(QStringLiteral("SELECT Host,Pid,ProcStart,%2-Beat FROM %1 WHERE Token=?")
                    .arg(QLatin1String(table), dialect.epochSecondsNow()));
    row.addBindValue(token);
    if (!row.exec())
        return false;
    if (!row.next())
        return true;
    if (row.value(3).toLongLong() > staleAfter())
        return true;
    if (dialect.hasSessionLocks()) {
        QSqlQuery lock(db);
        const std::optional<bool> held = dialect.sessionLockHeld(lock, lockName(token));
        return held && !*held;
    }
    if (row.value(0).toString() != QSysInfo::machineHostName())
        return false;
    const QString started = row.value(2).toString();
    return started.isEmpty() ? processStart(row.value(1).toLongLong()).isEmpty()
                             : processStart(row.value(1).toLongLong()) != started;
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

void TillPresence::setTakeOverLog(TakeOverLog log)
{
    takeOverLog() = std::move(log);
}

void TillPresence::logTakeOver(const QString& what, const QString& fromHost)
{
    if (takeOverLog())
        takeOverLog()(what, fromHost);
}
