#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// A running till's mark in its database, so that another till can tell a
// till that stopped (killed, crashed, switched off at the wall) from one
// that runs, and take over what the stopped one had claimed (TillClaims).
//
// Every process has a token of its own, new at each start. The table
// `tillpresence` (made on demand, like the claims table `tillclaims`) has
// one row per running till: Token, Host, Pid, ProcStart (when that process
// started, as its machine counts), Beat (the database clock's seconds at
// its last beat). The till also holds a session lock named after its token
// where the engine has them. A till is stopped when
//   - its row is gone (it ended and said so), or
//   - its beat has not moved for staleAfter() seconds by the database's
//     clock (the machine switched off or cut off: a server may keep its
//     connection for hours), or
//   - on MariaDB and PostgreSQL, its session lock is free: its connection
//     ended, which the server sees the moment a till is killed; or
//   - on SQLite, it ran on this machine and its process is gone.
// A till that cannot be told for sure (a failing statement) counts as
// running: nothing is taken from it.
//
// The beat runs on its own timer every BeatSeconds while an event loop
// runs, in previews and questions too; one short statement a minute.
class TillPresence
{
public:
    static constexpr const char* table = "tillpresence";
    static constexpr int BeatSeconds = 60;
    static constexpr int DefaultStaleAfter = 300;

    // This process's presence on connection `connectionName`.
    explicit TillPresence(const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));
    ~TillPresence();
    TillPresence(const TillPresence&) = delete;
    TillPresence& operator=(const TillPresence&) = delete;

    // The till's own presence on the default connection.
    static TillPresence& current();
    // The presence of connection `db`: current() for the default one; a
    // second connection in one process (a test's other till) has its own.
    static TillPresence& of(const QSqlDatabase& db);

    // Writes this till's row (tables made on demand) and takes its session
    // lock, once per database the connection opens; later calls move the
    // beat and write the row and take the lock again when they are gone (a
    // connection opened anew, a database made again). Run it outside a
    // transaction, before a claim is written: a claim names a till that has
    // a row. False after a failure, which is kept in *failure when one is
    // given, else reported.
    bool ensure(QSqlQuery* failure = nullptr);
    // Removes the row and frees the lock: the till ends.
    void stop();
    // Moves the beat (the timer calls it); writes the row again when it
    // was gone.
    bool beat();

    QString token() const { return m_token; }
    QString host() const { return m_host; }

    // Whether the till of `token` has stopped, as this connection sees it.
    static bool isStopped(const QString& token, QSqlDatabase db = QSqlDatabase::database());

    // Tests: the seconds without a beat after which a till counts as
    // stopped (0 restores the default).
    static void setStaleAfter(int seconds);
    static int staleAfter();

    // Told of each claim taken over from a stopped till, for the action
    // log (the till installs it): what was taken, and from which till.
    using TakeOverLog = std::function<void(const QString& what, const QString& fromHost)>;
    static void setTakeOverLog(TakeOverLog log);
    static void logTakeOver(const QString& what, const QString& fromHost);
    // The host a till's row names; empty when the row is gone.
    static QString hostOf(const QString& token, QSqlDatabase db = QSqlDatabase::database());

    // The tables' statements, made on demand by ensure().
    static bool createTables(QSqlDatabase db, QSqlQuery* failure);

private:
    QSqlDatabase database() const;
    QString databaseKey(const QSqlDatabase& db) const;
    bool insertRow(const QSqlDatabase& db, QSqlQuery* failure);
    bool takeLock(const QSqlDatabase& db, QSqlQuery* failure);
    // Sets the row's beat to the database's clock now: whether the row was
    // there to move, nullopt when the statement failed.
    std::optional<bool> moveBeat(const QSqlDatabase& db) const;
    bool hasRow(const QSqlDatabase& db) const;
    // Whether the row and the lock are still this till's; a statement
    // that fails (a busy file) tells nothing, and counts as yes.
    bool stillRegistered(const QSqlDatabase& db);
    void startBeat();

    QString m_connection;
    QString m_token;
    QString m_host;
    QString m_registeredIn; // the database the row is written in
    std::unique_ptr<QTimer> m_timer;
};
