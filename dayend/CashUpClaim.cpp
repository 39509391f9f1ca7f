#include "dayend/CashUpClaim.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QUuid>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

const QString kTable = QString::fromLatin1(CashUpClaim::table);

// A statement the engine refused for a moment (a busy SQLite file) is
// tried this many times, a short while apart.
constexpr int kAttempts = 3;

void waitAMoment()
{
    QThread::msleep(200);
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

CashUpClaim::CashUpClaim(QSqlDatabase db) : m_db(db), m_error(db) {}

CashUpClaim::~CashUpClaim()
{
    release();
}

bool CashUpClaim::exec(const QString& statement, const QVariantList& values, int* affected)
{
    // Statements of the layout are run as they are: PostgreSQL prepares
    // none of them.
    QSqlQuery query(m_db);
    bool done = false;
    if (values.isEmpty()) {
        done = query.exec(statement);
    } else {
        query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done) {
        m_error = std::move(query);
        return false;
    }
    if (affected)
        *affected = query.numRowsAffected();
    return true;
}

bool CashUpClaim::standing(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + kTable);
}

CashUpClaim::Attempt CashUpClaim::tryTake(const QString& host)
{
    const QString create =
        QStringLiteral(
            "CREATE TABLE %1 (Host VARCHAR(255), Started VARCHAR(19), Token VARCHAR(40), Till VARCHAR(40))")
            .arg(kTable);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (exec(create)) {
            m_held = true;
            writeHolder(host); // without its row the claim holds all the same
            return Attempt::Taken;
        }
        // Lost to another till, or the engine was busy: only a table that
        // stands is another till's claim.
        if (standing(m_db))
            return Attempt::HeldElsewhere;
        if (attempt < kAttempts)
            waitAMoment();
    }
    return Attempt::Failed;
}

bool CashUpClaim::writeHolder(const QString& host)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!exec(QStringLiteral("INSERT INTO %1 (Host, Started, Token, Till) VALUES (?, ?, ?, ?)").arg(kTable),
              {host, now(), token, TillPresence::current().token()}))
        return false;
    m_token = token;
    return true;
}

CashUpClaim::Holder CashUpClaim::holder() const
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT Host, Started, Token, Till FROM ") + kTable) || !query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString()};
}

CashUpClaim::Attempt CashUpClaim::takeOver(const Holder& holder, const QString& host)
{
    if (holder.token.isEmpty()) {
        // The holder stopped before it wrote its row, or the claim is gone;
        // a row written since names a till that is running after all.
        if (!this->holder().token.isEmpty())
            return Attempt::HeldElsewhere;
        exec(QStringLiteral("DROP TABLE ") + kTable);
        return tryTake(host);
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    int updated = 0;
    if (!exec(QStringLiteral("UPDATE %1 SET Host=?, Started=?, Token=?, Till=? WHERE Token=?").arg(kTable),
              {host, now(), token, TillPresence::current().token(), holder.token}, &updated)) {
        if (!standing(m_db))
            return tryTake(host); // given up meanwhile
        return Attempt::Failed;
    }
    if (updated != 1)
        return Attempt::HeldElsewhere;
    m_held = true;
    m_token = token;
    return Attempt::Taken;
}

void CashUpClaim::release()
{
    if (!m_held)
        return;
    m_held = false;
    // The row goes first: a claim another till has taken over since names
    // that till and is left standing.
    for (int attempt = 1; !m_token.isEmpty() && attempt <= kAttempts; ++attempt) {
        int removed = 0;
        if (exec(QStringLiteral("DELETE FROM %1 WHERE Token=?").arg(kTable), {m_token}, &removed)) {
            if (removed == 0)
                return;
            break;
        }
        if (!standing(m_db))
            return;
        waitAMoment();
    }
    // A drop refused for a moment would leave every till refused.
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (exec(QStringLiteral("DROP TABLE ") + kTable) || !standing(m_db))
            return;
        waitAMoment();
    }
}

bool CashUpClaim::take(QWidget* window)
{
    const QString host = utility->hostName;
    // The claim names this till, so that another one can tell whether it
    // still runs.
    TillPresence::current().ensure();
    Attempt attempt = tryTake(host);
    while (attempt == Attempt::HeldElsewhere) {
        const Holder held = holder();
        // A till known to have stopped is named so, and taking over is the
        // default; one that may still run is waited for unless the user
        // knows better.
        const bool stopped = !held.till.isEmpty() && held.till != TillPresence::current().token() &&
                             TillPresence::isStopped(held.till, m_db);
        QString text;
        if (stopped) {
            text =
                tr("The cash up on till %1 since %2 stopped before it finished.").arg(held.host, held.since) +
                QLatin1Char('\n') + tr("\nTake it over: what it had begun is then cashed up here.");
        } else {
            const QString running =
                held.host.isEmpty()
                    ? tr("A cash up is running on another till.")
                    : tr("A cash up is running on till %1 since %2.").arg(held.host, held.since);
            text =
                running + QLatin1Char('\n') +
                tr("Cash up here once it has finished.\n\nTake it over only if that till stopped during its "
                   "cash up:\nwhat it had begun is then cashed up here.");
        }
        const int answer = MessageBox::ask(window, QMessageBox::Warning, tr("Brovanel - Cash Up"), text,
                                           {tr("&Cancel"), tr("&Take Over")}, stopped ? 1 : 0, 0);
        if (answer != 1)
            return false;
        attempt = takeOver(held, host);
        if (attempt == Attempt::Taken)
            TillPresence::logTakeOver(tr("The cash up"), held.host);
    }
    if (attempt == Attempt::Failed) {
        SqlStatement::report(m_error);
        return false;
    }
    return true;
}
