#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QSqlQuery;

// The one place that knows the SQL engines apart. The settings keep the
// historical driver names ("QMYSQL3", "QSQLITE", "QSQLITE3", "QPSQL7",
// "QODBC3", "QTDS7"); this class maps them to the Qt driver and to the
// statement dialect. No other code compares driver names.
class SqlDialect
{
public:
    enum Kind
    {
        MySql,
        Sqlite,
        PostgreSql
    };

    explicit SqlDialect(Kind kind = MySql);

    // From a stored driver name; unknown names get the PostgreSQL statements.
    static SqlDialect fromDriverName(const QString& storedName);
    // From the "/Global/DBDriver" setting (default "QMYSQL3").
    static SqlDialect fromSettings();
    // From an open connection's Qt driver.
    static SqlDialect fromDatabase(const QSqlDatabase& db = QSqlDatabase::database());

    // Qt 6 driver for a stored name; empty when there is none (QTDS7).
    static QString qtDriverName(const QString& storedName);
    // The stored driver name in settings, "/Global/DBDriver" (default "QMYSQL3").
    static QString storedDriverName();
    static bool isSqliteName(const QString& storedName);

    Kind kind() const { return m_kind; }
    bool isMySql() const { return m_kind == MySql; }
    bool isSqlite() const { return m_kind == Sqlite; }
    bool isPostgreSql() const { return m_kind == PostgreSql; }

    // Readies a connection just opened. On SQLite: UPPER and LOWER, whose
    // own versions change A to Z only, change every letter as on the other
    // engines (and as the till upper-cases what is typed), so a look-up
    // compares the same way everywhere; and a till waits up to
    // BusyTimeoutMs for a file another till is writing. On a server the
    // waits for another session's locks are limited to the same time, and
    // the session to SessionLimits. False when the SQLite part failed.
    static bool prepareConnection(const QSqlDatabase& db);
    static constexpr int BusyTimeoutMs = 30000;

    // Whether the engine broke off a transaction to end a deadlock or a
    // serialization conflict with another till (MariaDB 1213, PostgreSQL
    // 40P01 and 40001): the whole transaction is undone, and the engine's
    // advice is to run it again. SQLite has neither: a till waits for the
    // file instead.
    bool brokeOffForConflict(const QSqlError& error) const;

    // Whether a statement failed because the connection to the server is
    // gone (the server restarted or ended the session, the network broke)
    // or could not be made: MariaDB's client errors 2002, 2003, 2006, 2013
    // and 2055 and its server's 1927 and 4031; on PostgreSQL the classes 08
    // and 57P (the server shutting down or ending the session), and a
    // failure without a code, which only the client library gives. SQLite
    // has no server.
    bool lostConnection(const QSqlError& error) const;

    // The host a connection is given for the server and port of the
    // settings. The MariaDB client takes "localhost" (and no host at all)
    // for its local socket and leaves the port unused: with a port set, the
    // connection goes to the loopback address over TCP instead, so it
    // reaches that port. Any other host, or no port, stays as it is.
    QString hostToReach(const QString& host, int port) const;

    // Why a connection could not be opened, as far as the engine tells:
    // nothing answers at the address, the server's name is unknown, the
    // login or the database is refused, the database does not exist.
    // MariaDB gives its client and server error numbers; PostgreSQL's
    // client gives no code for a failed connection, only its message (in
    // English unless translated). Anything else, and SQLite, is Other.
    enum class OpenFailure
    {
        NoAnswer,
        UnknownHost,
        LoginRefused,
        DatabaseRefused,
        NoDatabase,
        Other
    };
    OpenFailure openFailure(const QSqlError& error) const;

    // Whether a CREATE TABLE failed only because another till created a
    // table of that name at the same moment (and may have dropped it again
    // already): the creation is for trying again after a wait. MariaDB 1050;
    // PostgreSQL 42P07 (the table), 42710 (its row type) and 23505 (the two
    // creations meeting in the catalogue's unique index of type names);
    // SQLite's busy or locked file and its "already exists".
    bool lostCreationRace(const QSqlError& error) const;

