// Telling a till that stopped from one that runs, on every engine: a till
// in a process of its own that is killed, a till that ended and said so, a
// till whose beat stood still, and the claims they leave. On SQLite, a till
// whose file another till holds, or whose disk is full.

#include "FullDisk.h"
#include "ServerOutage.h"
#include "TcpForwarder.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/HeldUp.h"
#include "core/db/LockWaitLimit.h"
#include "core/db/SqlDialect.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <future>
#include <thread>

class TestTillPresence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(FullDisk::install());
        TillFixture::isolateSettingsOnce();
    }
    void init();
    void cleanup();

    void killedTillIsStopped_data() { TillFixture::addEngineRows(); }
    void killedTillIsStopped();
    void stoppedTills_data();
    void stoppedTills();
    void claimsOfStoppedTills_data() { TillFixture::addEngineRows(); }
    void claimsOfStoppedTills();
    void runningTillRegistersAgain_data();
    void runningTillRegistersAgain();
    void takenOverTillKnows_data();
    void takenOverTillKnows();
    void claimSoonAfterBeatOnlyReads_data() { TillFixture::addEngineRows(); }
    void claimSoonAfterBeatOnlyReads();
    void everyBeatMoves_data() { TillFixture::addEngineRows(); }
    void everyBeatMoves();
    void beatAfterOutageTakesLockAgain_data();
    void beatAfterOutageTakesLockAgain();
    void ownOldSessionHoldsTheLock_data();
    void ownOldSessionHoldsTheLock();
    void presenceWaitsForBusyFile_data() { sqliteOnly(); }
    void presenceWaitsForBusyFile();
    void heldUpPresenceWaitsBriefly_data();
    void heldUpPresenceWaitsBriefly();
    void beatRegistersAgainAfterFullDisk_data() { sqliteOnly(); }
    void beatRegistersAgainAfterFullDisk();
    void tillsOnOtherComputers_data();
    void tillsOnOtherComputers();
    void runningTillThroughLongOutage_data();
    void runningTillThroughLongOutage();
    void tillInItsOwnProcessNamespace_data() { TillFixture::addEngineRows(); }
    void tillInItsOwnProcessNamespace();
    void claimsOfTillWithoutItsRow_data() { sqliteOnly(); }
    void claimsOfTillWithoutItsRow();

private:
    static void sqliteOnly();
    TillFixture m_fixture;
};

namespace {

const char* kChild = "BROVANEL_PRESENCE_CHILD";

// The child: registers on the database, tells its token and waits to be
// killed.
std::optional<int> runChildIfStarted()
{
    if (qEnvironmentVariableIsEmpty(kChild))
        return std::nullopt;
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_PRESENCE_ENGINE"));
    info.databaseName = qEnvironmentVariable("BROVANEL_PRESENCE_DATABASE");
    info.user = qEnvironmentVariable("BROVANEL_PRESENCE_USER");
    info.password = qEnvironmentVariable("BROVANEL_PRESENCE_PASSWORD");
    QString error;
    if (!TestDatabase::open(info, QLatin1String(QSqlDatabase::defaultConnection), &error)) {
        qWarning("%s", qPrintable(error));
        return 3;
    }
    QSqlQuery failure;
    if (!TillPresence::current().ensure(&failure)) {
        qWarning("%s", qPrintable(failure.lastError().text()));
        return 4;
    }
    QTextStream(stdout) << TillPresence::current().token() << Qt::endl;
    for (;;)
        QThread::sleep(1);
}

// The child's token, once it registered. `wrapper`: the command the child
// is started under (its program, then its arguments).
QString childToken(QProcess& child, const TestDatabaseInfo& info, const QStringList& wrapper = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_ENGINE"), info.engine.name);
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_DATABASE"), info.databaseName);
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_USER"), info.user);
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_PASSWORD"), info.password);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (wrapper.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), {});
    else
        child.start(wrapper.first(), wrapper.mid(1) << QCoreApplication::applicationFilePath());
    const QDeadlineTimer deadline(60000);
    while (!child.canReadLine() && !deadline.hasExpired() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(200);
    return QString::fromLatin1(child.readLine()).trimmed();
}

QString count(const QString& sql)
{
    return TestDatabase::scalar(sql).toString();
}

bool hasRow(const QString& token)
{
    return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillpresence WHERE Token=?"), {token})
               .toInt() == 1;
}

} // namespace

void TestTillPresence::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    QVERIFY(TillPresence::current().ensure());
}

