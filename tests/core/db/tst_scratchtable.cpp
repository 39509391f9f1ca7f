#include "ServerOutage.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchClaim.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>

#include <signal.h>

// The scratch table `temp` as the lock between tills, on every engine, with
// another till on a second connection. A till that loses the race for the
// table waits for it; it never shows an SQL error for the loss.
class TestScratchTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void lostRaceWaits_data();
    void lostRaceWaits();
    void creationThatKeepsFailingIsReported_data();
    void creationThatKeepsFailingIsReported();
    void racingTillsTakeTurns_data() { TillFixture::addEngineRows(); }
    void racingTillsTakeTurns();
    void briefHoldWaitsForAnotherTillsTable_data() { lostRaceWaits_data(); }
    void briefHoldWaitsForAnotherTillsTable();
    void briefHoldEndsWithNothingLeft_data() { lostRaceWaits_data(); }
    void briefHoldEndsWithNothingLeft();
    void stoppedHoldersTableIsTakenOver_data();
    void stoppedHoldersTableIsTakenOver();
    void frozenHolderIsAskedAbout_data() { TillFixture::addEngineRows(); }
    void frozenHolderIsAskedAbout();
    void forceTakesNothingFromALiveHolder_data() { TillFixture::addEngineRows(); }
    void forceTakesNothingFromALiveHolder();
    void takenOnANewConnection_data() { TillFixture::addEngineRows(); }
    void takenOnANewConnection();

private:
    TillFixture m_fixture;
};

namespace {

const QString kColumns = QStringLiteral("MyNumber INTEGER");
// The box after a Force that took nothing from the holder.
const char* const kNothingTaken = "Another till holds the temporary system resource";

bool holdsItAlone(const QSqlDatabase& db, const QString& index);

} // namespace

void TestScratchTable::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

void TestScratchTable::cleanup()
{
    ScratchTable::setSleeper({});
    ScratchTable::setAttemptWait(0);
    TillPresence::setTakeOverLog({});
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

// What another till leaves behind for an instant when this till loses the
// race: a name `temp` that this till cannot select from (the other till's
// table is gone again, or the engine is busy) but cannot create either.
// PostgreSQL's own words for it are "type temp already exists".
void TestScratchTable::lostRaceWaits_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("removal");
    QTest::newRow("sqlite") << "sqlite"
                            << "CREATE INDEX temp ON Login (Name)"
                            << "DROP INDEX temp";
    QTest::newRow("mysql") << "mysql"
                           << "CREATE TABLE temp (a INTEGER) ENGINE=MERGE UNION=(nowhere)"
                           << "DROP TABLE temp";
    QTest::newRow("pgsql") << "pgsql"
                           << "CREATE TYPE temp AS (a INTEGER)"
                           << "DROP TYPE temp";
}

// More lost races in a row than creations may fail for another reason:
// still a wait, never a box.
void TestScratchTable::lostRaceWaits()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, removal);
    QVERIFY(m_fixture.runElsewhere({obstacle}));
    const int lostRaces = ScratchTable::FailedCreations + 2;
    int sleeps = 0;
    ScratchTable::setSleeper([&] {
        if (++sleeps == lostRaces)
            QVERIFY(m_fixture.runElsewhere({removal}));
    });
    MessageBox::clearHistory();

    QVERIFY(ScratchTable::acquire(kColumns));
    QCOMPARE(sleeps, lostRaces);
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(ScratchTable::exists());
    ScratchTable::release();
    QVERIFY(!ScratchTable::exists());
}

void TestScratchTable::creationThatKeepsFailingIsReported_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("attempts");
    const QString badColumns = QStringLiteral("MyNumber INTEGER,");
    QTest::newRow("sqlite, name taken")
        << "sqlite"
        << "CREATE INDEX temp ON Login (Name)" << kColumns << ScratchTable::LostRaces;
    QTest::newRow("sqlite, bad columns")
        << "sqlite" << QString() << badColumns << ScratchTable::FailedCreations;
    QTest::newRow("mysql, name taken") << "mysql"
                                       << "CREATE TABLE temp (a INTEGER) ENGINE=MERGE UNION=(nowhere)"
                                       << kColumns << ScratchTable::LostRaces;
    QTest::newRow("mysql, bad columns")
        << "mysql" << QString() << badColumns << ScratchTable::FailedCreations;
    QTest::newRow("pgsql, name taken")
        << "pgsql"
        << "CREATE TYPE temp AS (a INTEGER)" << kColumns << ScratchTable::LostRaces;
    QTest::newRow("pgsql, bad columns")
        << "pgsql" << QString() << badColumns << ScratchTable::FailedCreations;
}

