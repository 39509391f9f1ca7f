#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QTemporaryDir;

// The database as it stood at one moment, read on a connection of its own
// while the tills go on selling (the backup reads every table through it).
// On a server: a new session with a read-only transaction at one snapshot
// (SqlDialect::beginSnapshot); the session is never opened again, so a
// connection lost on the way ends the read instead of going on in another
// moment. On SQLite: a copy of the file taken in one step, in a private
// temporary folder removed with the snapshot (the file holds the users'
// codes).
class ReadSnapshot
{
public:
    explicit ReadSnapshot(const QSqlDatabase& source = QSqlDatabase::database());
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // False after a failure: error() and lost() tell it.
    bool open();
    QSqlDatabase database() const { return m_db; }

    // After each read, which touches one table (MariaDB frees the table
    // for a till's LOCK TABLES): no read then waits for a table while it
    // holds another, so none closes a circle with a till that takes its
    // tables one by one. False after a failure.
    bool endTableRead();
    // At the end: whether every read ran in the one session and snapshot
    // the read began in. False after a failure.
    bool stillOneMoment();

    // After open() failed on SQLite for want of room where the copy was
    // made: that folder, and the room the copy needs (the database file's
    // size).
    struct NoRoom
    {
        QString folder;
        qint64 needed = 0;
    };
    std::optional<NoRoom> noRoom() const { return m_noRoom; }

    QSqlError error() const { return m_error; }
    // Whether the failure was the server going out of reach; lostWith()
    // judges a failure met reading through database().
    bool lost() const { return lostWith(m_error); }
    bool lostWith(const QSqlError& error) const;

private:
    bool openServerSession();
    bool copySqliteFile();
    bool fail(const QSqlError& error);
    std::optional<QVariant> sessionNumber();

    QSqlDatabase m_source;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
    QVariant m_session;
    QSqlError m_error;
    std::optional<NoRoom> m_noRoom;
    bool m_inTransaction = false;
};
