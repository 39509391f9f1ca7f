/*
 * Hides the differences between SQLite, MariaDB/MySQL and PostgreSQL behind the value type
 * SqlDialect, which is chosen from a stored driver name, from the settings or from an open
 * connection. Its methods build SQL text for the chosen engine, sort a QSqlError into the cases
 * callers act on, and run engine-specific statements on a caller's QSqlQuery. prepareConnection
 * readies each open connection: on servers it bounds lock waits and session limits, and on SQLite
 * it sets the busy wait and replaces upper and lower. Named session locks become GET_LOCK on
 * MariaDB and advisory locks keyed by a hash of the name on PostgreSQL; SQLite has none.
 */
#include "core/db/SqlDialect.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SessionLimits.h"
#include "core/db/StatementHook.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>

#include <sqlite3.h>

namespace {

// Uses QString's case mapping, so letters beyond ASCII change as well. A NULL argument stays NULL,
// and SQLITE_TRANSIENT makes SQLite copy the bytes before the local array goes away.
void changeCase(sqlite3_context* context, sqlite3_value* value, bool upper)
{
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const QString read = QString::fromUtf8(text, sqlite3_value_bytes(value));
    const QByteArray changed = (upper ? read.toUpper() : read.toLower()).toUtf8();
    sqlite3_result_text(context, changed.constData(), int(changed.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    changeCase(context, values[0], true);
}

void lowerFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    changeCase(context, values[0], false);
}

// PostgreSQL's advisory locks are numbered: a name becomes its pair of
// numbers, the first one the same for all of ours.
constexpr int kAdvisoryClass = 0x4272766e;

// Takes the first four bytes of the name's SHA-1 as a big-endian number with the top bit cleared,
// so the key is always a non-negative int. For example, bytes 9a 01 02 03 give 0x1a010203. Two
// names with the same four bytes share one lock.
int advisoryKey(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    const auto byte = [&](int at) { return quint32(quint8(digest.at(at))); };
    return int((byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)) & 0x7fffffffU);
}

// MariaDB's lock names hold for the whole server and have at most 64
// characters: a name of ours stands for one database there too.
const QString kServerLockName = QStringLiteral("SHA1(CONCAT(DATABASE(),'/',?))");

// A PostgreSQL session lock of ours granted in this database (two numbers,
// bound in that order).
const QString kAdvisoryLockHeld =
    QStringLiteral("locktype='advisory' AND granted AND objsubid=2 AND CAST(classid AS BIGINT)=? AND "
                   "CAST(objid AS BIGINT)=? AND database=(SELECT oid FROM pg_database WHERE "
                   "datname=current_database())");

// Runs a query that is already prepared and bound. Gives nullopt when it fails or returns no row,
// otherwise whether the first column is non-zero, with NULL counting as zero.
std::optional<bool> oneFlag(QSqlQuery& query)
{
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong() != 0;
}

} // namespace

SqlDialect::SqlDialect(Kind kind) : m_kind(kind) {}

bool SqlDialect::isSqliteName(const QString& storedName)
{
    return storedName == QLatin1String("QSQLITE") || storedName == QLatin1String("QSQLITE3");
}

// Any name that is neither MySQL's nor SQLite's, including an empty one, counts as PostgreSQL.
SqlDialect SqlDialect::fromDriverName(const QString& storedName)
{
    if (storedName == QLatin1String("QMYSQL3") || storedName == QLatin1String("QMYSQL"))
        return SqlDialect(MySql);
    if (isSqliteName(storedName))
        return SqlDialect(Sqlite);
    return SqlDialect(PostgreSql);
}

// Falls back on the catalogue's default while no settings object exists yet.
QString SqlDialect::storedDriverName()
{
    return settings ? settings->text(SettingsKeys::DBDriver)
                    : SettingsCatalogue::defaultText(SettingsKeys::DBDriver);
}

SqlDialect SqlDialect::fromSettings()
{
    return fromDriverName(storedDriverName());
}

