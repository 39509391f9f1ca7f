#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/Rights.h"

#include <QSqlError>
#include <QtTest>

// The rights table and its one reader, on every engine: each right names
// its own column, Admin and "noone" keep their rules, a failing statement
// is reported once and counts as no right.
class TestRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void eachRightReadsItsOwnColumn_data() { TillFixture::addEngineRows(); }
    void eachRightReadsItsOwnColumn();
    void heldRules_data() { TillFixture::addEngineRows(); }
    void heldRules();
    void failingStatement_data() { TillFixture::addEngineRows(); }
    void failingStatement();

private:
    static bool grantOnly(const QString& user, Right right);

    TillFixture m_fixture;
};

void TestRights::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

void TestRights::cleanup()
{
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

bool TestRights::grantOnly(const QString& user, Right right)
{
    QStringList assignments;
    for (int r = 0; r < Rights::Count; ++r)
        assignments << Rights::column(static_cast<Right>(r)) + QStringLiteral("=?");
    QVariantList values;
    for (int r = 0; r < Rights::Count; ++r)
        values << (r == static_cast<int>(right) ? QStringLiteral("Y") : QStringLiteral("N"));
    values << user;
    return TestDatabase::exec(QStringLiteral("UPDATE Personel SET ") + assignments.join(QLatin1Char(',')) +
                                  QStringLiteral(" WHERE Name=?"),
                              values);
}

void TestRights::eachRightReadsItsOwnColumn()
{
    QSet<QString> columns;
    for (int r = 0; r < Rights::Count; ++r) {
        const Right right = static_cast<Right>(r);
        columns << Rights::column(right);
        QVERIFY(grantOnly(QStringLiteral("Admin"), right));
        const std::optional<Rights> rights = Rights::read(QStringLiteral("Admin"));
        QVERIFY2(rights, qPrintable(Rights::column(right)));
        for (int other = 0; other < Rights::Count; ++other)
            QCOMPARE(rights->has(static_cast<Right>(other)), other == r);
    }
    QCOMPARE(columns.size(), Rights::Count);
    QVERIFY(MessageBox::history().isEmpty());
}

void TestRights::heldRules()
{
    QVERIFY(grantOnly(QStringLiteral("Admin"), Right::CashUp));
    QVERIFY(Rights::held(QStringLiteral("Admin"), Right::CashUp));
    QVERIFY(!Rights::held(QStringLiteral("Admin"), Right::MonthEnd));
    // Admin always holds Preferences; nobody logged in holds nothing.
    QVERIFY(Rights::held(QStringLiteral("Admin"), Right::Preferences));
    QVERIFY(!Rights::held(QStringLiteral("noone"), Right::CashUp));
    // A name without a Personel row holds no right at all.
    const std::optional<Rights> stranger = Rights::read(QStringLiteral("Stranger"));
    QVERIFY(stranger);
    QVERIFY(!stranger->has(Right::CashUp));

    // check() refuses with a box, and passes without one.
    QVERIFY(Rights::check(nullptr, QStringLiteral("Admin"), Right::CashUp));
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(!Rights::check(nullptr, QStringLiteral("Admin"), Right::MonthEnd));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().constFirst().text,
             QStringLiteral("You do not have the right to use this command."));
}

void TestRights::failingStatement()
{
    QSqlQuery drop; // unprepared: PostgreSQL prepares no DDL
    QVERIFY2(drop.exec(QStringLiteral("DROP TABLE Personel")), qPrintable(drop.lastError().text()));
    MessageBox::clearHistory();

    // The upkeep reads quietly and skips.
    QSqlQuery failure;
    QVERIFY(!Rights::read(QStringLiteral("Admin"), &failure));
    QVERIFY(failure.lastError().isValid());
    QVERIFY(MessageBox::history().isEmpty());

    // A command's check shows the SQL error box only, not the refusal.
    bool failed = false;
    QVERIFY(!Rights::held(QStringLiteral("Admin"), Right::CashUp, &failed));
    QVERIFY(failed);
    MessageBox::clearHistory();
    QVERIFY(!Rights::check(nullptr, QStringLiteral("Admin"), Right::CashUp));
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY(MessageBox::history().constFirst().text !=
            QStringLiteral("You do not have the right to use this command."));
}

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
