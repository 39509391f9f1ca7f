#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <QtTest>

#include <optional>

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

private:
    TillFixture m_fixture;
};

namespace {

const QString kColumns = QStringLiteral("MyNumber INTEGER");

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
    TestScratchTable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scratchtable.moc"
