// Several tills on one database, on every engine: each till the real window
// in a process of its own with its own connection, ringing up orders on
// three shared tables and on the cash account, sending them to the kitchen,
// printing their bills and taking the payments, all at once. Then every
// check of LoadChecks must hold: no line lost or doubled, every number used
// once, every bill adding up and paid once, every docket line printed once,
// the scratch table held by one till at a time, no action failing without a
// word, and only the boxes a till on a busy database may show.
//
// The same program is the test and, started by the run, each of the tills.
// bench/load runs the same at 8 tills x 200 orders.

#include "LoadRun.h"
#include "LoadTill.h"
#include "TillFixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

class TestMultiTill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void tillsOnOneDatabase_data();
    void tillsOnOneDatabase();

private:
    QTemporaryDir m_dir;
};

void TestMultiTill::tillsOnOneDatabase_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("tills");
    QTest::addColumn<int>("orders");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        // Many tills on few orders, and two tills on longer evenings.
        QTest::addRow("%s, 4 tills x 15 orders", qPrintable(engine.name)) << engine.name << 4 << 15;
        QTest::addRow("%s, 2 tills x 20 orders", qPrintable(engine.name)) << engine.name << 2 << 20;
    }
}

void TestMultiTill::tillsOnOneDatabase()
{
    QFETCH(QString, engine);
    QFETCH(int, tills);
    QFETCH(int, orders);
    LoadRun run(engine, tills, orders,
                m_dir.filePath(QStringLiteral("%1-%2x%3").arg(engine).arg(tills).arg(orders)));
    TEST_REQUIRE(run.setUp());
    QVERIFY2(run.run(150000), qPrintable(run.error()));
    QCOMPARE(run.ordersDone(), tills * orders);
    for (const LoadChecks::Result& result : run.check()) {
        qInfo("%s: %s", qPrintable(result.name), qPrintable(result.note));
        QVERIFY2(result.ok(),
                 qPrintable(result.name + QStringLiteral(": ") + result.faults.join(QStringLiteral("; "))));
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const std::optional<int> till = LoadTill::runIfStarted())
        return *till;
    TestMultiTill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_multitill.moc"
