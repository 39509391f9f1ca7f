// A till's server session over a network that goes silent without a word
// (TcpForwarder: nothing is passed on, nothing is closed): the till waits a
// bounded time to connect and for an answer, but never cuts an answer that
// comes within that time, however long it takes, nor a connection left
// idle; and the server ends a vanished till's session,
// with its transaction and its locks, within a bound of its own. On
// MariaDB and PostgreSQL, with the limits made short.

#include "ServerOutage.h"
#include "TcpForwarder.h"
#include "TillFixture.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TestSessionLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void silentNetworkEndsTheWait_data();
    void silentNetworkEndsTheWait();
    void restOfActionFailsAtOnce_data() { TestEnvironment::addServerRows(); }
    void restOfActionFailsAtOnce();
    void slowAnswerIsWaitedFor_data() { TestEnvironment::addServerRows(); }
    void slowAnswerIsWaitedFor();
    void vanishedSessionIsEnded_data();
    void vanishedSessionIsEnded();
    void sessionOpenedByQtIsTakenIn_data() { TestEnvironment::addServerRows(); }
    void sessionOpenedByQtIsTakenIn();

private:
    // A connection named "till" through `network`, readied as the till's.
    QSqlDatabase tillThrough(const TcpForwarder& network);

    TillFixture m_fixture;
};

namespace {

const QString kTill = QStringLiteral("till");

// A stall lifts itself after this, so that a till which would wait for
// good shows as one that waited far too long.
constexpr int kLiftMs = 60000;

} // namespace

void TestSessionLimits::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
}

void TestSessionLimits::cleanup()
{
    SessionLimits::setForTests(0, 0, 0);
    QSqlDatabase::database(kTill, false).close();
    QSqlDatabase::removeDatabase(kTill);
    m_fixture.tearDown();
}

QSqlDatabase TestSessionLimits::tillThrough(const TcpForwarder& network)
{
    QSqlDatabase db = m_fixture.openSecondConnection(kTill);
    if (!TillFixture::reconnectOn(db, network.port()))
        qWarning("%s", qPrintable(db.lastError().text()));
    return db;
}

void TestSessionLimits::silentNetworkEndsTheWait_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        if (engine.name == QLatin1String("sqlite"))
            continue;
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " statement") << engine.name << "statement";
        QTest::newRow(name + " connecting") << engine.name << "connecting";
        // The network says so (a reset): no wait at all.
        QTest::newRow(name + " reset") << engine.name << "reset";
    }
}

// The network goes silent with a statement on its way, or while the till
// connects, or resets the connection: the till gives up within its limit
// (not when the silence lifts), as on a lost connection, and connects
// again once the network passes.
void TestSessionLimits::silentNetworkEndsTheWait()
{
    QFETCH(QString, how);
    SessionLimits::setForTests(2, 2, 0);
    const TestDatabaseInfo& info = m_fixture.info();
    TcpForwarder network(info.engine.host, info.engine.port);
    QVERIFY(network.start());
    QSqlDatabase db = tillThrough(network);
    QVERIFY(db.isOpen());
    const SqlDialect dialect = SqlDialect::fromDatabase(db);

    if (how == QLatin1String("reset"))
        network.reset();
    else
        network.stall(kLiftMs);
    QElapsedTimer waited;
    waited.start();
    QSqlError error;
    if (how == QLatin1String("connecting")) {
        QVERIFY(!TillFixture::reconnectOn(db, network.port()));
        error = db.lastError();
    } else {
        QSqlQuery query(db);
        QVERIFY(!query.exec(QStringLiteral("SELECT 1")));
        error = query.lastError();
    }
    QVERIFY2(waited.elapsed() < kLiftMs / 2, qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(dialect.lostConnection(error), qPrintable(error.text()));

    network.forward();
    QVERIFY(TillFixture::reconnectOn(db, network.port()));
    QSqlQuery query(db);
    QVERIFY2(query.exec(QStringLiteral("SELECT 1")), qPrintable(query.lastError().text()));
}

// With the network silent, an action's first statement waits out its
// answer and is not sent again; the action's later statements fail at
// once, without an attempt to connect, until the action is over (the
// event loop runs again).
void TestSessionLimits::restOfActionFailsAtOnce()
{
    SessionLimits::setForTests(2, 2, 0);
    const TestDatabaseInfo& info = m_fixture.info();
    TcpForwarder network(info.engine.host, info.engine.port);
    QVERIFY(network.start());
    QSqlDatabase db = tillThrough(network);
    QVERIFY(db.isOpen());
    const auto read = [&] {
        SqlStatement statement(QStringLiteral("SELECT 1"), {}, db);
        QSqlQuery failed;
        statement.keepFailureIn(&failed);
        return statement.exec();
    };

    network.stall(kLiftMs);
    QVERIFY(!read());
    const int attempts = network.accepted();
    QCOMPARE(attempts, 1); // the till's connection only: nothing sent again
    QVERIFY(!read());
    QCOMPARE(network.accepted(), attempts);
    QTest::qWait(10); // the action is over
    QVERIFY(!read());
    QCOMPARE(network.accepted(), attempts + 1);
}

// A statement that takes its time within the limit, and a connection left
// idle (after a statement the server refused) past the wait's length:
// neither is taken for a silent network. (One that outruns the limit is
// cut and not sent again: tst_utilitydb.)
void TestSessionLimits::slowAnswerIsWaitedFor()
{
    constexpr int kAnswerSeconds = 6;
    SessionLimits::setForTests(kAnswerSeconds, 0, 0);
    const TestDatabaseInfo& info = m_fixture.info();
    TcpForwarder network(info.engine.host, info.engine.port);
    QVERIFY(network.start());
    QSqlDatabase db = tillThrough(network);
    QVERIFY(db.isOpen());
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const QString session = QStringLiteral("SELECT ") + dialect.sessionNumber();
    const QVariant before = TestDatabase::scalar(session, {}, kTill);

    QSqlQuery slow(db);
    QVERIFY2(slow.exec(dialect.isMySql() ? QStringLiteral("SELECT SLEEP(2)")
                                         : QStringLiteral("SELECT pg_sleep(2)")),
             qPrintable(slow.lastError().text()));
    // The last answer a refusal: answered all the same.
    QVERIFY(!QSqlQuery(db).exec(QStringLiteral("SELECT * FROM no_such_table")));
    QTest::qWait((kAnswerSeconds + 2) * 1000);
    QCOMPARE(TestDatabase::scalar(session, {}, kTill), before);
}

void TestSessionLimits::vanishedSessionIsEnded_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("inTransaction");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        if (engine.name == QLatin1String("sqlite"))
            continue;
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " in a transaction") << engine.name << true;
        QTest::newRow(name + " at rest") << engine.name << false;
    }
}

