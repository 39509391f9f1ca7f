/*
 * Opens a private view of the database for one long read. On SQLite it copies the file into a
 * temporary folder and opens the copy. On a server it clones the connection, starts a snapshot
 * transaction and records the session number. open() comes first, endTableRead() follows each
 * table's read, and stillOneMoment() at the end reads the session number again. Every failure
 * passes through fail(), which keeps the error for error() and lost(), and the destructor rolls
 * back an open server transaction and removes the named connection.
 */
#include "core/db/ReadSnapshot.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlDialect.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QString snapshotName()
{
    static QAtomicInt count;
    // A process-wide counter gives each snapshot its own connection name, so snapshots open at the
    // same time never share one, even across threads.
    return QStringLiteral("brovanel-snapshot-%1").arg(count.fetchAndAddRelaxed(1));
}

} // namespace

ReadSnapshot::ReadSnapshot(const QSqlDatabase& source) : m_source(source), m_name(snapshotName()) {}

ReadSnapshot::~ReadSnapshot()
{
    if (m_db.isOpen() && m_inTransaction) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        ConnectionKeeper::transactionEnded(m_db);
    }
    // The handle is let go before removeDatabase(), so no copy held here keeps the named
    // connection in use as it is removed.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool ReadSnapshot::open()
{
    return SqlDialect::fromDatabase(m_source).isSqlite() ? copySqliteFile() : openServerSession();
}

bool ReadSnapshot::fail(const QSqlError& error)
{
    m_error = error;
    return false;
}

bool ReadSnapshot::lostWith(const QSqlError& error) const
{
    // PostgreSQL's driver closes a connection the server ended, and a read
    // through it then fails without an error of its own.
    if (!m_folder && m_db.isValid() && !m_db.isOpen())
        return true;
    // Without an error there is nothing to judge, so a read that only returned nothing is never
    // counted as lost.
    return error.type() != QSqlError::NoError && SqlDialect::fromDatabase(m_source).lostConnection(error);
}

bool ReadSnapshot::copySqliteFile()
{
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return fail(QSqlError(QString(), m_folder->errorString(), QSqlError::UnknownError));
    const QString copy = m_folder->filePath(QStringLiteral("snapshot.db"));
    QString why;
    bool noRoom = false;
    if (!SqlDialect::copySqliteDatabase(m_source, copy, &why, &noRoom)) {
        // The room needed is the source file's size; the folder reported is the one holding the
        // temporary folder.
        if (noRoom)
            m_noRoom =
                NoRoom{QFileInfo(m_folder->path()).absolutePath(), QFileInfo(m_source.databaseName()).size()};
        return fail(QSqlError(QString(), why, QSqlError::ConnectionError));
    }
    m_db = QSqlDatabase::addDatabase(m_source.driverName(), m_name);
    m_db.setDatabaseName(copy);
    if (!m_db.open())
        return fail(m_db.lastError());
    return true;
}

bool ReadSnapshot::openServerSession()
{
    m_db = QSqlDatabase::cloneDatabase(m_source, m_name);
    if (!m_db.open())
        return fail(m_db.lastError());
    SqlDialect::prepareConnection(m_db);
    // From here on no read on this connection is run again on a new
    // session: it would read another moment.
    ConnectionKeeper::transactionBegun(m_db);
    m_inTransaction = true;
    QSqlQuery begin(m_db);
    if (!SqlDialect::fromDatabase(m_db).beginSnapshot(begin))
        return fail(begin.lastError());
    // A missing session number has already recorded its failure in sessionNumber().
    const std::optional<QVariant> session = sessionNumber();
    if (!session)
        return false;
    m_session = *session;
    return true;
}

std::optional<QVariant> ReadSnapshot::sessionNumber()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT ") + SqlDialect::fromDatabase(m_db).sessionNumber()) ||
        !query.next()) {
        fail(query.lastError());
        return std::nullopt;
    }
    return query.value(0);
}

bool ReadSnapshot::endTableRead()
{
    if (!m_inTransaction)
        return true;
    QSqlQuery query(m_db);
    return SqlDialect::fromDatabase(m_db).endTableRead(query) || fail(query.lastError());
}

bool ReadSnapshot::stillOneMoment()
{
    if (!m_inTransaction)
        return m_db.isOpen();
    const std::optional<QVariant> session = sessionNumber();
    if (!session)
        return false;
    // A different number means a later read ran on another server session, not the one whose
    // snapshot began.
    if (*session != m_session)
        return fail(QSqlError(QString(), QStringLiteral("the connection to the database was opened again"),
                              QSqlError::ConnectionError));
    return true;
}
