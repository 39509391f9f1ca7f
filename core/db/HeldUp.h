#pragma once

#include <QSqlDatabase>
#include <QSqlError>

#include <functional>
#include <memory>

class LockWaitLimit;

// A statement held up by another till's lock until the engine's wait for
// it ran out (SqlDialect::waitRanOut): on SQLite a till that holds a write
// transaction locks the whole file, and one frozen in it holds up every
// till that writes. Where the statement can simply be run again (outside a
// transaction, the start of one, and SQLite's COMMIT, which a reader holds
// up and which stays open when refused), the cashier is asked whether to
// wait again or give the action up; what is on the screen stays either
// way. Once given up, the rest of the action waits for nobody and says
// nothing more about it (one question, never a box per statement), until
// the action is over (actionOver(), which the till calls when its event
// loop runs again). Held up inside a transaction, the action fails with a
// plain box (the till's reporter), never the driver's text.
class HeldUp
{
public:
    enum class Answer
    {
        WaitAgain,
        GiveUp
    };
    // Asks the cashier (the till installs a question box); without one a
    // held-up statement fails as it did.
    using Asker = std::function<Answer()>;
    static void setAsker(Asker asker);

    // Where a held-up statement stood.
    enum class Point
    {
        Statement, // runs again only outside a transaction
        Start,     // the start of a transaction or of a table lock
        Commit     // runs again on SQLite only
    };
    // After a statement on `db` failed with `error`: true when the wait ran
    // out at a point that may be run again and the cashier chose to wait
    // again. A Give Up is kept for the rest of the action.
    static bool waitAgain(const QSqlDatabase& db, const QSqlError& error, Point point);
    // Whether the cashier gave the current action up.
    static bool givenUp();
    // The action is over: the next hold-up is asked about again.
    static void actionOver();

    // While it lives, held-up statements ask nothing: its owner waits in
    // attempts of its own and asks its own question (the scratch table).
    class AskedByCaller
    {
    public:
        AskedByCaller();
        ~AskedByCaller();
        AskedByCaller(const AskedByCaller&) = delete;
        AskedByCaller& operator=(const AskedByCaller&) = delete;
    };

    // For one statement of an action given up: the engine's wait cut short,
    // so the statement fails at once when it is held up. Nothing otherwise.
    class ShortWait
    {
    public:
        explicit ShortWait(const QSqlDatabase& db);
        ~ShortWait();
        ShortWait(const ShortWait&) = delete;
        ShortWait& operator=(const ShortWait&) = delete;

    private:
        std::unique_ptr<LockWaitLimit> m_limit;
    };
};
