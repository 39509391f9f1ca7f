#include "core/db/SqlStatement.h"

#include "core/db/ConflictRetry.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/HeldUp.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {
SqlStatement::Reporter& reporter()
{
    static SqlStatement::Reporter stored;
    return stored;
}

std::atomic<quint64> failuresReported{0};

SqlStatement::ErrorReporter& errorReporter()
{
    static SqlStatement::ErrorReporter stored;
    return stored;
}

// A failure met inside a transaction, told once it has ended.
struct HeldFailure
{
    std::optional<QSqlQuery> query;
    QSqlError error;
    QString statement;
};

struct Held
{
    QList<HeldFailure> failures;
    bool telling = false;
};

Held& held()
{
    static Held stored;
    return stored;
}

// The till's own work runs on the default connection, in the GUI thread:
// a failure there inside a transaction waits for its end.
bool holdsFailures()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    return ConnectionKeeper::inTransaction(
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
}

void tell(const HeldFailure& failure)
{
    if (failure.query) {
        if (reporter())
            reporter()(*failure.query);
        else
            qWarning("SQL failed: %s (%s)", qPrintable(failure.query->lastError().text()),
                     qPrintable(failure.query->lastQuery()));
    } else if (errorReporter()) {
        errorReporter()(failure.error, failure.statement);
    } else {
        qWarning("SQL failed: %s (%s)", qPrintable(failure.error.text()), qPrintable(failure.statement));
    }
}

void tellAll()
{
    Held& failures = held();
    if (failures.telling)
        return;
    const QList<HeldFailure> told = std::exchange(failures.failures, {});
    failures.telling = true;
    for (const HeldFailure& failure : told)
        tell(failure);
    failures.telling = false;
}

void tellOrHold(HeldFailure failure)
{
    if (holdsFailures()) {
        // Should the transaction outlast the action (its end missed), the
        // failure is told when the event loop runs again all the same.
        if (held().failures.isEmpty())
            QTimer::singleShot(0, QCoreApplication::instance(), tellAll);
        held().failures.append(std::move(failure));
        return;
    }
    // Failures held by a transaction that ended unseen come first.
    SqlStatement::tellHeld(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    tell(failure);
}
} // namespace

SqlStatement::SqlStatement(const QString& text, const QVariantList& values, QSqlDatabase db)
    : m_text(text), m_values(values), m_db(db), m_query(db)
{
    m_query.setForwardOnly(true);
}

void SqlStatement::readAcrossOtherStatements()
{
    if (SqlDialect::fromDatabase(m_db).isPostgreSql())
        m_query.setForwardOnly(false);
}

bool SqlStatement::attempt()
{
    const HeldUp::ShortWait shortWait(m_db);
    StatementHook::beforeExec(m_text);
    if (!m_query.prepare(m_text))
        return false;
    for (const QVariant& value : m_values)
        m_query.addBindValue(value);
    const bool writes = !ConnectionKeeper::onlyReads(m_text);
    if (writes && !ConnectionKeeper::inTransaction(m_db))
        ConnectionKeeper::writeSent(m_db);
    return m_query.exec() && !StatementHook::answerLost(m_query, writes);
}

bool SqlStatement::exec()
{
    ConnectionKeeper::ensureOpen(m_db);
    QElapsedTimer waited;
    waited.start();
    bool ok = attempt();
    // A read outside a transaction runs once more on a new connection when
    // the server had ended the old one (restarted, or the session killed);
    // inside one the whole transaction is lost, and the caller reports it.
    // A write never runs again: the server may have committed it before
    // the connection went, and its action is tried again whole. Nor does a
    // statement the answer limit cut: a slow server would run it twice.
    if (!ok && !ConnectionKeeper::answerRanOut(m_db, m_query.lastError(), waited.elapsed()) &&
        ConnectionKeeper::reopenAfter(m_db, m_query.lastError(), ConnectionKeeper::onlyReads(m_text))) {
        const bool forwardOnly = m_query.isForwardOnly();
        m_query = QSqlQuery(m_db);
        m_query.setForwardOnly(forwardOnly);
        ok = attempt();
    }
    if (!ok)
        ok = waitedFor();
    if (ok)
        ConnectionKeeper::answered(m_db);
    if (!ok && m_failure) {
        *m_failure = std::move(m_query);
        m_query = QSqlQuery(); // the failed one now lives in *m_failure
    } else if (!ok) {
        report(m_query);
    }
    return ok;
}