    // Whether a statement failed because its wait for a lock another
    // session holds ran out (LockWaitLimit): SQLite's busy or locked file
    // (5, 6), MariaDB 1205 (a row's or a table name's lock), PostgreSQL
    // 55P03. The other session is alive inside the database; nothing it
    // holds can be taken from it.
    bool waitRanOut(const QSqlError& error) const;

    // Whether the database refused a write because it cannot store it: its
    // disk is full or it is read-only. SQLite's read-only file, I/O error
    // and full disk (8, 10, 13); MariaDB's full disk or table (1021, 1114),
    // a file it cannot write (1026, 1036) and a server, session or
    // transaction set read-only (1290, 1792); PostgreSQL's full disk
    // (53100), I/O error (58030) and read-only transaction (25006).
    // Trying again at once does not help; nothing another till does is in
    // the way.
    bool storageRefused(const QSqlError& error) const;

    // The connection's limits on a wait for another session's lock, as
    // they stand (kept to be put back); nullopt after a failure.
    std::optional<QVariantList> lockWaits(const QSqlDatabase& db) const;
    // Limits each wait to `milliseconds`: SQLite's busy timeout and
    // MariaDB's waits for rows and table names (whole seconds, none under
    // one) for the connection; on PostgreSQL for the open transaction only.
    bool limitLockWaits(const QSqlDatabase& db, int milliseconds) const;
    // Puts back what lockWaits() read (on PostgreSQL within the open
    // transaction).
    bool restoreLockWaits(const QSqlDatabase& db, const QVariantList& kept) const;

    // Quotes a table or column name of our own code.
    QString quoteIdentifier(const QString& name) const;
    // "<column>=?" comparing texts exactly: MySQL's default collations
    // ignore letter case, accents and trailing blanks, so there the
    // comparison is made on the bytes.
    QString equalsExactly(const QString& column) const;
    // A text expression that groups and sorts by its characters exactly:
    // MySQL's collations fold case, accents and trailing blanks together
    // and PostgreSQL's sort by the server's locale, so there the bytes
    // decide.
    QString exactText(const QString& expression) const;

    // A DELETE of one row of `table` among those that meet `condition`
    // (with its ? placeholders), for a table without a key whose rows may
    // repeat: LIMIT on MySQL, the row's own address on SQLite and PostgreSQL.
    QString deleteOne(const QString& table, const QString& condition) const;

    // "INSERT ... ON DUPLICATE KEY" or "ON CONFLICT" with ? placeholders for
    // every column of `rows` rows (no two with one key), in the order given;
    // keyColumns identify a row. Unlike a DELETE of the key before an
    // INSERT, it takes no lock on the gap where a missing row would be, so
    // two tills writing rows next to each other do not deadlock on MariaDB.
    QString upsert(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                   int rows = 1) const;

    // Suffix for an INSERT whose new key is wanted: " RETURNING <key>" on
    // PostgreSQL, empty elsewhere. Use with newKey().
    QString returningKey(const QString& keyColumn) const;
    // The key of the row this session has just inserted (never a sequence's
    // LAST_VALUE, which another till may have moved). On PostgreSQL the
    // INSERT must carry returningKey().
    QVariant newKey(QSqlQuery& insertQuery) const;

    // Suffix for a SELECT whose rows are about to be changed by this
    // transaction: " FOR UPDATE" locks them and reads what was last
    // committed (MySQL and PostgreSQL); SQLite's write transaction already
    // holds the whole file, so there it is empty.
    QString lockingRead() const;

    // A read of the whole database as it stood at one moment, on a
    // connection of its own, while the tills go on writing (a backup).
    // MariaDB: a read-only transaction at a consistent snapshot, with a
    // savepoint that endTableRead() rolls back to after each table: a table
    // read keeps its metadata lock only until then, so a till's LOCK TABLES
    // waits for one table's read, not the whole backup, and the two never
    // wait on each other. PostgreSQL: a read-only transaction at one
    // snapshot (a till's table locks do not conflict with a read). SQLite
    // reads one moment by copying the file (copySqliteDatabase); here
    // nothing is begun. The statements run on `query` (its error tells).
    bool beginSnapshot(QSqlQuery& query) const;
    bool endTableRead(QSqlQuery& query) const;
    // Copies the database of the open SQLite connection `from` into the
    // new file `toFile` with the engine's online backup, in one step under
    // one read lock: a till's commit waits for the copy, never the length
    // of what is made from it. False with the reason in *why, and
    // *noRoom set when the copy's disk ran out of room (SQLITE_FULL).
    static bool copySqliteDatabase(const QSqlDatabase& from, const QString& toFile, QString* why,
                                   bool* noRoom = nullptr);

