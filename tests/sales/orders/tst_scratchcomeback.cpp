#include "TillFixture.h"
#include "accounts/AccountTrails.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"
#include "sales/orders/ScratchLines.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

#include <signal.h>

// A till that stood still while it held the scratch table (its process
// stopped), was taken over and then woke, on two tills on two connections:
// it writes nothing into the table of the till that took it over and drops
// nothing of it, says so in plain words and gives its action up. The long
// way (the lines copied for the caller to select) can be taken over on
// every engine (an invoice's lines, an account's audit trail), the brief
// hold on MariaDB alone; on PostgreSQL the server ends the session of a
// brief holder that stands still as long as a stopped till's beat, which
// undoes its hold (SQLite keeps the others waiting until the holder goes
// on or is gone).
class TestScratchComeback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void cleanup();

    void wokenHolderLeavesTheNewTableAlone_data();
    void wokenHolderLeavesTheNewTableAlone();

private:
    TillFixture m_fixture;
};

namespace {

constexpr int kInvoice = 900;
constexpr int kAccount = 8;
const char* kWoken = "BROVANEL_WOKEN_HOW";
const QString kTakenOver = QStringLiteral("took the temporary system resource over");

bool s_held = false;

// Stops this process at its first statement under the table, as a till
// stands still that waits on a printer or a suspended machine.
void standStillOnceHeld()
{
    if (!s_held)
        return;
    s_held = false;
    std::printf("held %s\n", qPrintable(TillPresence::current().token()));
    std::fflush(stdout);
    ::raise(SIGSTOP);
}

// The child: takes the table as told, stands still, and once woken goes on
// with its action; tells what came of it.
int wakeAsTill(const QString& how)
{
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_WOKEN_ENGINE"));
    info.databaseName = qEnvironmentVariable("BROVANEL_WOKEN_DATABASE");
    info.user = qEnvironmentVariable("BROVANEL_WOKEN_USER");
    info.password = qEnvironmentVariable("BROVANEL_WOKEN_PASSWORD");
    QString error;
    if (!TestDatabase::open(info, QLatin1String(QSqlDatabase::defaultConnection), &error) ||
        !SqlDialect::prepareConnection(QSqlDatabase::database())) {
        qWarning("%s", qPrintable(error));
        return 2;
    }
    TillPresence::setStaleAfter(1);
    MessageBox::setAutoAnswer(true);
    ScratchTable::setHoldObserver([](bool held) { s_held = held; });
    StatementHook::set(&standStillOnceHeld);
    bool done = false;
    if (how == QLatin1String("brief")) {
        done = ScratchLines::read(kInvoice, false, QStringLiteral("MyNumber")).has_value();
    } else if (how == QLatin1String("trail")) {
        // The account audit trail's steps: its lines copied in and read, and
        // shown only while the table is still this till's.
        if (ScratchTable::acquire(AccountTrails::scratchColumns())) {
            bool found = false;
            done = AccountTrails::invoiceLines(kAccount, &found).has_value() && ScratchTable::isOwn();
            done = ScratchTable::release() && done;
        }
    } else {
        done = ScratchLines::take(kInvoice, false) && ScratchTable::release();
    }
    StatementHook::set(nullptr);
    bool told = false;
    for (const MessageBox::Record& box : MessageBox::history())
        told = told || box.text.contains(kTakenOver);
    std::printf("done %d told %d\n", int(done), int(told));
    std::fflush(stdout);
    return 0;
}

} // namespace

void TestScratchComeback::cleanup()
{
    ScratchTable::setSleeper({});
    ScratchTable::setAttemptWait(0);
    TillPresence::setStaleAfter(0);
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestScratchComeback::wokenHolderLeavesTheNewTableAlone_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("woken");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " long way") << engine.name << "long"
                                          << "done 0 told 1";
        QTest::newRow(name + " audit trail") << engine.name << "trail"
                                             << "done 0 told 1";
        if (engine.name == QLatin1String("mysql"))
            QTest::newRow(name + " brief") << engine.name << "brief"
                                           << "done 0 told 1";
        // Its session ended under it: the woken till's statements fail.
        if (engine.name == QLatin1String("pgsql"))
            QTest::newRow(name + " brief") << engine.name << "brief"
                                           << "done 0";
    }
}

void TestScratchComeback::wokenHolderLeavesTheNewTableAlone()
{
    QFETCH(QString, engineName);
    QFETCH(QString, how);
    QFETCH(QString, woken);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    for (int line = 1; line <= 2; ++line)
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO InvoiceItem (MyNumber,InvoiceNumber,Code,Quantity,Description,"
                           "Category,Price,Cost,Returnable,DTR,MyDate) "
                           "VALUES (?,?,'K1',1,'COLA 330ML','Inventory',12,1,'N',0,'2026-12-12')"),
            {line, kInvoice}));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                              "MyNumber,CrossRef) VALUES (?,'I','2026-06-17','9.00',?,0)"),
                               {kAccount, kInvoice}));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kWoken), how);
    environment.insert(QStringLiteral("BROVANEL_WOKEN_ENGINE"), m_fixture.info().engine.name);
    environment.insert(QStringLiteral("BROVANEL_WOKEN_DATABASE"), m_fixture.info().databaseName);
    environment.insert(QStringLiteral("BROVANEL_WOKEN_USER"), m_fixture.info().user);
    environment.insert(QStringLiteral("BROVANEL_WOKEN_PASSWORD"), m_fixture.info().password);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    const QDeadlineTimer started(60000);
    while (!child.canReadLine() && !started.hasExpired() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(200);
    const QStringList held = QString::fromLatin1(child.readLine()).trimmed().split(QLatin1Char(' '));
    QCOMPARE(held.size(), 2);
    QCOMPARE(held.first(), QStringLiteral("held"));

    // Its beat stands still: after the limit it counts as stopped, and this
    // till takes the table (over from it, or once the server ended it).
    TillPresence::setStaleAfter(1);
    QVERIFY(TillFixture::waitUntilStopped(held.last()));
    ScratchTable::setAttemptWait(100);
    ScratchTable::setSleeper([] { QThread::msleep(100); });
    MessageBox::setAutoAnswer(false);
    for (int question = 0; question < 1000; ++question)
        MessageBox::setNextAnswer(1);
    // A till that waits for good shows as a child ended by the watchdog.
    const qint64 pid = child.processId();
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
        const QDeadlineTimer deadline(60000);
        while (!done && !deadline.hasExpired())
            QThread::msleep(50);
        if (!done)
            ::kill(pid_t(pid), SIGKILL);
    });
    const QString columns = how == QLatin1String("trail") ? AccountTrails::scratchColumns()
                                                          : ScratchLines::columns(SqlDialect::fromDatabase());
    const bool taken = ScratchTable::acquire(columns);
    done = true;
    watchdog.join();
    QVERIFY(taken);
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO temp (InvoiceNumber) VALUES (4242)")));

    QCOMPARE(::kill(pid_t(child.processId()), SIGCONT), 0);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QString told = QString::fromLatin1(child.readAll()).trimmed();
    QVERIFY2(told.startsWith(woken), qPrintable(told));

    // The table is still this till's, with its own row alone.
    QVERIFY(ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM temp")).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT InvoiceNumber FROM temp")).toInt(), 4242);
    QVERIFY(ScratchTable::isOwn());
    QVERIFY(ScratchTable::release());
    QVERIFY(!ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString how = qEnvironmentVariable(kWoken);
    if (!how.isEmpty())
        return wakeAsTill(how);
    TestScratchComeback test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scratchcomeback.moc"