// A creation that fails attempt after attempt while no table stands in the
// way is a real fault: it is reported once, and the till gives up. A name
// that stays taken (by something that is not a table) is given longer, as
// it looks like the races a till loses.
void TestScratchTable::creationThatKeepsFailingIsReported()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, columns);
    QFETCH(int, attempts);
    if (!obstacle.isEmpty())
        QVERIFY(m_fixture.runElsewhere({obstacle}));
    int sleeps = 0;
    ScratchTable::setSleeper([&] { ++sleeps; });
    MessageBox::clearHistory();

    QVERIFY(!ScratchTable::acquire(columns));
    QCOMPARE(sleeps, attempts - 1);
    QCOMPARE(MessageBox::history().size(), 1);
}

// A brief hold waits for a table another till made the long way (the
// account audit trail holds it across its report on every engine).
void TestScratchTable::briefHoldWaitsForAnotherTillsTable()
{
    {
        QSqlDatabase other = m_fixture.openSecondConnection(QStringLiteral("longWay"));
        QVERIFY(ScratchTable::acquire(QStringLiteral("a INTEGER"), other));
        int sleeps = 0;
        ScratchTable::setSleeper([&] {
            if (++sleeps == 2)
                ScratchTable::release(other);
        });
        MessageBox::clearHistory();

        ScratchTable::Brief hold(kColumns);
        QVERIFY(hold.isHeld());
        QCOMPARE(sleeps, 2);
        QVERIFY(MessageBox::history().isEmpty());
        QVERIFY(hold.release());
        QVERIFY(!ScratchTable::exists());
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("longWay"));
}

// Released, the table is gone and no transaction stays open behind it (a
// write after it is another till's to see at once); given up, the table and
// what was written under it are gone where the engine undoes a creation.
void TestScratchTable::briefHoldEndsWithNothingLeft()
{
    QFETCH(QString, engineName);
    const bool undoes = engineName != QLatin1String("mysql");
    QSqlDatabase other = m_fixture.openSecondConnection(QStringLiteral("other"));
    const auto seenElsewhere = [&](const QString& sql) {
        QSqlQuery query(other);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    };
    {
        ScratchTable::Brief hold(kColumns);
        QVERIFY(hold.isHeld());
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO temp (MyNumber) VALUES (1)")));
        QVERIFY(hold.release());
        QVERIFY(!hold.isHeld());
    }
    QVERIFY(!ScratchTable::exists());
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('AFTER')")));
    QCOMPARE(seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE Name='AFTER'")), 1);

    {
        ScratchTable::Brief hold(kColumns);
        QVERIFY(hold.isHeld());
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('UNDER')")));
    }
    QVERIFY(!ScratchTable::exists());
    QCOMPARE(seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE Name='UNDER'")),
             undoes ? 0 : 1);
    QVERIFY(MessageBox::history().isEmpty());
}

// A till killed while it holds the table, in a process of its own: the
// long way (the account audit trail) leaves the table and its claim on
// every engine, a brief hold on MariaDB alone (elsewhere the engine undoes
// it with the transaction). The next till takes the table over at once,
// with a line in the action log, and asks nothing.
namespace {

const char* kHolder = "BROVANEL_SCRATCH_HOLDER";

TestDatabaseInfo childDatabase(const QString& prefix)
{
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable(qPrintable(prefix + "ENGINE")));
    info.databaseName = qEnvironmentVariable(qPrintable(prefix + "DATABASE"));
    info.user = qEnvironmentVariable(qPrintable(prefix + "USER"));
    info.password = qEnvironmentVariable(qPrintable(prefix + "PASSWORD"));
    return info;
}

void passDatabase(QProcessEnvironment& environment, const QString& prefix, const TestDatabaseInfo& info)
{
    environment.insert(prefix + "ENGINE", info.engine.name);
    environment.insert(prefix + "DATABASE", info.databaseName);
    environment.insert(prefix + "USER", info.user);
    environment.insert(prefix + "PASSWORD", info.password);
}

// The child: takes the table as told, says so and waits to be killed.
int holdAsTill(const QString& how)
{
    QString error;
    if (!TestDatabase::open(childDatabase(QStringLiteral("BROVANEL_HOLDER_")),
                            QLatin1String(QSqlDatabase::defaultConnection), &error)) {
        qWarning("%s", qPrintable(error));
        return 2;
    }
    if (!SqlDialect::prepareConnection(QSqlDatabase::database()))
        return 2;
    std::optional<ScratchTable::Brief> brief;
    if (how != QLatin1String("long"))
        brief.emplace(kColumns);
    if (brief ? !brief->isHeld() : !ScratchTable::acquire(kColumns))
        return 3;
    // Frozen in the middle of a brief hold, with a transaction open that
    // holds the claim's row (where the hold is no transaction itself, as
    // the writes made under it hold it until they are committed).
    std::optional<TransactionGuard> writes;
    if (how == QLatin1String("frozen")) {
        if (!brief->inTransaction())
            writes.emplace();
        if (!ScratchClaim::isHeldBy(QSqlDatabase::database(), TillPresence::current().token(), true)
                 .value_or(false))
            return 4;
    }
    QTextStream(stdout) << "held" << Qt::endl;
    for (;;)
        QThread::sleep(1);
}

// Starts this program as a till that holds the table as told; true once
// it says it holds it.
bool startHolder(QProcess* child, const QString& how, const TestDatabaseInfo& info)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kHolder), how);
    passDatabase(environment, QStringLiteral("BROVANEL_HOLDER_"), info);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {});
    const QDeadlineTimer started(60000);
    while (!child->canReadLine() && !started.hasExpired() && child->state() != QProcess::NotRunning)
        child->waitForReadyRead(200);
    return QString::fromLatin1(child->readLine()).trimmed() == QLatin1String("held");
}

