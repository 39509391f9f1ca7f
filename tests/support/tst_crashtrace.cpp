#include "CrashTrace.h"

#include <QtTest>

// The statements a crash test's till dies before, chosen from a whole run:
// each distinct point of death, none of the statements that would leave
// the same database and paper as one chosen already.
class TestCrashTrace : public QObject
{
    Q_OBJECT

private slots:
    void deathPoints_data();
    void deathPoints();
};

namespace {

// A whole run written as its statements: S a read, I an insert, U an
// update, D a delete, C a commit; [ and ] a transaction around them; | a
// print before the next statement.
CrashTrace traceOf(const QString& run)
{
    const QHash<QString, QString> statements{
        {QStringLiteral("S"), QStringLiteral("SELECT Name FROM Clients")},
        {QStringLiteral("I"), QStringLiteral("insert into Invoice values (1)")},
        {QStringLiteral("U"), QStringLiteral(" UPDATE SysInfo SET A=1")},
        {QStringLiteral("D"), QStringLiteral("DELETE FROM tillclaims")},
        {QStringLiteral("C"), QStringLiteral("COMMIT")}};
    CrashTrace trace;
    bool inTransaction = false;
    qint64 paper = 0;
    for (const QString& token : run.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("["))
            inTransaction = true;
        else if (token == QLatin1String("]"))
            inTransaction = false;
        else if (token == QLatin1String("|"))
            paper += 100;
        else
            trace.note(statements.value(token), inTransaction, paper);
    }
    return trace;
}

} // namespace

void TestCrashTrace::deathPoints_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QList<int>>("points");
    QTest::newRow("reads only: the first and the last") << "S S S S" << QList<int>{1, 4};
    // The first and last of each transaction, the statement after it, and
    // the first insert, update and commit; never another statement inside.
    QTest::newRow("transactions") << "S S [ S I I U C ] S S [ S I U C ] S S"
                                  << QList<int>{1, 3, 4, 6, 7, 8, 10, 13, 14, 15};
    // A commit told outside its transaction (the guard has ended it) is
    // still its last statement.
    QTest::newRow("commit after the transaction ended")
        << "S [ S I I ] C S S" << QList<int>{1, 2, 3, 5, 6, 7};
    QTest::newRow("transaction left without a commit") << "S [ S I I ] S S S" << QList<int>{1, 2, 3, 4, 5, 7};
    QTest::newRow("writes outside a transaction") << "S I S S D S S" << QList<int>{1, 2, 3, 5, 6, 7};
    QTest::newRow("a print") << "S S S | S S S" << QList<int>{1, 4, 6};
}

void TestCrashTrace::deathPoints()
{
    QFETCH(QString, run);
    QFETCH(QList<int>, points);
    QCOMPARE(traceOf(run).deathPoints(), points);
}

QTEST_MAIN(TestCrashTrace)
#include "tst_crashtrace.moc"