// Goes by the Qt driver the connection was opened with, so QMARIADB counts as MySql. Any other
// driver, including an invalid connection's empty name, counts as PostgreSQL.
SqlDialect SqlDialect::fromDatabase(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    if (driver.startsWith(QLatin1String("QMYSQL")) || driver.startsWith(QLatin1String("QMARIADB")))
        return SqlDialect(MySql);
    if (driver.startsWith(QLatin1String("QSQLITE")))
        return SqlDialect(Sqlite);
    return SqlDialect(PostgreSql);
}

// Maps both accepted spellings of each stored name to the Qt driver. An unknown name gives an
// empty string.
QString SqlDialect::qtDriverName(const QString& storedName)
{
    if (storedName == QLatin1String("QMYSQL3") || storedName == QLatin1String("QMYSQL"))
        return QStringLiteral("QMYSQL");
    if (isSqliteName(storedName))
        return QStringLiteral("QSQLITE");
    if (storedName == QLatin1String("QPSQL7") || storedName == QLatin1String("QPSQL"))
        return QStringLiteral("QPSQL");
    if (storedName == QLatin1String("QODBC3") || storedName == QLatin1String("QODBC"))
        return QStringLiteral("QODBC");
    return QString();
}

namespace {

// Unwraps the driver's native handle only when the QVariant holds a sqlite3*, so any other driver
// gives null.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool setLocal(const QSqlDatabase& db, const QString& name, const QString& value)
{
    QSqlQuery query(db);
    // A third argument of true keeps the setting only until the current transaction ends, after
    // which the session's own value is back.
    query.prepare(QStringLiteral("SELECT set_config(?, ?, true)"));
    query.addBindValue(name);
    query.addBindValue(value);
    return query.exec();
}

} // namespace

