#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The scratch table `temp` that documents copy an invoice's lines into (and
// the account audit trail its own rows). It has one name per database, so
// its existence is the lock between tills: a till that finds it waits a
// second per attempt until the holder drops it, and asks after a long wait
// whether to force it (a till that crashed while holding it).
//
// acquire() takes the table only when this till's own CREATE succeeded, so
// a till that loses the race between the test and the creation keeps
// waiting instead of using the other till's table, whatever the engine
// answered its creation with ("already exists", a busy file).
class ScratchTable
{
public:
    // Waits for the table and creates it with `columns` (the text between
    // the parentheses of CREATE TABLE). False after a reported failure.
    static bool acquire(const QString& columns, QSqlDatabase db = QSqlDatabase::database());
    // Drops the table again (the holder's last step; its result is of no use).
    static void release(QSqlDatabase db = QSqlDatabase::database());
    // Whether the table exists now.
    static bool exists(QSqlDatabase db = QSqlDatabase::database());

    // The one-second wait between attempts; tests replace it.
    static void setSleeper(std::function<void()> sleeper);

    // Attempts before the first question, and after a Force that did not
    // free the table.
    static constexpr int AskAfter = 15;
    static constexpr int AfterForce = 10;
    // Attempts whose creation fails while no table stands in the way,
    // before the failure is taken as a fault and reported.
    static constexpr int FailedCreations = 3;

private:
    // The wait between two attempts.
    static void pause();
};
