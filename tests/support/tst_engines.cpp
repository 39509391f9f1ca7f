/*
 * Checks, for each server engine, that a server the test script says it started answers a plain
 * query when reached as the superuser over loopback. Each row takes that engine's settings from
 * TestEnvironment. An engine with no settings is skipped, or fails when the script requires
 * servers. The connection is named after the engine and removed at the end.
 */
#include "TestEnvironment.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Guards the test script itself: when it claims to have started the servers,
// each engine must accept the superuser over loopback.
class TestEngines : public QObject
{
    Q_OBJECT

private slots:
    void reachable_data()
    {
        QTest::addColumn<QString>("engineName");
        QTest::newRow("mysql") << QStringLiteral("mysql");
        QTest::newRow("pgsql") << QStringLiteral("pgsql");
    }

    void reachable()
    {
        QFETCH(QString, engineName);
        const TestEngine engine = engineName == QLatin1String("mysql") ? TestEnvironment::mysql()
                                                                      : TestEnvironment::pgsql();
        if (!engine.configured) {
            if (TestEnvironment::serversRequired())
                QFAIL("the test script promised this server but did not name it");
            QSKIP("server not started");
        }
        {
            // The handle lives in this block so that it is destroyed before removeDatabase, which
            // warns while a handle to the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(engine.qtDriver, engineName);
            db.setHostName(engine.host);
            db.setPort(engine.port);
            db.setUserName(engine.adminUser);
            db.setPassword(engine.adminPassword);
            // A PostgreSQL login must name a database; postgres is the server's default one.
            if (engine.name == QLatin1String("pgsql"))
                db.setDatabaseName(QStringLiteral("postgres"));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT 1")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(engineName);
    }
};

QTEST_GUILESS_MAIN(TestEngines)
#include "tst_engines.moc"