namespace {

// A server's own waits for another session's lock: a row's or a table
// name's for half a minute on MariaDB (not 50 seconds for a row and a year
// for a table), none at all on PostgreSQL. Limited like SQLite's, a till
// held up by one frozen in the middle of its work is asked what to do
// (HeldUp) instead of hanging or failing at random.
void limitServerWaits(const QSqlDatabase& db, const SqlDialect& dialect)
{
    QSqlQuery query(db);
    if (dialect.isMySql()) {
        // MariaDB counts these waits in whole seconds: a BusyTimeoutMs of 30000 gives 30.
        const int seconds = SqlDialect::BusyTimeoutMs / 1000;
        query.prepare(QStringLiteral("SET SESSION innodb_lock_wait_timeout=?, lock_wait_timeout=?"));
        query.addBindValue(seconds);
        query.addBindValue(seconds);
    } else {
        // false makes the setting last for the whole session. Here PostgreSQL reads a bare number
        // as milliseconds.
        query.prepare(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"));
        query.addBindValue(QString::number(SqlDialect::BusyTimeoutMs));
    }
    // A failure is only warned of, and the connection is used as it is.
    if (!query.exec())
        qWarning("The waits for other tills' locks could not be limited: %s",
                 qPrintable(query.lastError().text()));
}

} // namespace

bool SqlDialect::prepareConnection(const QSqlDatabase& db)
{
    // A connection that is not open is left alone and counts as ready.
    if (!db.isOpen())
        return true;
    ConnectionKeeper::prepared(db);
    const SqlDialect dialect = fromDatabase(db);
    // On servers this always succeeds: a failed limit is warned of but does not refuse the
    // connection.
    if (!dialect.isSqlite()) {
        limitServerWaits(db, dialect);
        SessionLimits::apply(db);
        return true;
    }
    sqlite3* connection = sqliteHandle(db);
    if (!connection)
        return false;
    // Several tills share the file, and each writer locks all of it: a till
    // that finds it busy waits its turn (the driver's own five seconds run
    // out on a busy evening, and an error box loses the till's work).
    sqlite3_busy_timeout(connection, BusyTimeoutMs);
    // Registered under the names upper and lower, these take the place of the built-in functions
    // on this connection only. DETERMINISTIC lets SQLite use them where it needs a stable result,
    // such as in an index. The result is false when either one cannot be registered.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(connection, "upper", 1, flags, nullptr, &upperFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(connection, "lower", 1, flags, nullptr, &lowerFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

namespace {

// SQLite's result code of a failure: the error's own, or, for a failure of
// the driver's own statement (a commit), which carries none, the code whose
// message it gives.
int sqliteCode(const QSqlError& error)
{
    // A numeric native code is used as it stands. Otherwise the message is compared with
    // sqlite3_errstr of each known code; an error whose text matches SQLITE_BUSY's gives
    // SQLITE_BUSY, and no match gives SQLITE_OK, which none of the callers' tests accept.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (numeric)
        return code;
    for (const int known : {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_FULL, SQLITE_READONLY, SQLITE_IOERR}) {
        if (error.databaseText() == QLatin1String(sqlite3_errstr(known)))
            return known;
    }
    return SQLITE_OK;
}

} // namespace

// Each server reports a lock wait that ran out with one native code. On SQLite both busy and
// locked count, whether taken from the code or from the message.
bool SqlDialect::waitRanOut(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    switch (m_kind) {
    case MySql:
        return code == QLatin1String("1205");
    case PostgreSql:
        return code == QLatin1String("55P03");
    case Sqlite:
        return sqliteCode(error) == SQLITE_BUSY || sqliteCode(error) == SQLITE_LOCKED;
    }
    return false;
}

// Each server has a fixed list of native codes. On SQLite a read-only file, an I/O error and a
// full disk count, found as in sqliteCode.
bool SqlDialect::storageRefused(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    switch (m_kind) {
    case MySql: {
        static const QStringList refused = {QStringLiteral("1021"), QStringLiteral("1026"),
                                            QStringLiteral("1036"), QStringLiteral("1114"),
                                            QStringLiteral("1290"), QStringLiteral("1792")};
        return refused.contains(code);
    }
    case PostgreSql:
        return code == QLatin1String("53100") || code == QLatin1String("58030") ||
               code == QLatin1String("25006");
    case Sqlite: {
        const int sqlite = sqliteCode(error);
        return sqlite == SQLITE_READONLY || sqlite == SQLITE_IOERR || sqlite == SQLITE_FULL;
    }
    }
    return false;
}

// Reads the session's current lock waits in the shape restoreLockWaits takes back: two values on
// MySql and one otherwise. PostgreSQL's value is text that carries its unit. The result is nullopt
// when the read fails.
std::optional<QVariantList> SqlDialect::lockWaits(const QSqlDatabase& db) const
{
    QSqlQuery query(db);
    switch (m_kind) {
    case MySql:
        if (!query.exec(
                QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout")) ||
            !query.next())
            return std::nullopt;
        return QVariantList{query.value(0), query.value(1)};
    case Sqlite:
        if (!query.exec(QStringLiteral("PRAGMA busy_timeout")) || !query.next())
            return std::nullopt;
        return QVariantList{query.value(0)};
    case PostgreSql:
        if (!query.exec(QStringLiteral("SELECT current_setting('lock_timeout')")) || !query.next())
            return std::nullopt;
        return QVariantList{query.value(0)};
    }
    return std::nullopt;
}

bool SqlDialect::limitLockWaits(const QSqlDatabase& db, int milliseconds) const
{
    switch (m_kind) {
    case MySql: {
        // Whole seconds; under one second none at all (MariaDB fails at once).
        const int seconds = std::max(0, milliseconds / 1000);
        return restoreLockWaits(db, {seconds, seconds});
    }
    case Sqlite:
    case PostgreSql:
        return restoreLockWaits(db, {milliseconds});
    }
    return false;
}

bool SqlDialect::restoreLockWaits(const QSqlDatabase& db, const QVariantList& kept) const
{
    switch (m_kind) {
    case MySql: {
        // A list that did not come from lockWaits on MySql is refused before anything is sent.
        if (kept.size() != 2)
            return false;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SET SESSION innodb_lock_wait_timeout=?, lock_wait_timeout=?"));
        query.addBindValue(kept.at(0).toLongLong());
        query.addBindValue(kept.at(1).toLongLong());
        return query.exec();
    }
    case Sqlite: {
        // Without exactly one value, or without a SQLite handle, the connection is null and the
        // call fails.
        sqlite3* connection = kept.size() == 1 ? sqliteHandle(db) : nullptr;
        return connection && sqlite3_busy_timeout(connection, kept.at(0).toInt()) == SQLITE_OK;
    }
    case PostgreSql:
        // A number alone counts in milliseconds; a kept value carries its unit.
        return kept.size() == 1 && setLocal(db, QStringLiteral("lock_timeout"), kept.at(0).toString());
    }
    return false;
}

QString SqlDialect::equalsExactly(const QString& column) const
{
    // BINARY makes MariaDB compare bytes, so case and blanks count. The text holds one placeholder
    // for the value.
    if (m_kind == MySql)
        return QStringLiteral("BINARY ") + column + QStringLiteral("=?");
    return column + QStringLiteral("=?");
}

QString SqlDialect::exactText(const QString& expression) const
{
    // Wraps the expression so that it compares exactly. On PostgreSQL, COLLATE "C" orders by byte
    // values, and on SQLite the expression is returned unchanged.
    if (m_kind == MySql)
        return QStringLiteral("BINARY (%1)").arg(expression);
    if (m_kind == PostgreSql)
        return QStringLiteral("(%1) COLLATE \"C\"").arg(expression);
    return expression;
}

// Servers report a transaction broken off in favour of another with these codes. On SQLite the
// result is always false.
bool SqlDialect::brokeOffForConflict(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    if (isMySql())
        return code == QLatin1String("1213");
    if (isPostgreSql())
        return code == QLatin1String("40P01") || code == QLatin1String("40001");
    return false;
}

bool SqlDialect::isBusy(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    // Only a numeric native code is looked at, so an error that carries only a message never
    // counts here, unlike in waitRanOut.
    return m_kind == Sqlite && (code == QLatin1String("5") || code == QLatin1String("6"));
}

bool SqlDialect::lostConnection(const QSqlError& error) const
{
    // A success is never a loss, even though on PostgreSQL it carries an empty code, which counts
    // as lost below.
    if (error.type() == QSqlError::NoError)
        return false;
    const QString code = error.nativeErrorCode();
    switch (m_kind) {
    case MySql: {
        static const QStringList lost = {
            QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"), QStringLiteral("2013"),
            QStringLiteral("2055"), QStringLiteral("1927"), QStringLiteral("4031")};
        return lost.contains(code);
    }
    case PostgreSql:
        // Codes starting with 08 or 57P count as lost, and so does an error with no native code at
        // all.
        return code.isEmpty() || code.startsWith(QLatin1String("08")) ||
               code.startsWith(QLatin1String("57P"));
    case Sqlite:
        break;
    }
    return false;
}

QString SqlDialect::hostToReach(const QString& host, int port) const
{
    // MariaDB's client takes localhost as its local socket and ignores the port. When a port is
    // set, the numeric address makes it use TCP to that port.
    if (m_kind == MySql && port > 0 && (host.isEmpty() || host == QLatin1String("localhost")))
        return QStringLiteral("127.0.0.1");
    return host;
}

// MySql failures are sorted by native code. PostgreSQL's are sorted by words in the message, so a
// message without any of these words falls to Other. The host check runs before the no-answer
// words, and the role and database "does not exist" cases are told apart by the quoted word before
// the name.
SqlDialect::OpenFailure SqlDialect::openFailure(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    const auto says = [&text](const char* words) { return text.contains(QLatin1String(words)); };
    switch (m_kind) {
    case MySql:
        if (code == QLatin1String("2002") || code == QLatin1String("2003"))
            return OpenFailure::NoAnswer;
        if (code == QLatin1String("2005"))
            return OpenFailure::UnknownHost;
        if (code == QLatin1String("1045") || code == QLatin1String("1130"))
            return OpenFailure::LoginRefused;
        if (code == QLatin1String("1044"))
            return OpenFailure::DatabaseRefused;
        if (code == QLatin1String("1049"))
            return OpenFailure::NoDatabase;
        break;
    case PostgreSql:
        if (says("could not translate host name"))
            return OpenFailure::UnknownHost;
        if (says("Connection refused") || says("No such file or directory") || says("timeout expired") ||
            says("No route to host") || says("Network is unreachable"))
            return OpenFailure::NoAnswer;
        if (says("password authentication failed") || says("no pg_hba.conf entry") ||
            (says("role \"") && says("does not exist")))
            return OpenFailure::LoginRefused;
        if (says("permission denied for database"))
            return OpenFailure::DatabaseRefused;
        if (says("database \"") && says("does not exist"))
            return OpenFailure::NoDatabase;
        break;
    case Sqlite:
        break;
    }
    return OpenFailure::Other;
}

bool SqlDialect::lostCreationRace(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    switch (m_kind) {
    case MySql:
        return code == QLatin1String("1050");
    case PostgreSql:
        return code == QLatin1String("42P07") || code == QLatin1String("42710") ||
               code == QLatin1String("23505");
    // The SQLite codes 5 and 6 count as a lost race as well as a name that is already taken.
    case Sqlite:
        // One code (1) for every refused statement: the text tells a taken
        // name apart ("table temp already exists", "there is already an
        // index named temp").
        return code == QLatin1String("5") || code == QLatin1String("6") ||
               (code == QLatin1String("1") && error.databaseText().contains(QLatin1String("already")));
    }
    return false;
}

// Doubles any quote character inside the name. For example, a`b becomes `a``b` on MySql and a"b
// becomes "a""b" elsewhere.
QString SqlDialect::quoteIdentifier(const QString& name) const
{
    if (m_kind == MySql)
        return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) +
               QLatin1Char('`');
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// For example, with table T, columns Id,Qty, key Id and rows 2, MySql gets "INSERT INTO T (Id,Qty)
// VALUES (?,?),(?,?) ON DUPLICATE KEY UPDATE Qty=VALUES(Qty)". The other engines get "... ON
// CONFLICT (Id) DO UPDATE SET Qty=excluded.Qty". When every column is a key, existing rows are
// left as they are. Names go in unquoted.
QString SqlDialect::upsert(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                           int rows) const
{
    QStringList marks;
    QStringList updates;
    for (const QString& c : columns) {
        marks << QStringLiteral("?");
        if (keyColumns.contains(c))
            continue;
        updates << (m_kind == MySql ? QStringLiteral("%1=VALUES(%1)").arg(c)
                                    : QStringLiteral("%1=excluded.%1").arg(c));
    }
    const QString row = QStringLiteral("(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    QStringList values;
    // Zero or fewer rows still give one row of placeholders.
    for (int at = 0; at < std::max(rows, 1); ++at)
        values << row;
    const QString inserted = QStringLiteral("INTO %1 (%2) VALUES %3")
                                 .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    if (m_kind == MySql) {
        if (updates.isEmpty())
            return QStringLiteral("INSERT IGNORE ") + inserted;
        return QStringLiteral("INSERT ") + inserted + QStringLiteral(" ON DUPLICATE KEY UPDATE ") +
               updates.join(QLatin1Char(','));
    }
    QString sql = QStringLiteral("INSERT ") + inserted +
                  QStringLiteral(" ON CONFLICT (%1) ").arg(keyColumns.join(QLatin1Char(',')));
    if (updates.isEmpty())
        return sql + QStringLiteral("DO NOTHING");
    return sql + QStringLiteral("DO UPDATE SET ") + updates.join(QLatin1Char(','));
}

// The condition's placeholders are bound by the caller. On SQLite and PostgreSQL, the single row
// is picked by its rowid or ctid in a subquery. For example, table T with condition Id=? gives
// "DELETE FROM T WHERE rowid IN (SELECT rowid FROM T WHERE Id=? LIMIT 1)".
QString SqlDialect::deleteOne(const QString& table, const QString& condition) const
{
    if (m_kind == MySql)
        return QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(table, condition);
    const QString row = m_kind == Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %1 WHERE %3 LIMIT 1)")
        .arg(table, row, condition);
}

// Only PostgreSQL gets a RETURNING clause. newKey then reads the key from the insert's result row,
// while the other engines use lastInsertId.
QString SqlDialect::returningKey(const QString& keyColumn) const
{
    return m_kind == PostgreSql ? QStringLiteral(" RETURNING ") + keyColumn : QString();
}

QString SqlDialect::lockingRead() const
{
    return m_kind == Sqlite ? QString() : QStringLiteral(" FOR UPDATE");
}

// Starts a read-only snapshot so that several reads see one state of the data. On MySql a
// savepoint is also set so that endTableRead can return to it between tables. SQLite starts
// nothing and gives true.
bool SqlDialect::beginSnapshot(QSqlQuery& query) const
{
    switch (m_kind) {
    case MySql:
        return query.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")) &&
               query.exec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY")) &&
               query.exec(QStringLiteral("SAVEPOINT table_read"));
    case PostgreSql:
        return query.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    case Sqlite:
        break;
    }
    return true;
}

bool SqlDialect::endTableRead(QSqlQuery& query) const
{
    return m_kind != MySql || query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT table_read"));
}

bool SqlDialect::copySqliteDatabase(const QSqlDatabase& from, const QString& toFile, QString* why,
                                    bool* noRoom)
{
    // Uses SQLite's online backup from the open connection into a file, which is created when it
    // is missing.
    sqlite3* source = sqliteHandle(from);
    if (!source) {
        *why = QStringLiteral("the database is not open");
        return false;
    }
    sqlite3* target = nullptr;
    int result = sqlite3_open_v2(QFile::encodeName(toFile).constData(), &target,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
        if (!copy) {
            result = sqlite3_errcode(target);
        } else {
            // A writer holding the file makes the step busy at once: it is
            // tried again as a till's write would wait its turn.
            QElapsedTimer waited;
            waited.start();
            do {
                // -1 copies every page in one step. While the source is busy the step is retried
                // every 20 ms until BusyTimeoutMs has passed.
                result = sqlite3_backup_step(copy, -1);
                if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while ((result == SQLITE_BUSY || result == SQLITE_LOCKED) && waited.elapsed() < BusyTimeoutMs);
            const int finished = sqlite3_backup_finish(copy);
            // After a complete copy, a failure in finishing still counts.
            if (result == SQLITE_DONE)
                result = finished;
        }
    }
    if (result != SQLITE_OK && result != SQLITE_DONE)
        *why = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(result));
    // Busy and locked are described by the code's own text instead of by the target's message.
    if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
        *why = QString::fromUtf8(sqlite3_errstr(result));
    // Only the copy is written: a full disk is the copy's.
    if (noRoom)
        *noRoom = (result & 0xff) == SQLITE_FULL;
    // Closed on every path: sqlite3_open_v2 can hand out a handle even when it fails, and closing
    // null does nothing.
    sqlite3_close(target);
    return result == SQLITE_OK || result == SQLITE_DONE;
}

QVariant SqlDialect::newKey(QSqlQuery& insertQuery) const
{
    if (m_kind == PostgreSql && insertQuery.isSelect() && insertQuery.next())
        return insertQuery.value(0);
    return insertQuery.lastInsertId();
}

// Takes a lock that keeps other writers out until unlock runs. MySql locks the table without a
// transaction. On SQLite, BEGIN IMMEDIATE takes the write lock for the whole file and the table
// name is not used. On PostgreSQL the lock holds inside a new transaction, and its mode conflicts
// with itself and with writes but not with plain reads.
bool SqlDialect::lockForWrite(QSqlQuery& query, const QString& table) const
{
    switch (m_kind) {
    case MySql:
        return query.exec(QStringLiteral("LOCK TABLES %1 WRITE").arg(table));
    case Sqlite:
        return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    case PostgreSql:
        if (!query.exec(QStringLiteral("BEGIN")))
            return false;
        if (query.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)))
            return true;
        // A separate result on the same connection rolls back the open transaction, so a failed
        // lock does not leave it open.
        QSqlQuery rollback(query.driver()->createResult());
        rollback.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return false;
}

bool SqlDialect::unlock(QSqlQuery& query, bool commit) const
{
    // The hook sees the commit before it is sent, whatever the engine.
    if (commit)
        StatementHook::beforeExec(QStringLiteral("COMMIT"));
    // On MySql the tables are unlocked whether a commit or a rollback was asked for.
    if (m_kind == MySql)
        return query.exec(QStringLiteral("UNLOCK TABLES"));
    // A commit that fails is rolled back and gives false. A rollback that was asked for gives
    // whether it succeeded.
    if (commit && query.exec(QStringLiteral("COMMIT")))
        return true;
    const bool rolledBack = query.exec(QStringLiteral("ROLLBACK"));
    return !commit && rolledBack;
}

QString SqlDialect::dateRange(const QString& column)
{
    // Used with rangeStart and rangeEnd: the end is the day after lastDay, so "< ?" takes in every
    // time on the last day as well.
    return QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
}

QString SqlDialect::rangeStart(const QDate& firstDay)
{
    return firstDay.toString(QStringLiteral("yyyy-MM-dd"));
}

QString SqlDialect::rangeEnd(const QDate& lastDay)
{
    return lastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
}

QString SqlDialect::dateTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// These read the server's clock, not the till's, so every till works from the same time.
QString SqlDialect::epochSecondsNow() const
{
    switch (m_kind) {
    case MySql:
        return QStringLiteral("CAST(UNIX_TIMESTAMP() AS SIGNED)");
    case Sqlite:
        return QStringLiteral("CAST(strftime('%s','now') AS INTEGER)");
    case PostgreSql:
        break;
    }
    return QStringLiteral("CAST(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP) AS BIGINT)");
}

QString SqlDialect::utcDateTimeNow() const
{
    switch (m_kind) {
    case MySql:
        return QStringLiteral("DATE_FORMAT(UTC_TIMESTAMP(),'%Y-%m-%d %H:%i:%s')");
    case Sqlite:
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now')");
    case PostgreSql:
        break;
    }
    return QStringLiteral("to_char(CURRENT_TIMESTAMP AT TIME ZONE 'UTC','YYYY-MM-DD HH24:MI:SS')");
}

// One bound value, in seconds: for example, 300 gives the UTC time five minutes earlier. The text
// has the same format as dateTimeText, so such values compare in order as strings.
QString SqlDialect::utcDateTimeBefore() const
{
    switch (m_kind) {
    case MySql:
        return QStringLiteral("DATE_FORMAT(UTC_TIMESTAMP() - INTERVAL ? SECOND,'%Y-%m-%d %H:%i:%s')");
    case Sqlite:
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','-'||CAST(? AS INTEGER)||' seconds')");
    case PostgreSql:
        break;
    }
    return QStringLiteral(
        "to_char((CURRENT_TIMESTAMP AT TIME ZONE 'UTC') - CAST(? AS INTEGER)*INTERVAL '1 second',"
        "'YYYY-MM-DD HH24:MI:SS')");
}

// SQLite's MAX with two arguments gives the larger of the two, like GREATEST.
QString SqlDialect::greatestOf(const QString& first, const QString& second) const
{
    return QStringLiteral("%1(%2,%3)")
        .arg(QLatin1String(m_kind == Sqlite ? "MAX" : "GREATEST"), first, second);
}

// Neither server waits: GET_LOCK with 0 and pg_try_advisory_lock answer at once. A NULL from
// GET_LOCK counts as not taken, and a failure gives nullopt. The MariaDB name is hashed together
// with the database name, so two databases on one server do not share a lock.
std::optional<bool> SqlDialect::takeSessionLock(QSqlQuery& query, const QString& name) const
{
    switch (m_kind) {
    case Sqlite:
        return std::nullopt;
    case MySql:
        query.prepare(QStringLiteral("SELECT GET_LOCK(%1, 0)").arg(kServerLockName));
        query.addBindValue(name);
        return oneFlag(query);
    case PostgreSql:
        break;
    }
    query.prepare(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(?, ?) THEN 1 ELSE 0 END"));
    query.addBindValue(kAdvisoryClass);
    query.addBindValue(advisoryKey(name));
    return oneFlag(query);
}

void SqlDialect::freeSessionLock(QSqlQuery& query, const QString& name) const
{
    switch (m_kind) {
    case Sqlite:
        return;
    case MySql:
        query.prepare(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(kServerLockName));
        query.addBindValue(name);
        // The result of RELEASE_LOCK is not checked.
        query.exec();
        return;
    case PostgreSql:
        break;
    }
    // Only a lock this session holds: the server warns of any other (a
    // till that starts afresh on a connection opened since it lost it).
    query.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?) WHERE EXISTS "
                                 "(SELECT 1 FROM pg_locks WHERE %1 AND pid=pg_backend_pid())")
                      .arg(kAdvisoryLockHeld));
    // The first pair goes to pg_advisory_unlock and the second to the test inside EXISTS, so the
    // same two numbers are bound twice.
    query.addBindValue(kAdvisoryClass);
    query.addBindValue(advisoryKey(name));
    query.addBindValue(kAdvisoryClass);
    query.addBindValue(advisoryKey(name));
    query.exec();
}