void TestTillPresence::cleanup()
{
    TillPresence::setTakeOverLog({});
    MessageBox::resetTestHooks();
    for (const QString& name : {QStringLiteral("second"), QStringLiteral("holder"), QStringLiteral("newer")}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    m_fixture.tearDown();
}

// A till killed in its own process on this computer is stopped on every
// engine once its process is gone (and on a server its session with it),
// though its beat is fresh: a till started again after a crash takes over
// its predecessor's work without waiting. (A till of another computer is
// judged by its lock and beat: stoppedTills.)
void TestTillPresence::killedTillIsStopped()
{
    QProcess child;
    const QString token = childToken(child, m_fixture.info());
    QVERIFY2(!token.isEmpty(), "the child till did not start");
    QVERIFY(!TillPresence::isStopped(token));
    QCOMPARE(TillPresence::hostOf(token), TillPresence::current().host());

    child.kill();
    QVERIFY(child.waitForFinished(10000));
    // On a server its lock says it runs until the server has seen its
    // session end, a moment after the process.
    QTRY_VERIFY_WITH_TIMEOUT(TillPresence::isStopped(token), 10000);
    QVERIFY(!hasRow(token));
    QVERIFY(!TillPresence::isStopped(TillPresence::current().token()));
}

void TestTillPresence::stoppedTills_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopped");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " running") << engine.name << "running" << false;
        QTest::newRow(name + " ended") << engine.name << "ended" << true;
        QTest::newRow(name + " beat stood still") << engine.name << "stale" << true;
        QTest::newRow(name + " beat moved") << engine.name << "beat" << false;
        // Its session lock held: the beat alone decides, after the longer limit.
        QTest::newRow(name + " beat stood still two beats") << engine.name << "two beats" << false;
        // The lock gone with the connection (as a restarted server ends it):
        // the till is cut off only once its beat has stood still too.
        // SQLite: the same process still runs, so the till does.
        QTest::newRow(name + " connection gone") << engine.name << "gone" << false;
        QTest::newRow(name + " connection gone, beat stood still two beats")
            << engine.name << "gone, two beats" << (engine.name != QLatin1String("sqlite"));
    }
}

// Another till on a second connection of this process, in each state.
void TestTillPresence::stoppedTills()
{
    QFETCH(QString, how);
    QFETCH(bool, stopped);
    m_fixture.openSecondConnection(QStringLiteral("second"));
    QString token;
    {
        TillPresence other(QStringLiteral("second"));
        QVERIFY(other.ensure());
        token = other.token();
        QVERIFY(token != TillPresence::current().token());
        if (how == QLatin1String("ended")) {
            other.stop();
        } else if (how == QLatin1String("stale") || how == QLatin1String("beat")) {
            QVERIFY(TillFixture::ageBeat(token));
            if (how == QLatin1String("beat"))
                QVERIFY(other.beat());
        } else if (how.startsWith(QLatin1String("gone"))) {
            // Ended by the server, which has freed the lock when this returns.
            ServerOutage outage(m_fixture.info(), QStringLiteral("second"));
            if (!outage.cutSession())
                QSqlDatabase::database(QStringLiteral("second"), false).close(); // SQLite
        }
        // (waitUntilStopped() sets the beat back itself.)
        if (how.endsWith(QLatin1String("two beats")) && !stopped)
            QVERIFY(TillFixture::ageBeatPastFreeLock(token));
        if (stopped) {
            QVERIFY(TillFixture::waitUntilStopped(token));
        } else {
            QVERIFY(!TillPresence::isStopped(token));
            QVERIFY(hasRow(token));
        }
    }
}

