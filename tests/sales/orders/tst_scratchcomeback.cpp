#include "OrderTill.h"
#include "TillFixture.h"
#include "accounts/AccountTrails.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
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
    void initTestCase()
    {
        TillFixture::isolateSettingsOnce();
        setUpTestApplication();
    }
    void cleanup();

    void wokenHolderLeavesTheNewTableAlone_data();
    void wokenHolderLeavesTheNewTableAlone();
    // MariaDB alone holds a bill's table outside a transaction.
    void wokenBillKeepsTheSaleOnScreen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("mysql") << QStringLiteral("mysql");
    }
    void wokenBillKeepsTheSaleOnScreen();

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
    // The server ends a session that stands still in its transaction as
    // long as a stopped till's beat does (PostgreSQL's brief hold).
    if (info.engine.name == QLatin1String("pgsql"))
        SessionLimits::setForTests(0, 0, 0, 1);
    if (!TestDatabase::open(info, QLatin1String(QSqlDatabase::defaultConnection), &error) ||
        !SqlDialect::prepareConnection(QSqlDatabase::database())) {
        qWarning("%s", qPrintable(error));
        return 2;
    }
    TillPresence::setStaleAfter(1);
    MessageBox::setAutoAnswer(true);
    // Failures shown as the till shows them: the driver's text in a box.
    SqlStatement::setReporter([](const QSqlQuery& failed) {
        MessageBox::warning(nullptr, failed.lastError().driverText(), failed.lastError().databaseText());
    });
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
    int other = 0;
    for (const MessageBox::Record& box : MessageBox::history()) {
        told = told || box.text.contains(kTakenOver);
        other += box.text.contains(kTakenOver) ? 0 : 1;
    }
    std::printf("done %d told %d other %d\n", int(done), int(told), other);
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
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QString>("woken");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        const QString toldOnly = QStringLiteral("done 0 told 1 other 0");
        QTest::newRow(name + " long way") << engine.name << "long" << false << toldOnly;
        QTest::newRow(name + " audit trail") << engine.name << "trail" << false << toldOnly;
        if (engine.name == QLatin1String("mysql")) {
            QTest::newRow(name + " brief") << engine.name << "brief" << false << toldOnly;
            // The till that took the table over is done with it already:
            // the woken till meets no table at all, and says only that it
            // was taken over.
            QTest::newRow(name + " long way, table gone") << engine.name << "long" << true << toldOnly;
            QTest::newRow(name + " brief, table gone") << engine.name << "brief" << true << toldOnly;
        }
        // Its session ended under it: the woken till's statements fail.
        if (engine.name == QLatin1String("pgsql"))
            QTest::newRow(name + " brief") << engine.name << "brief" << false << "done 0";
    }
}

void TestScratchComeback::wokenHolderLeavesTheNewTableAlone()
{
    QFETCH(QString, engineName);
    QFETCH(QString, how);
    QFETCH(bool, gone);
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
    if (gone)
        QVERIFY(ScratchTable::release());

    QCOMPARE(::kill(pid_t(child.processId()), SIGCONT), 0);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QString told = QString::fromLatin1(child.readAll()).trimmed();
    QVERIFY2(told.startsWith(woken), qPrintable(told));
    if (gone) {
        QVERIFY(!ScratchTable::exists());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
        return;
    }

    // The table is still this till's, with its own row alone.
    QVERIFY(ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM temp")).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT InvoiceNumber FROM temp")).toInt(), 4242);
    QVERIFY(ScratchTable::isOwn());
    QVERIFY(ScratchTable::release());
    QVERIFY(!ScratchTable::exists());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims")).toInt(), 0);
}

// F8 of a cash sale at a till that stands still in its bill's scratch
// table on MariaDB, where the table is held outside a transaction: the
// till that takes over from it drops the table and removes the unbilled
// sale. Woken, the till says plainly that it was taken over (not that the
// table is missing), and the sale's lines, saved nowhere now, stay on its
// screen; F8 again bills them once.
void TestScratchComeback::wokenBillKeepsTheSaleOnScreen()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    constexpr int kCash = 1;
    const QSqlDatabase other = till.openSecondConnection(QStringLiteral("tookOver"));
    const auto elsewhere = [&](const QString& sql, const QVariantList& values = {}) {
        QSqlQuery query(other);
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    };
    // While the bill (claimed, status C) holds the table: what a till that
    // took over and finished leaves.
    bool struck = false;
    ScratchTable::setHoldObserver([&](bool held) {
        const QString sale = OrderTill::scalar("SELECT MyNumber FROM Invoice WHERE AccountNumber=? AND "
                                               "Status='C'",
                                               {kCash});
        if (!held || struck || sale == QLatin1String("<none>"))
            return;
        struck = true;
        elsewhere(QStringLiteral("DROP TABLE temp"));
        elsewhere(QStringLiteral("DELETE FROM tillclaims"));
        elsewhere(QStringLiteral("UPDATE Inventory SET Quantity=Quantity+1 WHERE Code='K1'"));
        for (const char* statement :
             {"DELETE FROM InvoiceItem WHERE InvoiceNumber=?", "DELETE FROM Invoice WHERE MyNumber=?"})
            elsewhere(QString::fromLatin1(statement), {sale});
    });
    till.chooseAccount(kCash, QStringLiteral("CASH"));
    till.enter(QStringLiteral("K1"));
    MessageBox::clearHistory();
    till.window->processInvoice();
    ScratchTable::setHoldObserver({});
    QVERIFY(struck);
    QStringList shown;
    for (const MessageBox::Record& record : MessageBox::history())
        shown << record.text;
    QVERIFY2(shown.size() == 1 && shown.first().contains(kTakenOver),
             qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);

    QCoreApplication::processEvents();
    MessageBox::clearHistory();
    till.chooseAccount(kCash, QStringLiteral("CASH"));
    till.window->processInvoice();
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QCOMPARE(
        OrderTill::scalar("SELECT COUNT(*) FROM Journal WHERE Description='I' AND AccountNumber=?", {kCash}),
        QStringLiteral("1"));
    QCOMPARE(OrderTill::scalar("SELECT Quantity FROM Inventory WHERE Code='K1'").toDouble(), 9.0);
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
