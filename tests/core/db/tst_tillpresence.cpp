// Telling a till that stopped from one that runs, on every engine: a till
// in a process of its own that is killed, a till that ended and said so, a
// till whose beat stood still, and the claims they leave.

#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TestTillPresence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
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

private:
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

QString childToken(QProcess& child, const TestDatabaseInfo& info)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_ENGINE"), info.engine.name);
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_DATABASE"), info.databaseName);
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_USER"), info.user);
    environment.insert(QStringLiteral("BROVANEL_PRESENCE_PASSWORD"), info.password);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    const QDeadlineTimer deadline(60000);
    while (!child.canReadLine() && !deadline.hasExpired() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(200);
    return QString::fromLatin1(child.readLine()).trimmed();
}

QString count(const QString& sql)
{
    return TestDatabase::scalar(sql).toString();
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
    for (const QString& name : {QStringLiteral("second")}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    m_fixture.tearDown();
}

// A till killed in its own process is stopped at once: on a server its
// connection has ended, on SQLite its process is gone.
void TestTillPresence::killedTillIsStopped()
{
    QProcess child;
    const QString token = childToken(child, m_fixture.info());
    QVERIFY2(!token.isEmpty(), "the child till did not start");
    QVERIFY(!TillPresence::isStopped(token));
    QCOMPARE(TillPresence::hostOf(token), TillPresence::current().host());

    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(TillFixture::waitUntilStopped(token));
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
        // SQLite: the same process still runs, so the till does.
        QTest::newRow(name + " connection gone")
            << engine.name << "gone" << (engine.name != QLatin1String("sqlite"));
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
            QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE tillpresence SET Beat=Beat-? WHERE Token=?"),
                                       {TillPresence::staleAfter() + 5, token}));
            if (how == QLatin1String("beat"))
                QVERIFY(other.beat());
        } else if (how == QLatin1String("gone")) {
            QSqlDatabase::database(QStringLiteral("second"), false).close();
        }
        if (stopped)
            QVERIFY(TillFixture::waitUntilStopped(token));
        else
            QVERIFY(!TillPresence::isStopped(token));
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

void TestTillPresence::runningTillRegistersAgain_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " row gone") << engine.name << "row";
        if (engine.name != QLatin1String("sqlite"))
            QTest::newRow(name + " connection opened anew") << engine.name << "reopened";
    }
}

// A till whose row went (a database made again) or whose session lock
// went with its connection (opened anew) looks stopped to the others; its
// next claim writes both again, so nothing of it is taken over while it
// runs.
void TestTillPresence::runningTillRegistersAgain()
{
    QFETCH(QString, how);
    const QString token = TillPresence::current().token();
    QSqlDatabase second = m_fixture.openSecondConnection(QStringLiteral("second"));
    if (how == QLatin1String("row")) {
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM tillpresence WHERE Token=?"), {token}));
    } else {
        QSqlDatabase own = QSqlDatabase::database();
        own.close();
        QVERIFY(own.open());
    }
    QVERIFY(TillFixture::waitUntilStopped(token, second));

    QVERIFY(TillPresence::current().ensure());
    QVERIFY(!TillPresence::isStopped(token, second));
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
