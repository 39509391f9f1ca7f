#pragma once

#include <QSqlDriver>
#include <QSqlQuery>

// A hook called just before every statement and every commit the till
// sends (SqlStatement, TransactionGuard, LockedTransaction, the table locks
// of SqlDialect and the scratch table): the tests count them there and
// make the database fail at a chosen one. Unset, it costs one test of a
// pointer per statement.
//
// A second one is told each statement's text ("COMMIT" for a commit): the
// crash tests note what each statement of a whole run is, to choose where
// a till dies, and end the process there, as a power cut would.
//
// A second hook is asked once the server has answered a statement or a
// commit: a test may cut the session there and have the answer lost, as a
// connection that drops after the server committed loses it. The caller
// then takes the statement as failed on a lost connection (answerLost()).
class StatementHook
{
public:
    using Hook = void (*)();
    static void set(Hook hook) { s_hook = hook; }
    using Tracer = void (*)(const QString& statement);
    static void setTracer(Tracer tracer) { s_tracer = tracer; }
    static void beforeExec(const QString& statement = QString())
    {
        if (s_tracer)
            s_tracer(statement);
        if (s_hook)
            s_hook();
    }

    // `writes`: whether what was answered changed the database.
    using AnswerHook = bool (*)(bool writes);
    static void setAfter(AnswerHook hook) { s_after = hook; }
    // After `query` went through: true when the hook took the answer away.
    // `query` then holds the error its connection gives now.
    static bool answerLost(QSqlQuery& query, bool writes)
    {
        if (!s_after || !s_after(writes))
            return false;
        QSqlQuery probe(query.driver()->createResult());
        probe.exec(QStringLiteral("SELECT 1"));
        query = std::move(probe);
        return true;
    }

private:
    static inline Hook s_hook = nullptr;
    static inline Tracer s_tracer = nullptr;
    static inline AnswerHook s_after = nullptr;
};
