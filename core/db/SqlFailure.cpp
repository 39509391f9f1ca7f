/*
 * Sorts a statement's failure into one kind for the cashier: a timed-out answer first, then a lost
 * connection, a lock wait that ran out and refused storage; any other error is Other.
 */
#include "core/db/SqlFailure.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlDialect.h"

SqlFailure::Kind SqlFailure::kindOf(const QSqlError& error, const QSqlDatabase& db)
{
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    if (ConnectionKeeper::answerTimedOut())
        return Kind::AnswerTimedOut;
    if (ConnectionKeeper::isLost() || dialect.lostConnection(error))
        return Kind::ServerLost;
    if (dialect.waitRanOut(error))
        return Kind::HeldUp;
    if (dialect.storageRefused(error))
        return Kind::StorageRefused;
    return error.type() == QSqlError::NoError ? Kind::None : Kind::Other;
}