    // Holds a write lock on one table until unlock(): other sessions can
    // neither read-then-insert past it nor write the table meanwhile. The
    // statements run on `query` (its error tells what failed).
    bool lockForWrite(QSqlQuery& query, const QString& table) const;
    // Ends the lock, keeping (commit) or dropping what was written under it.
    bool unlock(QSqlQuery& query, bool commit) const;

    // The database's clock in whole seconds since 1970, as an expression:
    // one clock for all the tills of a server database, whatever their own
    // clocks say. SQLite has no server: there it is the clock of the
    // machine that runs the statement.
    QString epochSecondsNow() const;
    // The database's clock as "yyyy-MM-dd hh:mm:ss" in UTC, as an
    // expression: a time every till writes and compares alike, whatever its
    // own clock and zone, and that sorts as text. utcDateTimeBefore() is
    // that clock less the seconds bound to its one ? placeholder.
    QString utcDateTimeNow() const;
    QString utcDateTimeBefore() const;
    // The larger of two values of one row, as an expression (GREATEST;
    // SQLite's MAX of two).
    QString greatestOf(const QString& first, const QString& second) const;
    // Whether epochSecondsNow() is one clock for every till (a server's);
    // on SQLite each computer sharing the file reads its own.
    bool hasSharedClock() const { return m_kind != Sqlite; }
    // Whether `error` is SQLite's busy or locked file (another till writes
    // it), which a write waits out.
    bool isBusy(const QSqlError& error) const;

    // Whether a new row of `table` can take the key a deleted row had:
    // SQLite's INTEGER PRIMARY KEY gives the number after the highest row
    // left, unless the table declares it AUTOINCREMENT (the installer's
    // invoices and receipts, whose numbering a restore moves on); MariaDB's
    // and PostgreSQL's counters never go back. nullopt after a failure (in
    // `query`).
    std::optional<bool> reusesDeletedKeys(QSqlQuery& query, const QString& table) const;

    // Session locks: a named lock that the server keeps for the connection
    // that took it and frees the moment that connection ends, also when its
    // till was killed or crashed (GET_LOCK on MariaDB, an advisory lock on
    // PostgreSQL; a name holds for one database). SQLite has none.
    bool hasSessionLocks() const { return m_kind != Sqlite; }
    // Takes the lock without waiting: true when this connection holds it
    // now, false when another one does; nullopt after a failure (in
    // `query`) or on SQLite.
    std::optional<bool> takeSessionLock(QSqlQuery& query, const QString& name) const;
    void freeSessionLock(QSqlQuery& query, const QString& name) const;
    // Whether any connection holds the lock; nullopt after a failure or on
    // SQLite.
    std::optional<bool> sessionLockHeld(QSqlQuery& query, const QString& name) const;
    // The session number of the connection that holds the lock, 0 when
    // none does, with this connection's own in *own; nullopt after a
    // failure or on SQLite.
    std::optional<qint64> sessionLockHolder(QSqlQuery& query, const QString& name, qint64* own) const;
    // Ends session `session` of this connection's own user while it holds
    // the lock (an old session of this till that a network cut left on the
    // server): KILL CONNECTION on MariaDB, pg_terminate_backend on
    // PostgreSQL, both allowed a user for its own sessions. The server
    // frees the lock a moment later. False when nothing was ended.
    bool endSessionHolding(QSqlQuery& query, const QString& name, qint64 session) const;
    // This connection's session number as an expression (NULL on SQLite).
    QString sessionNumber() const;

    // "<column> >= ? AND <column> < ?": a date range that also matches rows
    // whose date column holds a time. Bind rangeStart(first), rangeEnd(last).
    static QString dateRange(const QString& column);
    static QString rangeStart(const QDate& firstDay);
    static QString rangeEnd(const QDate& lastDay); // the day after lastDay
    static QString dateTimeText(const QDateTime& when);

private:
    Kind m_kind;
};