// A killed holder's beat stands still: set back past the limit for a free
// session lock, so that the lock, freed once the server ends the holder's
// session, tells that it stopped (without waiting the minutes for it). On
// a connection of its own: this till's may be in the middle of a take.
bool ageHolderBeat()
{
    const QString name = QStringLiteral("ager");
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid())
        db = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), name);
    if (!db.isOpen() && !db.open())
        return false;
    const QString holder =
        TestDatabase::scalar(QStringLiteral("SELECT Token FROM tillpresence WHERE Token<>?"),
                             {TillPresence::current().token()}, name)
            .toString();
    return holder.isEmpty() || TillFixture::ageBeatPastFreeLock(holder, db);
}

} // namespace

void TestScratchTable::stoppedHoldersTableIsTakenOver_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("leftBehind");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " long way") << engine.name << "long" << true;
        QTest::newRow(name + " brief") << engine.name << "brief" << (engine.name == QLatin1String("mysql"));
    }
}

void TestScratchTable::stoppedHoldersTableIsTakenOver()
{
    QFETCH(QString, how);
    QFETCH(bool, leftBehind);
    QProcess child;
    QVERIFY(startHolder(&child, how, m_fixture.info()));
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(ageHolderBeat());

    QCOMPARE(ScratchTable::exists(), leftBehind);
    QStringList takenOver;
    TillPresence::setTakeOverLog([&](const QString& what, const QString& fromHost) {
        takenOver << what + QLatin1Char('/') + fromHost;
    });
    // A server notices the killed till's connection a moment later.
    int sleeps = 0;
    ScratchTable::setSleeper([&] {
        ++sleeps;
        QThread::msleep(100);
    });
    MessageBox::clearHistory();
    {
        ScratchTable::Brief hold(kColumns);
        QVERIFY(hold.isHeld());
        QVERIFY(holdsItAlone(QSqlDatabase::database(), QStringLiteral("1")));
        QVERIFY(hold.release());
    }
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(sleeps < ScratchTable::AskAfter);
    QCOMPARE(takenOver.size(), leftBehind ? 1 : 0);
    if (leftBehind)
        QCOMPARE(takenOver.first(),
                 QStringLiteral("The temporary system resource/") + TillPresence::current().host());
    QVERIFY(!ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
}

// A holder that stands still inside the database: its process stopped
// (SIGSTOP) in a brief hold with its transaction open. The waiting till
// waits with a limit on every engine and asks Force or Wait after its
// attempts, as after any long wait: never an SQL error, never blocked
// inside the engine. Force cannot take what a live transaction holds; the
// till waits on and asks again. Once the holder is gone, the table is
// this till's. A watchdog ends the holder after a while, so a till that
// blocks shows here as a till that got the table without asking.
void TestScratchTable::frozenHolderIsAskedAbout()
{
    QProcess child;
    QVERIFY(startHolder(&child, QStringLiteral("frozen"), m_fixture.info()));
    const qint64 pid = child.processId();
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    std::atomic<bool> done = false;
    std::atomic<bool> ranOut = false;
    std::thread watchdog([&] {
        const QDeadlineTimer deadline(90000);
        while (!done && !deadline.hasExpired())
            QThread::msleep(50);
        if (!done) {
            ranOut = true;
            ::kill(pid_t(pid), SIGKILL);
        }
    });

    ScratchTable::setAttemptWait(100);
    ScratchTable::setSleeper([] { QThread::msleep(20); });
    MessageBox::setAutoAnswer(false);
    MessageBox::clearHistory();
    // Answered as a waiter would: Force first, then (the holder gone) Wait.
    int asked = 0;
    QTimer answerer;
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->buttons().size() == 1) { // Force took nothing: told
            box->buttons().first()->click();
            return;
        }
        const QString answer = ++asked == 1 ? QStringLiteral("Force") : QStringLiteral("Wait");
        if (asked == 2) {
            child.kill();
            child.waitForFinished(10000);
            ageHolderBeat();
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == answer)
                button->click();
    });
    answerer.start();
    bool held = false;
    {
        ScratchTable::Brief hold(kColumns);
        answerer.stop();
        held = hold.isHeld() && holdsItAlone(QSqlDatabase::database(), QStringLiteral("1")) && hold.release();
    }
    done = true;
    watchdog.join();
    QVERIFY(!ranOut);
    QVERIFY(held);
    QVERIFY(asked >= 2);
    int told = 0;
    for (const MessageBox::Record& box : MessageBox::history()) {
        if (box.text.startsWith(QLatin1String(kNothingTaken)))
            ++told;
        else
            QVERIFY2(box.text.startsWith(QLatin1String("Brovanel has been waiting")), qPrintable(box.text));
    }
    QCOMPARE(told, 1); // after the Force
    QVERIFY(!ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
}

