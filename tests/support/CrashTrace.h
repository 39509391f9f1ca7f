#pragma once

#include <QList>
#include <QString>

// What a whole run of a crash test's action sent, statement by statement:
// the statement's kind (its verb: SELECT, INSERT, COMMIT...), whether a
// transaction was open, and how much the till had put on paper before it.
// From it come the statements the till dies before in the runs that
// follow: each distinct point of death, not each statement. Dying before
// any of the statements between two writes, or inside one transaction
// (the server ends the dead till's session, its transaction and its locks
// with it), leaves the same database and the same paper; so the choice is
//   the first and the last statement, and the first of each kind;
//   the first and the last statement of each transaction (its commit);
//   the statement after each transaction, after each write outside one,
//   and after each print.
// The same trace gives the same choice, so a failure comes back when the
// test runs again; BROVANEL_CRASH_EVERY_STATEMENT=1 chooses them all.
class CrashTrace
{
public:
    struct Step
    {
        QString kind;
        bool inTransaction = false;
        qint64 paper = 0; // bytes on paper before the statement
    };

    void note(const QString& statement, bool inTransaction, qint64 paper);
    bool save(const QString& file) const;
    // Empty when the file cannot be read.
    static CrashTrace load(const QString& file);

    int size() const { return int(m_steps.size()); }
    // The statements to die before, from 1 (the first), ascending.
    QList<int> deathPoints() const;

private:
    static QString kindOf(const QString& statement);
    QList<int> distinctPoints() const;

    QList<Step> m_steps;
};