// Claims name their till; only a stopped till's are offered for taking
// over, and taking one over moves it to this till once.
void TestTillPresence::claimsOfStoppedTills()
{
    m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence other(QStringLiteral("second"));
    QVERIFY(other.ensure());
    QVERIFY(TillClaims::add(QStringLiteral("docket"), 7, {1, 2}));
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES ('docket',7,3,?,?,?)"),
        {other.token(), other.host(), QStringLiteral("2026-12-13 12:00:00")}));
    QCOMPARE(TillClaims::find(QStringLiteral("docket"), 7)->size(), 3);
    QVERIFY(TillClaims::ofStoppedTills(QStringLiteral("docket"))->isEmpty());

    other.stop();
    const auto stopped = TillClaims::ofStoppedTills(QStringLiteral("docket"));
    QVERIFY(stopped);
    QCOMPARE(stopped->size(), 1);
    QCOMPARE(stopped->first().line, 3);
    QCOMPARE(stopped->first().till, other.token());
    QCOMPARE(TillClaims::takeOver(QStringLiteral("docket"), 7, other.token()), std::optional<int>(1));
    QCOMPARE(TillClaims::takeOver(QStringLiteral("docket"), 7, other.token()), std::optional<int>(0));
    QCOMPARE(TillClaims::remove(QStringLiteral("docket"), 7, {1}), std::optional<int>(1));
    QCOMPARE(TillClaims::remove(QStringLiteral("docket"), 7), std::optional<int>(2));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tillclaims")), QStringLiteral("0"));
}

void TestTillPresence::sqliteOnly()
{
    QTest::addColumn<QString>("engineName");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

void TestTillPresence::runningTillRegistersAgain_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " database made again") << engine.name << "made again";
        if (engine.name != QLatin1String("sqlite"))
            QTest::newRow(name + " connection opened anew") << engine.name << "reopened";
    }
}

// A till whose table went (a database made again) or whose session lock
// went with its connection (opened anew) while no till found it stopped
// was not taken over: its next claim writes both again under its own
// token, so nothing of it is taken over while it runs.
void TestTillPresence::runningTillRegistersAgain()
{
    QFETCH(QString, how);
    TillPresence& till = TillPresence::current();
    const QString token = till.token();
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    if (how == QLatin1String("made again")) {
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE tillpresence")));
    } else {
        QSqlDatabase own = QSqlDatabase::database();
        own.close();
        QVERIFY(own.open());
    }

    QVERIFY(till.ensure());
    QVERIFY(!till.wasTakenOver());
    QCOMPARE(till.token(), token);
    QVERIFY(!TillPresence::isStopped(token, second));
}

void TestTillPresence::takenOverTillKnows_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("byBeat");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " beat stood still, then a claim") << engine.name << "stale" << false;
        QTest::newRow(name + " beat stood still, then a beat") << engine.name << "stale" << true;
        if (engine.name != QLatin1String("sqlite"))
            QTest::newRow(name + " cut off, then a claim") << engine.name << "cut off" << false;
    }
}

// A till that was only slow (its beat stood still, its connection was cut)
// and that another till found stopped learns, at its next claim or beat,
// that it was taken over: it starts afresh under a new token, so none of
// its old claims is its own any more, and runs on.
void TestTillPresence::takenOverTillKnows()
{
    QFETCH(QString, how);
    QFETCH(bool, byBeat);
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence slow(QStringLiteral("second"));
    QVERIFY(slow.ensure());
    const QString before = slow.token();
    if (how == QLatin1String("stale")) {
        QVERIFY(TillFixture::ageBeat(before));
    } else {
        second.close();
        QVERIFY(second.open());
    }
    QVERIFY(TillFixture::waitUntilStopped(before));
    QVERIFY(!hasRow(before)); // the till that found it stopped said so

    QVERIFY(byBeat ? slow.beat() : slow.ensure());
    QVERIFY(slow.wasTakenOver());
    QVERIFY(slow.token() != before);
    QVERIFY(TillPresence::isStopped(before));
    QVERIFY(!TillPresence::isStopped(slow.token()));

    // Registered afresh: the next claim is no take-over.
    slow.forgetTakeOver();
    QVERIFY(slow.ensure());
    QVERIFY(!slow.wasTakenOver());
    QVERIFY(hasRow(slow.token()));
}