// Force answered while another till holds the table with its lines copied
// in (the long way, where nothing inside the database tells that it
// works): nothing is taken from it. The holder still reads exactly its own
// lines under its own claim, the waiter is told that nothing was taken,
// waits on and takes the table once the holder gives it up.
void TestScratchTable::forceTakesNothingFromALiveHolder()
{
    QVERIFY(m_fixture.holdScratchElsewhere(kColumns));
    const QString other = QStringLiteral("other");
    QSqlDatabase holder = QSqlDatabase::database(other, false);
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO temp (MyNumber) VALUES (1),(2),(3),(4),(5)"), {},
                               other));
    // Every question answered Force (its default button).
    MessageBox::clearHistory();
    int sleeps = 0;
    std::optional<int> linesAfterForce;
    std::optional<bool> stillOwn;
    ScratchTable::setSleeper([&] {
        if (++sleeps != ScratchTable::AskAfter + 3)
            return;
        linesAfterForce =
            TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM temp"), {}, other).toInt();
        stillOwn = ScratchTable::isOwn(holder);
        m_fixture.releaseScratchElsewhere();
    });

    QVERIFY(ScratchTable::acquire(kColumns));
    QCOMPARE(linesAfterForce, std::optional<int>(5));
    QCOMPARE(stillOwn, std::optional<bool>(true));
    QVERIFY(holdsItAlone(QSqlDatabase::database(), QStringLiteral("1")));
    QVERIFY(ScratchTable::release());
    QStringList said;
    for (const MessageBox::Record& box : MessageBox::history())
        said << box.text.left(30);
    QCOMPARE(said, QStringList({QStringLiteral("Brovanel has been waiting quit"),
                                QString::fromLatin1(kNothingTaken).left(30)}));
    QVERIFY(!ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
}

// The session ended by the server (restarted) before the till takes the
// table: the till's first statements there, its presence and its claim,
// meet the lost connection, and a new one takes the table. Nothing is
// reported.
void TestScratchTable::takenOnANewConnection()
{
    QFETCH(QString, engineName);
    if (engineName == QLatin1String("sqlite"))
        QSKIP("SQLite has no server to lose");
    QVERIFY(TillPresence::current().ensure());
    ServerOutage outage(m_fixture.info());
    QStringList reported;
    SqlStatement::setReporter([&](const QSqlQuery& failed) {
        reported << failed.lastError().text() + QLatin1Char(' ') + failed.lastQuery();
    });
    QVERIFY(outage.cutSession());
    {
        ScratchTable::Brief hold(kColumns);
        SqlStatement::setReporter({});
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('|'))));
        QVERIFY(hold.isHeld());
        QVERIFY(holdsItAlone(QSqlDatabase::database(), QStringLiteral("1")));
        QVERIFY(hold.release());
    }
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
}