// A till that vanishes behind a silent network, holding its session lock
// and perhaps a row in an open transaction: the server ends its session
// within the idle limit, so another till's write goes through long before
// its own wait for the row runs out, and the lock is free.
void TestSessionLimits::vanishedSessionIsEnded()
{
    QFETCH(bool, inTransaction);
    SessionLimits::setForTests(0, 0, 2);
    const TestDatabaseInfo& info = m_fixture.info();
    TcpForwarder network(info.engine.host, info.engine.port);
    QVERIFY(network.start());
    QSqlDatabase db = tillThrough(network);
    QVERIFY(db.isOpen());
    TillPresence till(kTill);
    QVERIFY(till.ensure());
    const QString token = till.token();
    const QString touch = QStringLiteral("UPDATE tillpresence SET Host=Host WHERE Token=?");
    if (inTransaction) {
        QVERIFY(db.transaction());
        QVERIFY(TestDatabase::exec(touch, {token}, kTill));
    }

    network.stall(kLiftMs);
    QElapsedTimer waited;
    waited.start();
    // Another till writes the row (its wait for a lock: SqlDialect::BusyTimeoutMs).
    QVERIFY(TestDatabase::exec(touch, {token}));
    const QString lock = QStringLiteral("brovanel-till-") + token;
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const auto lockHeld = [&] {
        QSqlQuery query;
        return dialect.sessionLockHeld(query, lock).value_or(true);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!lockHeld(), SqlDialect::BusyTimeoutMs / 2);
    QVERIFY2(waited.elapsed() < SqlDialect::BusyTimeoutMs / 2, qPrintable(QString::number(waited.elapsed())));
}

// A write whose answer was lost closes the till's connection, and Qt opens
// it again by itself for the next statement that names it
// (QSqlDatabase::database(), a default argument of many of the till's
// statements): that session has none of the till's settings until the next
// statement through the keeper takes it in as one opened anew.
void TestSessionLimits::sessionOpenedByQtIsTakenIn()
{
    QSqlDatabase db = QSqlDatabase::database();
    const SqlDialect dialect = SqlDialect::fromDatabase(db);
    const QString lockWait = dialect.isMySql() ? QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")
                                               : QStringLiteral("SELECT current_setting('lock_timeout')");
    const auto lockWaitNow = [&] {
        QSqlQuery bare(QSqlDatabase::database()); // Qt opens the connection
        return bare.exec(lockWait) && bare.next() ? bare.value(0).toString() : QString();
    };
    const QString prepared = lockWaitNow();

    ServerOutage outage(m_fixture.info());
    QVERIFY(outage.cutSession());
    SqlStatement write(QStringLiteral("UPDATE SysInfo SET Name=Name"), {}, db);
    QSqlQuery failed;
    write.keepFailureIn(&failed);
    QVERIFY(!write.exec());
    QVERIFY2(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen(),
             "the keeper closes a connection whose write may have stood");

    QVERIFY(lockWaitNow() != prepared); // opened by Qt, with the server's own wait
    QVERIFY(SqlStatement::scalar(QStringLiteral("SELECT 1"), {}, db));
    QCOMPARE(lockWaitNow(), prepared);
}

QTEST_MAIN(TestSessionLimits)
#include "tst_sessionlimits.moc"