bool SqlStatement::waitedFor()
{
    // Held up by another till's lock outside a transaction: nothing was
    // done, so the statement runs again for as long as the cashier waits.
    while (HeldUp::waitAgain(m_db, m_query.lastError(), HeldUp::Point::Statement)) {
        const bool forwardOnly = m_query.isForwardOnly();
        m_query = QSqlQuery(m_db);
        m_query.setForwardOnly(forwardOnly);
        if (attempt())
            return true;
    }
    return false;
}

bool SqlStatement::run(const QString& text, const QVariantList& values, QSqlDatabase db)
{
    SqlStatement statement(text, values, db);
    return statement.exec();
}

std::optional<QVariant> SqlStatement::scalar(const QString& text, const QVariantList& values, QSqlDatabase db)
{
    SqlStatement statement(text, values, db);
    if (!statement.exec())
        return std::nullopt;
    return statement.next() ? statement.value(0) : QVariant();
}

std::optional<QSqlRecord> SqlStatement::row(const QString& text, const QVariantList& values, QSqlDatabase db)
{
    SqlStatement statement(text, values, db);
    if (!statement.exec())
        return std::nullopt;
    return statement.next() ? statement.record() : QSqlRecord();
}

std::optional<QList<QSqlRecord>> SqlStatement::rows(const QString& text, const QVariantList& values,
                                                    QSqlDatabase db)
{
    SqlStatement statement(text, values, db);
    if (!statement.exec())
        return std::nullopt;
    QList<QSqlRecord> all;
    while (statement.next())
        all << statement.record();
    return all;
}

bool SqlStatement::firstRow(const QString& text, const QVariantList& values, std::optional<QSqlRecord>* row,
                            QSqlQuery* failure, QSqlDatabase db)
{
    row->reset();
    SqlStatement statement(text, values, db);
    statement.keepFailureIn(failure);
    if (!statement.exec())
        return false;
    if (statement.next())
        *row = statement.record();
    return true;
}

void SqlStatement::setReporter(Reporter newReporter)
{
    reporter() = std::move(newReporter);
}

namespace {

// Whether a report of `error` is said: an error, or a server lost or out
// of time, which the box tells of whatever the statement carries. One that
// says nothing (a step that gave up on its own) stops no press.
bool saysSomething(const QSqlError& error)
{
    return error.type() != QSqlError::NoError || ConnectionKeeper::isLost() ||
           ConnectionKeeper::answerTimedOut();
}

} // namespace

void SqlStatement::report(const QSqlQuery& failed)
{
    // A transaction the engine broke off is run again whole, unsaid.
    if (ConflictRetry::keepsQuiet(failed.lastError()))
        return;
    if (saysSomething(failed.lastError()))
        ++failuresReported;
    tellOrHold({failed, failed.lastError(), failed.lastQuery()});
}

void SqlStatement::setErrorReporter(ErrorReporter newReporter)
{
    errorReporter() = std::move(newReporter);
}

void SqlStatement::report(const QSqlError& error, const QString& statement)
{
    if (ConflictRetry::keepsQuiet(error))
        return;
    if (saysSomething(error))
        ++failuresReported;
    tellOrHold({std::nullopt, error, statement});
}

void SqlStatement::tellHeld(const QSqlDatabase& db)
{
    if (held().failures.isEmpty() || ConnectionKeeper::inTransaction(db) ||
        db.connectionName() != QLatin1String(QSqlDatabase::defaultConnection))
        return;
    tellAll();
}

bool SqlStatement::tellingHeld()
{
    return held().telling;
}

quint64 SqlStatement::reportedFailures()
{
    return failuresReported;
}