// A claim made within FreshSeconds of the till's last beat writes no beat
// (a commit of its own, one a claim and docket otherwise): it reads that
// the row is there, and so still learns that it was taken over.
void TestTillPresence::claimSoonAfterBeatOnlyReads()
{
    TillPresence& till = TillPresence::current();
    const QString token = till.token();
    const QString beat = QStringLiteral("SELECT Beat FROM tillpresence WHERE Token=?");
    QVERIFY(till.beat());
    QVERIFY(
        TestDatabase::exec(QStringLiteral("UPDATE tillpresence SET Beat=Beat-100 WHERE Token=?"), {token}));
    const QVariant before = TestDatabase::scalar(beat, {token});
    QVERIFY(till.ensure());
    QVERIFY(till.ensure());
    QCOMPARE(TestDatabase::scalar(beat, {token}), before);
    QVERIFY(!till.wasTakenOver());

    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM tillpresence WHERE Token=?"), {token}));
    QVERIFY(till.ensure());
    QVERIFY(till.wasTakenOver());
    QVERIFY(till.token() != token);
    QVERIFY(hasRow(till.token()));
    till.forgetTakeOver();
}

// The clock that writes the beat reads what it read at the last beat (put
// back by as much as it ran on since, or two beats in one second): every
// beat still writes a new value. The others judge a beat only by whether it
// moved, and remove a stopped till's row only while its beat is the one
// they judged. The clock held: on MariaDB the session's own (SET
// timestamp); on PostgreSQL, which reads the clock once a transaction, two
// beats in one; on SQLite the till's own clock.
void TestTillPresence::everyBeatMoves()
{
    QFETCH(QString, engineName);
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence till(QStringLiteral("second"));
    QVERIFY(till.ensure());
    const QString beatSql = QStringLiteral("SELECT Beat FROM tillpresence WHERE Token=?");
    const qint64 first = TestDatabase::scalar(beatSql, {till.token()}).toLongLong();
    const bool pgsql = engineName == QLatin1String("pgsql");
    if (engineName == QLatin1String("mysql"))
        QVERIFY(
            TestDatabase::exec(QStringLiteral("SET timestamp=%1").arg(first), {}, QStringLiteral("second")));
    if (pgsql)
        QVERIFY(second.transaction());
    QList<qint64> beats = {first};
    for (int beat = 0; beat < 2; ++beat) {
        till.setClockOffsetForTests(beats.last() - QDateTime::currentSecsSinceEpoch());
        QVERIFY(till.beat());
        beats << TestDatabase::scalar(beatSql, {till.token()}, QStringLiteral("second")).toLongLong();
    }
    if (pgsql)
        QVERIFY(second.commit());
    QVERIFY2(beats.at(0) < beats.at(1) && beats.at(1) < beats.at(2),
             qPrintable(QStringLiteral("%1 %2 %3").arg(beats.at(0)).arg(beats.at(1)).arg(beats.at(2))));
}

void TestTillPresence::beatAfterOutageTakesLockAgain_data()
{
    TestEnvironment::addServerRows();
}

// A till whose server restarted while it sent nothing else (at the login
// keypad, on the administrator's screens): its beat fails while the server
// cannot be reached, and once it can, the beat alone connects it again and
// takes its session lock again, so the others never count it stopped.
void TestTillPresence::beatAfterOutageTakesLockAgain()
{
    m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence till(QStringLiteral("second"));
    QVERIFY(till.ensure());
    ServerOutage outage(m_fixture.info(), QStringLiteral("second"));
    QVERIFY(outage.takeDown());
    QVERIFY(!till.beat());
    outage.bringBack();

    QVERIFY(till.beat());
    QVERIFY(!till.wasTakenOver());
    QVERIFY(TillFixture::ageBeatPastFreeLock(till.token()));
    QVERIFY(!TillPresence::isStopped(till.token()));
}

void TestTillPresence::ownOldSessionHoldsTheLock_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("olderTable");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        if (engine.name == QLatin1String("sqlite"))
            continue;
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " network cut") << engine.name << false;
        // The table as a till made it before its rows named their session:
        // MariaDB's till user may not add the column.
        QTest::newRow(name + " network cut, older table") << engine.name << true;
    }
}