std::optional<bool> SqlDialect::reusesDeletedKeys(QSqlQuery& query, const QString& table) const
{
    // The servers never hand out a deleted key again. On SQLite, a table whose CREATE text has no
    // AUTOINCREMENT can reuse the largest key after it is deleted. A table that is not found also
    // counts as reusing.
    if (m_kind != Sqlite)
        return false;
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=? "
                                 "COLLATE NOCASE AND sql LIKE '%AUTOINCREMENT%'"));
    query.addBindValue(table);
    const std::optional<bool> counted = oneFlag(query);
    if (!counted)
        return std::nullopt;
    return !*counted;
}

// Tells whether any session, this one included, holds the lock. SQLite gives nullopt.
std::optional<bool> SqlDialect::sessionLockHeld(QSqlQuery& query, const QString& name) const
{
    switch (m_kind) {
    case Sqlite:
        return std::nullopt;
    case MySql:
        query.prepare(QStringLiteral("SELECT CASE WHEN IS_USED_LOCK(%1) IS NULL THEN 0 ELSE 1 END")
                          .arg(kServerLockName));
        query.addBindValue(name);
        return oneFlag(query);
    case PostgreSql:
        break;
    }
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE ") + kAdvisoryLockHeld);
    query.addBindValue(kAdvisoryClass);
    query.addBindValue(advisoryKey(name));
    return oneFlag(query);
}

