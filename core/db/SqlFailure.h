#pragma once

#include <QSqlDatabase>
#include <QSqlError>

// What kind of failure a statement on the default connection met, as the
// till tells it to the cashier: the server's silence and its loss first
// (they leave no error on a statement that never reached the server), then
// another till's lock and a disk that stores nothing.
class SqlFailure
{
public:
    enum class Kind
    {
        None,           // no error
        AnswerTimedOut, // the server did not answer within the limit
        ServerLost,     // the connection is gone or could not be opened
        HeldUp,         // another till's lock held it past the wait limit
        StorageRefused, // a full or read-only disk
        Other,          // the database's own error
    };

    static Kind kindOf(const QSqlError& error, const QSqlDatabase& db = QSqlDatabase::database(
                                                   QLatin1String(QSqlDatabase::defaultConnection), false));
};