// A till whose network went silent: the server keeps its old session, and
// with it the till's session lock. The till connects again another way and
// runs on under its own token, its row in place, and another till never
// counts it stopped while it beats. It ends the old session, which its row
// names, with its own user's right, and holds its lock again; without the
// column it leaves the old session to the server's limit.
void TestTillPresence::ownOldSessionHoldsTheLock()
{
    QFETCH(QString, engineName);
    QFETCH(bool, olderTable);
    const TestDatabaseInfo& info = m_fixture.info();
    if (olderTable) {
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE tillpresence")));
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE TABLE tillpresence (Token VARCHAR(40) NOT NULL PRIMARY KEY, Host VARCHAR(255), "
            "Pid BIGINT, ProcStart VARCHAR(40), Beat BIGINT, Machine VARCHAR(80))")));
    }
    TcpForwarder network(info.engine.host, info.engine.port);
    QVERIFY(network.start());
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    QVERIFY(TillFixture::reconnectOn(second, network.port()));
    const SqlDialect dialect = SqlDialect::fromDatabase(second);
    TillPresence till(QStringLiteral("second"));
    QVERIFY(till.ensure());
    const QString token = till.token();
    const QString lock = QStringLiteral("brovanel-till-") + token;
    const QVariant oldSession = TestDatabase::scalar(QStringLiteral("SELECT ") + dialect.sessionNumber(), {},
                                                     QStringLiteral("second"));

    network.stall();
    QVERIFY(TillFixture::reconnectOn(second, info.engine.port)); // another way to the server
    QVERIFY(till.ensure());
    QCOMPARE(till.token(), token);
    QVERIFY(!till.wasTakenOver());
    QVERIFY(hasRow(token));
    QVERIFY(TillFixture::ageBeatPastFreeLock(token));
    QVERIFY(!TillPresence::isStopped(token));
    QVERIFY(till.beat());
    QVERIFY(!TillPresence::isStopped(token));

    QSqlQuery look(second);
    qint64 own = 0;
    const std::optional<qint64> holder = dialect.sessionLockHolder(look, lock, &own);
    QVERIFY2(holder, qPrintable(look.lastError().text()));
    const bool ended = !olderTable || engineName != QLatin1String("mysql");
    QCOMPARE(*holder, ended ? own : oldSession.toLongLong());
    if (ended) {
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT Session FROM tillpresence WHERE Token=?"), {token})
                .toLongLong(),
            own);
    }
}