// Gives the session that holds the lock, or 0 when none does, and puts this session's own number
// in *own so the caller can tell the two apart. SQLite and a failed query give nullopt.
std::optional<qint64> SqlDialect::sessionLockHolder(QSqlQuery& query, const QString& name, qint64* own) const
{
    switch (m_kind) {
    case Sqlite:
        return std::nullopt;
    case MySql:
        query.prepare(
            QStringLiteral("SELECT COALESCE(IS_USED_LOCK(%1),0), CONNECTION_ID()").arg(kServerLockName));
        query.addBindValue(name);
        break;
    case PostgreSql:
        query.prepare(QStringLiteral("SELECT COALESCE((SELECT pid FROM pg_locks WHERE %1 LIMIT 1),0), "
                                     "pg_backend_pid()")
                          .arg(kAdvisoryLockHeld));
        query.addBindValue(kAdvisoryClass);
        query.addBindValue(advisoryKey(name));
        break;
    }
    if (!query.exec() || !query.next())
        return std::nullopt;
    if (own)
        *own = query.value(1).toLongLong();
    return query.value(0).toLongLong();
}

bool SqlDialect::endSessionHolding(QSqlQuery& query, const QString& name, qint64 session) const
{
    switch (m_kind) {
    case Sqlite:
        return false;
    case MySql: {
        // A connection id is never handed out twice while the server runs:
        // the holder just looked up is still that session, or gone.
        const std::optional<qint64> holder = sessionLockHolder(query, name, nullptr);
        // The session is ended only when it still holds the lock; a failed look-up also gives
        // false.
        if (!holder || *holder != session)
            return false;
        query.prepare(QStringLiteral("KILL CONNECTION ?"));
        query.addBindValue(session);
        return query.exec();
    }
    case PostgreSql:
        break;
    }
    // A process number can be another session's once that one ended: only
    // the one that holds the lock at this moment is ended.
    // (CASE: looked at first, ended only then.)
    query.prepare(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_locks WHERE %1 AND pid=?) "
                                 "THEN pg_terminate_backend(?) ELSE false END")
                      .arg(kAdvisoryLockHeld));
    // The bound values are the lock's two numbers, the process to test, and the same process to
    // end.
    query.addBindValue(kAdvisoryClass);
    query.addBindValue(advisoryKey(name));
    query.addBindValue(session);
    query.addBindValue(session);
    // A failed query counts as nothing ended.
    return oneFlag(query).value_or(false);
}

QString SqlDialect::sessionNumber() const
{
    switch (m_kind) {
    case MySql:
        return QStringLiteral("CONNECTION_ID()");
    case PostgreSql:
        return QStringLiteral("pg_backend_pid()");
    case Sqlite:
        break;
    }
    // SQLite has no server session, so the text is NULL.
    return QStringLiteral("NULL");
}
