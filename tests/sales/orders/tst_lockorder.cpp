// A till's transaction meeting another till's table lock on MariaDB, whose
// LOCK TABLES takes its tables one by one in the order of their names and
// holds each while it waits for the next. A hand-back that held the claims'
// table while it waited for `Invoice` closed a circle with a lock holding
// `Invoice` and waiting for the claims: the server broke the hand-back off
// and the waiter saw its raw error. Now the two wait for each other in
// turn, both complete, and no box shows. A transaction the server breaks
// off all the same (two tills' rows locked crosswise) runs again once, and
// the action completes without a box.
//
// Each meeting is arranged, never left to chance: the other till starts
// its lock right before this till's statement, and this till goes on only
// once the server shows the other session waiting.

#include "OrderTill.h"
#include "core/db/StatementHook.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/ClaimRecovery.h"

#include <QDeadlineTimer>
#include <QSqlError>

#include <functional>

class TestLockOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }

    void handBackMeetsTillsLock_data();
    void handBackMeetsTillsLock();
    void brokenOffClaimRunsAgain();
};

namespace {

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

// Runs `action` in this (the till's) thread right before the first
// statement the till sends that begins with `prefix`, and counts them.
class BeforeStatement
{
public:
    BeforeStatement(const QString& prefix, std::function<void()> action = {})
        : m_prefix(prefix), m_action(std::move(action))
    {
        s_current = this;
        StatementHook::setTracer(&BeforeStatement::traced);
    }
    ~BeforeStatement()
    {
        StatementHook::setTracer(nullptr);
        s_current = nullptr;
    }
    int seen() const { return m_seen; }

private:
    static void traced(const QString& statement)
    {
        BeforeStatement* self = s_current;
        if (!self || QThread::currentThread() != qApp->thread() || !statement.startsWith(self->m_prefix))
            return;
        if (self->m_seen++ == 0 && self->m_action)
            self->m_action();
    }

    static inline BeforeStatement* s_current = nullptr;
    QString m_prefix;
    std::function<void()> m_action;
    int m_seen = 0;
};

// Another till on a connection of its own, in a thread of its own, doing
// `work` there. begin() returns once the work said it is ready (or ended).
class OtherTillThread : public QThread
{
public:
    using Work = std::function<bool(const QSqlDatabase& db, OtherTillThread& self)>;
    explicit OtherTillThread(Work work) : m_model(QSqlDatabase::database()), m_work(std::move(work)) {}
    ~OtherTillThread() override { wait(); }

    void begin()
    {
        start();
        while (m_ready.loadAcquire() == 0 && !isFinished())
            QThread::msleep(5);
    }
    void ready() { m_ready = 1; }
    bool failed() const { return m_failed.loadAcquire() != 0; }

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_model, QStringLiteral("otherTillThread"));
            if (!db.open() || !m_work(db, *this))
                m_failed = 1;
            m_ready = 1;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otherTillThread"));
    }

private:
    QSqlDatabase m_model;
    Work m_work;
    QAtomicInt m_ready;
    QAtomicInt m_failed;
};

// Whether `look` (a count, its values bound) comes to more than 0 within a
// minute, looked at again and again.
bool shows(QSqlQuery& look)
{
    const QDeadlineTimer deadline(60000);
    bool shown = false;
    while (!shown && !deadline.hasExpired()) {
        shown = look.exec() && look.next() && look.value(0).toInt() > 0;
        if (!shown)
            QThread::msleep(10);
    }
    look.finish();
    return shown;
}

// Whether the server shows `session` waiting for a table's lock, looked at
// on a connection of the test's own.
bool waitsForTableLock(qint64 session)
{
    QSqlDatabase watcher = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("watcher"));
    bool shown = false;
    if (watcher.open()) {
        QSqlQuery look(watcher);
        look.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=? AND "
                                    "STATE='Waiting for table metadata lock'"));
        look.addBindValue(session);
        shown = shows(look);
        watcher.close();
    }
    watcher = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("watcher"));
    return shown;
}

// A burger ordered for table 1 with F7, the till registered and no box
// left: the order's invoice (0 after a failure).
int burgerOrdered(OrderTill& till)
{
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    MessageBox::clearHistory();
    return TillPresence::current().ensure() ? invoice : 0;
}

qint64 tillSession()
{
    return scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
}

// What the boxes shown said of the database: its own words.
bool saidDatabaseError()
{
    const QString shown = OrderTill::shownBoxes();
    return shown.contains(QLatin1String("Deadlock")) || shown.contains(QLatin1String("QMYSQL"));
}

} // namespace

void TestLockOrder::handBackMeetsTillsLock_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stopped till's bill handed back") << "stopped";
    QTest::newRow("failed print gives the bill back") << "failed print";
}