// The presence row waits for a file another till is writing, as every write
// does, also where SQLite refuses at once (this connection reads meanwhile).
void TestTillPresence::presenceWaitsForBusyFile()
{
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    QVERIFY(SqlDialect::prepareConnection(second));
    QSqlQuery reading(second);
    QVERIFY(reading.exec(QStringLiteral("SELECT name FROM sqlite_master")));
    QVERIFY(reading.next());

    const QString file = m_fixture.info().databaseName;
    std::promise<void> holding;
    std::thread writer([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            db.setDatabaseName(file);
            QSqlQuery write(db.open() ? db : QSqlDatabase());
            write.exec(QStringLiteral("BEGIN IMMEDIATE"));
            holding.set_value();
            QThread::msleep(300); // this till's write meets the lock meanwhile
            write.exec(QStringLiteral("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    });
    holding.get_future().wait();
    TillPresence till(QStringLiteral("second"));
    QSqlQuery failure;
    const bool registered = till.ensure(&failure);
    writer.join();
    QVERIFY2(registered, qPrintable(failure.lastError().text()));
    reading.finish();
    QVERIFY(hasRow(till.token()));
}

void TestTillPresence::heldUpPresenceWaitsBriefly_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("holds");
    const QString sqlite = QStringLiteral("sqlite");
    // What another till holds: the file's write lock (its transaction), or
    // the whole file (its commit under way).
    QTest::newRow("beat, file written") << sqlite << "beat"
                                        << "BEGIN IMMEDIATE";
    QTest::newRow("claim, file committed") << sqlite << "claim"
                                           << "BEGIN EXCLUSIVE";
    QTest::newRow("registration, file committed") << sqlite << "registration"
                                                  << "BEGIN EXCLUSIVE";
}

// Another till holds the SQLite file (frozen in its work, or a box up while
// it holds it). The till's own bookkeeping keeps it waiting a moment only:
// its beat, and the look at its row before a claim, give up after
// QuickWaitMs and tell nothing (the beat is tried again, the claim goes on
// to meet the lock and ask); its registration, which its claims need,
// waits as any statement does and then asks Wait or Give Up, once. The
// waits are SQLite's own, summed as it counts them.
void TestTillPresence::heldUpPresenceWaitsBriefly()
{
    QFETCH(QString, step);
    QFETCH(QString, holds);
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    QVERIFY(SqlDialect::prepareConnection(second));
    TillPresence till(QStringLiteral("second"));
    if (step != QLatin1String("registration"))
        QVERIFY(till.ensure());
    constexpr int kLimitMs = 2500; // the wait of an action's statement, shortened
    const LockWaitLimit limit(second, kLimitMs);
    int asked = 0;
    HeldUp::setAsker([&asked] {
        ++asked;
        return HeldUp::Answer::GiveUp;
    });
    const auto askerBack = qScopeGuard([] {
        HeldUp::setAsker({});
        HeldUp::actionOver();
    });

    QSqlDatabase other = m_fixture.openSecondConnection(QStringLiteral("holder"));
    QVERIFY2(QSqlQuery(other).exec(holds), qPrintable(holds));
    const qint64 waitedBefore = FullDisk::waitedMs();
    const bool done = step == QLatin1String("beat") ? till.beat() : till.ensure();
    const qint64 waited = FullDisk::waitedMs() - waitedBefore;
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));

    if (step == QLatin1String("registration")) {
        QVERIFY(!done);
        QCOMPARE(asked, 1);
        QVERIFY2(waited <= kLimitMs, qPrintable(QString::number(waited)));
        HeldUp::actionOver();
        QVERIFY(till.ensure()); // the file free again
        QVERIFY(hasRow(till.token()));
        return;
    }
    QCOMPARE(asked, 0);
    QVERIFY2(waited <= TillPresence::QuickWaitMs, qPrintable(QString::number(waited)));
    // A beat that waited in vain is made up at the next; a claim goes on.
    QCOMPARE(done, step == QLatin1String("claim"));
    QVERIFY(till.beat());
    QVERIFY(!TillPresence::isStopped(till.token()));
}

// A till taken over (its row removed) while the disk is full cannot
// register afresh: its beat registers it once the disk has room again,
// without waiting for its next claim, so it beats on for other tills.
void TestTillPresence::beatRegistersAgainAfterFullDisk()
{
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence till(QStringLiteral("second"));
    QVERIFY(till.ensure());
    const QString old = till.token();
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM tillpresence WHERE Token=?"), {old}));

    FullDisk::fill();
    const auto diskBack = qScopeGuard([] { FullDisk::free(); });
    QVERIFY(!till.beat());
    QVERIFY(till.wasTakenOver());
    FullDisk::free();

    QVERIFY(till.beat());
    QVERIFY(till.token() != old);
    QVERIFY(hasRow(till.token()));
    QVERIFY(!TillPresence::isStopped(till.token()));
}

void TestTillPresence::tillsOnOtherComputers_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopped");
    const QString sqlite = QStringLiteral("sqlite");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name == sqlite ? QByteArray() : engine.name.toLatin1() + ' ';
        QTest::newRow(name + "this computer, process gone") << engine.name << "this computer" << true;
        // Its lock outweighs its process: a process of another namespace,
        // or one whose number was taken again.
        if (engine.name != sqlite)
            QTest::newRow(name + "this computer, process gone, its session holds its lock")
                << engine.name << "lock held" << false;
    }
    QTest::newRow("imaged from the same disk") << sqlite << "imaged" << false;
    QTest::newRow("this computer before a restart") << sqlite << "rebooted" << false;
    QTest::newRow("an older till's row") << sqlite << "older" << false;
    QTest::newRow("its clock ten minutes behind") << sqlite << "clock behind" << false;
    QTest::newRow("its clock ten minutes ahead") << sqlite << "clock ahead" << false;
}

