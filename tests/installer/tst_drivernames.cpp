#include "GUIInstall.h"
#include "InstallDialect.h"
#include "TestEnvironment.h"
#include "core/db/SqlDialect.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <QtTest>

// The installer and the till share no code, so each maps the stored driver
// names itself. Every name the wizard can store must mean the same Qt
// driver and the same statement dialect to both.
class TestDriverNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mapsAgree_data();
    void mapsAgree();

private:
    QTemporaryDir m_settings;
};

void TestDriverNames::initTestCase()
{
    TestEnvironment::isolateSettings(m_settings.path());
}

void TestDriverNames::mapsAgree_data()
{
    QTest::addColumn<QString>("stored");
    GUIInstall wizard;
    const QList<QAbstractButton*> buttons = wizard.driverButtons->buttons();
    QCOMPARE(buttons.size(), 6);
    for (const QAbstractButton* button : buttons)
        QTest::newRow(qPrintable(button->text())) << button->text();
}

void TestDriverNames::mapsAgree()
{
    QFETCH(QString, stored);
    const InstallDialect installer = InstallDialect::forDriver(stored);
    QVERIFY2(installer.kind() != InstallDialect::Kind::None, "the wizard offers a name its own map lacks");
    QCOMPARE(SqlDialect::qtDriverName(stored), installer.qtDriver());

    const SqlDialect till = SqlDialect::fromDriverName(stored);
    QCOMPARE(till.isMySql(), installer.isMySql());
    QCOMPARE(till.isSqlite(), installer.isSqlite());
    QCOMPARE(till.isPostgreSql(), installer.isPostgres());
    QCOMPARE(SqlDialect::isSqliteName(stored), installer.isSqlite());

    // Both reach a server the same way: the wizard's probe and run, and
    // then every till, find the database at one address.
    const QList<std::pair<QString, int>> servers = {{QStringLiteral("localhost"), 3307},
                                                    {QStringLiteral("localhost"), -1},
                                                    {QString(), 3307},
                                                    {QStringLiteral("db.example"), 3307},
                                                    {QStringLiteral("127.0.0.1"), 3307}};
    for (const auto& [host, port] : servers)
        QCOMPARE(till.hostToReach(host, port), installer.hostToReach(host, port));
}

QTEST_MAIN(TestDriverNames)
#include "tst_drivernames.moc"
