#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"

#include <QSqlQuery>

#include <QtTest>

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
    void creationThatKeepsFailingIsReported_data() { lostRaceWaits_data(); }
    void creationThatKeepsFailingIsReported();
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

void TestScratchTable::lostRaceWaits()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, removal);
    QVERIFY(m_fixture.runElsewhere({obstacle}));
    int sleeps = 0;
    ScratchTable::setSleeper([&] {
        if (++sleeps == 1)
            QVERIFY(m_fixture.runElsewhere({removal}));
    });
    MessageBox::clearHistory();

    QVERIFY(ScratchTable::acquire(kColumns));
    QCOMPARE(sleeps, 1);
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(ScratchTable::exists());
    ScratchTable::release();
    QVERIFY(!ScratchTable::exists());
}

// A creation that fails attempt after attempt while no table stands in the
// way is a real fault: it is reported once, and the till gives up.
void TestScratchTable::creationThatKeepsFailingIsReported()
{
    QFETCH(QString, obstacle);
    QVERIFY(m_fixture.runElsewhere({obstacle}));
    int sleeps = 0;
    ScratchTable::setSleeper([&] { ++sleeps; });
    MessageBox::clearHistory();

    QVERIFY(!ScratchTable::acquire(kColumns));
    QCOMPARE(sleeps, ScratchTable::FailedCreations - 1);
    QCOMPARE(MessageBox::history().size(), 1);
}

// A brief hold waits for a table another till made the long way (the
// account audit trail holds it across its report on every engine).
void TestScratchTable::briefHoldWaitsForAnotherTillsTable()
{
    QVERIFY(m_fixture.runElsewhere({QStringLiteral("CREATE TABLE temp (a INTEGER)")}));
    int sleeps = 0;
    ScratchTable::setSleeper([&] {
        if (++sleeps == 2)
            QVERIFY(m_fixture.runElsewhere({QStringLiteral("DROP TABLE temp")}));
    });
    MessageBox::clearHistory();

    ScratchTable::Brief hold(kColumns);
    QVERIFY(hold.isHeld());
    QCOMPARE(sleeps, 2);
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(hold.release());
    QVERIFY(!ScratchTable::exists());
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

QTEST_MAIN(TestScratchTable)
#include "tst_scratchtable.moc"