// Several computers on one SQLite file: only a till of this computer in
// this boot is judged by its process (a computer imaged from the same disk
// has the same host name and machine id), and a beat is judged by whether
// it moves on this till's own clock, whatever the writer's clock says. A
// table an older till made gets the new column, and works for both. On a
// server too a till of this computer whose process is gone has stopped,
// though its beat is fresh, once its session has ended; while its session
// holds its lock, it runs.
void TestTillPresence::tillsOnOtherComputers()
{
    QFETCH(QString, how);
    QFETCH(bool, stopped);
    const QString machine = TillPresence::thisMachine();
    QVERIFY(!machine.isEmpty());
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence other(QStringLiteral("second"));
    qint64 offset = 0;
    if (how == QLatin1String("imaged"))
        other.setMachineForTests(machine.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/another-boot"));
    else if (how == QLatin1String("rebooted"))
        other.setMachineForTests(machine.section(QLatin1Char('/'), 0, 0) +
                                 QStringLiteral("/an-earlier-boot"));
    else if (how == QLatin1String("clock behind"))
        offset = -600;
    else if (how == QLatin1String("clock ahead"))
        offset = 600;
    other.setClockOffsetForTests(offset);
    QString older;
    if (how == QLatin1String("older")) {
        // The table as an older till made it, with a row of that till.
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE tillpresence")));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE TABLE tillpresence (Token VARCHAR(40) NOT NULL PRIMARY KEY, "
                           "Host VARCHAR(255), Pid BIGINT, ProcStart VARCHAR(40), Beat BIGINT)")));
        older = QStringLiteral("0123456789abcdef0123456789abcdef");
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO tillpresence (Token,Host,Pid,ProcStart,Beat) "
                                                  "VALUES (?,?,?,'1',CAST(strftime('%s','now') AS INTEGER))"),
                                   {older, other.host(), QCoreApplication::applicationPid()}));
    }
    QVERIFY(other.ensure());
    if (!how.startsWith(QLatin1String("clock")) && older.isEmpty()) {
        // Its process id names a process started at another time: gone,
        // were it this computer's.
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE tillpresence SET ProcStart='1' WHERE Token=?"),
                                   {other.token()}));
    } else if (!older.isEmpty()) {
        QVERIFY(!TillPresence::isStopped(older));
    }
    // Its session ends with its process.
    ServerOutage session(m_fixture.info(), QStringLiteral("second"));
    if (how == QLatin1String("this computer") && SqlDialect::fromDatabase(second).hasSessionLocks())
        QVERIFY(session.cutSession());
    QCOMPARE(TillPresence::isStopped(other.token()), stopped);
    if (stopped || how == QLatin1String("lock held"))
        return;

    // A beat that moves keeps it running, one that stands still stops it,
    // by this till's clock alone.
    other.setClockOffsetForTests(offset + 60); // its own clock a minute on
    TillPresence::advanceClockForTests(TillPresence::staleAfter() + 1);
    QVERIFY(other.beat());
    QVERIFY(!TillPresence::isStopped(other.token()));
    TillPresence::advanceClockForTests(TillPresence::staleAfter() - 10);
    QVERIFY(!TillPresence::isStopped(other.token()));
    TillPresence::advanceClockForTests(20);
    QVERIFY(TillPresence::isStopped(other.token()));
}

void TestTillPresence::runningTillThroughLongOutage_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<int>("outage");
    QTest::addColumn<bool>("comesBack");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        if (engine.name == QLatin1String("sqlite"))
            continue;
        const QByteArray name = engine.name.toLatin1();
        const int twoBeats = TillPresence::FreeLockAfter + 5;
        const int pastStale = TillPresence::DefaultStaleAfter + 5;
        QTest::newRow(name + " two minutes, it comes back") << engine.name << twoBeats << true;
        QTest::newRow(name + " two minutes, it does not") << engine.name << twoBeats << false;
        QTest::newRow(name + " five minutes, it comes back") << engine.name << pastStale << true;
        QTest::newRow(name + " five minutes, it does not") << engine.name << pastStale << false;
    }
}