// Right before the hand-back reopens the bill, another till's posting lock
// (`Invoice`, ..., `tillclaims`) starts, and the hand-back goes on once
// that till waits. Both complete; no database box shows; the bill is open
// again with no claim, reopened once.
void TestLockOrder::handBackMeetsTillsLock()
{
    QFETCH(QString, how);
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("mysql"));
    Sales* w = till.window;
    const int invoice = burgerOrdered(till);
    QVERIFY(invoice > 0);

    // The other till posts: its lock, a write under it, its commit.
    QAtomicInteger<qint64> session;
    OtherTillThread other([&session](const QSqlDatabase& db, OtherTillThread& self) {
        QSqlQuery id(db);
        if (!id.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !id.next())
            return false;
        session = id.value(0).toLongLong();
        self.ready();
        LockedTransaction lock({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                                QStringLiteral("Journal"), QStringLiteral("DTRHistory"),
                                QString::fromLatin1(TillClaims::table)},
                               db);
        return lock.isActive() && QSqlQuery(db).exec(QStringLiteral("UPDATE tillclaims SET Since=Since")) &&
               lock.commit();
    });
    bool otherWaited = false;
    BeforeStatement reopening(QStringLiteral("UPDATE Invoice SET Status='P'"), [&] {
        other.begin();
        otherWaited = waitsForTableLock(session.loadAcquire());
    });
    if (how == QLatin1String("stopped")) {
        // A till that is gone (no presence row) left the bill claimed.
        QVERIFY(
            TestDatabase::exec(QStringLiteral("UPDATE Invoice SET Status='C' WHERE MyNumber=?"), {invoice}));
        QVERIFY(TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES ('bill',?,0,?,?,?)"),
            {invoice, QStringLiteral("stoppedTill"), QStringLiteral("TILL 9"),
             QStringLiteral("2026-12-13 12:00:00")}));
        ClaimRecovery::recoverBills(invoice);
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    } else {
        settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"),
                             till.printerFile(QStringLiteral("Invoice")) +
                                 QStringLiteral(".missing/Invoice.prn"));
        utility->resetDocPrint();
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        PreviewAnswerer closeIt(false);
        w->processInvoice();
        QVERIFY2(!saidDatabaseError(), qPrintable(OrderTill::shownBoxes()));
    }
    other.wait();
    QVERIFY(otherWaited);
    QVERIFY(!other.failed());
    QCOMPARE(reopening.seen(), 1);
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Item=?", {invoice}), QStringLiteral("0"));
}

namespace {

// A till that locks rows crosswise with F8's claim: it holds the bill's
// claim row (written, not committed) until F8 waits for it, then writes
// the bill's invoice row, which F8 holds. Heavier than F8's claim (many
// rows written first), it is the one the server lets go on; its write
// goes through only once the server broke F8's claim off.
bool crossLocks(const QSqlDatabase& db, OtherTillThread& self, int invoice, qint64 tillSession)
{
    QSqlQuery query(db);
    QStringList weight;
    for (int row = 1; row <= 300; ++row)
        weight << QStringLiteral("(%1)").arg(row);
    if (!query.exec(QStringLiteral("BEGIN")) ||
        !query.exec(QStringLiteral("INSERT INTO lockweight (n) VALUES ") + weight.join(QLatin1Char(','))))
        return false;
    query.prepare(QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES "
                                 "('bill',?,0,'crossing','TILL 9','2026-12-13 12:00:00')"));
    query.addBindValue(invoice);
    if (!query.exec())
        return false;
    self.ready();
    // F8's claim row can only wait for this one's: once the server shows
    // its statement running, it waits or is about to.
    QSqlQuery look(db);
    look.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=? AND "
                                "INFO LIKE 'INSERT INTO tillclaims%'"));
    look.addBindValue(tillSession);
    if (!shows(look))
        return false;
    query.prepare(QStringLiteral("UPDATE Invoice SET Waiter=Waiter WHERE MyNumber=?"));
    query.addBindValue(invoice);
    const bool wrote = query.exec();
    if (!wrote)
        qWarning("%s", qPrintable(query.lastError().text()));
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return wrote;
}

} // namespace

// F8's claim (the bill's status, then its claim row) broken off by the
// server to end a deadlock with another till: it runs again once, the bill
// prints and is posted once, and no box shows.
void TestLockOrder::brokenOffClaimRunsAgain()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("mysql"));
    Sales* w = till.window;
    const int invoice = burgerOrdered(till);
    QVERIFY(invoice > 0);
    QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE lockweight (n INT)")));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.clearPrinted();

    // Right before the claim's first write, the other till holds the
    // claim's row.
    const qint64 session = tillSession();
    OtherTillThread other([invoice, session](const QSqlDatabase& db, OtherTillThread& self) {
        return crossLocks(db, self, invoice, session);
    });
    const BeforeStatement claims(
        QStringLiteral("UPDATE Invoice SET Status='C' WHERE MyNumber=? AND Status='P'"),
        [&] { other.begin(); });
    {
        PreviewAnswerer print(true);
        w->processInvoice();
    }
    other.wait();
    QVERIFY(!other.failed());
    QCOMPARE(claims.seen(), 2);
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
             QStringLiteral("1"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

QTEST_MAIN(TestLockOrder)
#include "tst_lockorder.moc"