// Tills racing for the table, each a process of its own (this program,
// started by the test) on a connection of its own: every take ends held by
// one till alone, and losing the race is always a wait. Bounded by the
// number of takes; the time-out only ends a hung run.
namespace {

constexpr int kRacers = 4;
constexpr int kTakes = 100;

// Whether the table holds this till's row alone once it has added it.
bool holdsItAlone(const QSqlDatabase& db, const QString& index)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("INSERT INTO temp (MyNumber) VALUES (") + index + QLatin1Char(')')) &&
           query.exec(QStringLiteral("SELECT COUNT(*) FROM temp")) && query.next() &&
           query.value(0).toInt() == 1;
}

int raceAsTill(const QString& index)
{
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_RACER_ENGINE"));
    info.databaseName = qEnvironmentVariable("BROVANEL_RACER_DATABASE");
    info.user = qEnvironmentVariable("BROVANEL_RACER_USER");
    info.password = qEnvironmentVariable("BROVANEL_RACER_PASSWORD");
    QString error;
    if (!TestDatabase::open(info, QStringLiteral("racer"), &error)) {
        qWarning("till %s: %s", qPrintable(index), qPrintable(error));
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("racer"));
    if (!SqlDialect::prepareConnection(db))
        return 2;
    int faults = 0;
    SqlStatement::setReporter([&](const QSqlQuery& failed) {
        ++faults;
        qWarning("till %s: %s", qPrintable(index), qPrintable(failed.lastError().text()));
    });
    // Nobody stops here: a take-over would take a live till's table.
    TillPresence::setTakeOverLog([&](const QString& what, const QString&) {
        ++faults;
        qWarning("till %s took over %s", qPrintable(index), qPrintable(what));
    });
    // Short waits so the takes meet often; asked whether to force the
    // table after a long wait, the till waits on.
    ScratchTable::setSleeper([] { QThread::msleep(QRandomGenerator::global()->bounded(1, 8)); });
    for (int question = 0; question < kTakes; ++question)
        MessageBox::setNextAnswer(1);

    for (int take = 0; take < kTakes && faults == 0; ++take) {
        // Half the takes briefly (an invoice's lines), half the long way
        // (the account audit trail).
        std::optional<ScratchTable::Brief> brief;
        if (take % 2 == 0)
            brief.emplace(kColumns, db);
        if (brief ? !brief->isHeld() : !ScratchTable::acquire(kColumns, db))
            continue; // reported
        if (!holdsItAlone(db, index)) {
            qWarning("till %s: the table was not its own at take %d", qPrintable(index), take);
            ++faults;
        }
        if (brief)
            brief->release();
        else
            ScratchTable::release(db);
    }
    return faults == 0 ? 0 : 1;
}

} // namespace

void TestScratchTable::racingTillsTakeTurns()
{
    const TestDatabaseInfo& info = m_fixture.info();
    QList<QProcess*> racers;
    for (int index = 1; index <= kRacers; ++index) {
        auto* racer = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BROVANEL_RACER_INDEX"), QString::number(index));
        environment.insert(QStringLiteral("BROVANEL_RACER_ENGINE"), info.engine.name);
        environment.insert(QStringLiteral("BROVANEL_RACER_DATABASE"), info.databaseName);
        environment.insert(QStringLiteral("BROVANEL_RACER_USER"), info.user);
        environment.insert(QStringLiteral("BROVANEL_RACER_PASSWORD"), info.password);
        racer->setProcessEnvironment(environment);
        racer->setProcessChannelMode(QProcess::ForwardedChannels);
        racer->start(QCoreApplication::applicationFilePath(), {});
        racers << racer;
    }
    const QDeadlineTimer deadline(240000);
    QStringList faults;
    for (int index = 1; index <= kRacers; ++index) {
        QProcess* racer = racers.at(index - 1);
        if (!racer->waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())))) {
            racer->kill();
            racer->waitForFinished(5000);
            faults << QStringLiteral("till %1 did not finish").arg(index);
        } else if (racer->exitStatus() != QProcess::NormalExit || racer->exitCode() != 0) {
            faults << QStringLiteral("till %1 ended with %2").arg(index).arg(racer->exitCode());
        }
    }
    qDeleteAll(racers);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY(!ScratchTable::exists());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString racer = qEnvironmentVariable("BROVANEL_RACER_INDEX");
    if (!racer.isEmpty())
        return raceAsTill(racer);
    const QString holder = qEnvironmentVariable(kHolder);
    if (!holder.isEmpty())
        return holdAsTill(holder);
    TestScratchTable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scratchtable.moc"