// The server is away longer than a till takes to count as stopped (a server
// machine restarted): every session ends, every lock is free, no beat moves
// for as long as the outage. The first till back takes no running till for
// stopped: another till's beat counts as still only from the moment this
// one came back, and every till has the time to connect and beat again; one
// that does not counts as stopped a lock's time after this one came back.
void TestTillPresence::runningTillThroughLongOutage()
{
    QFETCH(int, outage);
    QFETCH(bool, comesBack);
    TillPresence::setStaleAfter(0);
    m_fixture.openSecondConnection(QStringLiteral("second"));
    TillPresence other(QStringLiteral("second"));
    QVERIFY(other.ensure());
    TillPresence::watchBeats(QSqlDatabase::database()); // this till saw its beat before
    for (const QString& name :
         {QString::fromLatin1(QSqlDatabase::defaultConnection), QStringLiteral("second")}) {
        ServerOutage session(m_fixture.info(), name);
        QVERIFY(session.cutSession());
    }
    TillPresence::advanceClockForTests(outage);

    QVERIFY(TillPresence::current().ensure()); // this till is back
    QVERIFY(!TillPresence::current().wasTakenOver());
    QVERIFY(!TillPresence::isStopped(other.token()));
    if (comesBack) {
        QVERIFY(other.beat());
        QVERIFY(!other.wasTakenOver());
    }
    TillPresence::advanceClockForTests(TillPresence::FreeLockAfter + 1);
    QCOMPARE(TillPresence::isStopped(other.token()), !comesBack);
    QCOMPARE(hasRow(other.token()), comesBack);
}

// A till in a process namespace of its own on this computer (a container,
// a sandboxed package) shares the machine and boot ids, not the process
// numbers: its number here names another process, or none. It is not
// judged by its process, on any engine, and is found stopped by its lock
// and beat once it is killed.
void TestTillPresence::tillInItsOwnProcessNamespace()
{
    const QStringList ownNamespace = {QStringLiteral("unshare"),         QStringLiteral("--user"),
                                      QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                                      QStringLiteral("--fork"),          QStringLiteral("--mount-proc"),
                                      QStringLiteral("--kill-child")};
    if (QProcess::execute(ownNamespace.first(), ownNamespace.mid(1) << QStringLiteral("true")) != 0)
        QSKIP("this computer gives a user no process namespace of its own");
    QProcess child;
    const QString token = childToken(child, m_fixture.info(), ownNamespace);
    QVERIFY2(!token.isEmpty(), "the child till did not start");
    const QVariant pid =
        TestDatabase::scalar(QStringLiteral("SELECT Pid FROM tillpresence WHERE Token=?"), {token});
    QCOMPARE(pid.toLongLong(), 1); // the first process of its namespace; here, another
    QVERIFY(!TillPresence::isStopped(token));
    QVERIFY(hasRow(token));

    child.kill();
    QVERIFY(child.waitForFinished(10000));
    if (SqlDialect::fromDatabase(QSqlDatabase::database()).hasSessionLocks()) {
        QVERIFY(TillFixture::waitUntilStopped(token));
    } else {
        QVERIFY(!TillPresence::isStopped(token));
        QVERIFY(TillFixture::ageBeat(token));
        QVERIFY(TillPresence::isStopped(token));
    }
}

// Several tills started on a new database make the claims table together:
// a till's look at its own claims may fail on a table missing in that
// instant and there the next. A till that never had its row in a database
// holds nothing there, so a failed look that the database answered is no
// failure for it; for a till with its row it is. (The table is made
// unreadable here by a missing column, the instant's fault without the
// timing.)
void TestTillPresence::claimsOfTillWithoutItsRow()
{
    const QString unreadable = QStringLiteral("CREATE TABLE tillclaims (Kind VARCHAR(16), Item INTEGER)");
    QTemporaryDir dir;
    QSqlDatabase newer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
    newer.setDatabaseName(dir.filePath(QStringLiteral("newer.db")));
    QVERIFY(newer.open());
    QVERIFY(QSqlQuery(newer).exec(unreadable));
    QSqlQuery failure;
    const auto none = TillClaims::ofThisTill(&failure, newer);
    QVERIFY2(none && none->isEmpty(), qPrintable(failure.lastError().text()));

    QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE tillclaims")));
    QVERIFY(TestDatabase::exec(unreadable));
    QVERIFY(!TillClaims::ofThisTill(&failure));
    QVERIFY(failure.lastError().isValid());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const std::optional<int> child = runChildIfStarted())
        return *child;
    TestTillPresence test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillpresence.moc"
