// A till whose network goes silent without a word (TcpForwarder: nothing
// passed on, nothing closed), through the real window on MariaDB and
// PostgreSQL. F7 meets the silence before the order's first statement or
// inside its save: the till says so plainly within its wait limit, not
// when the silence lifts, and keeps the order on the screen. Once the
// network passes again the next F7 saves it once, while the server still
// keeps the till's old session, and its session lock (and, cut inside the
// save, its transaction): the till ends that session and runs on under its
// own token, and another till never counts it stopped.

#include "OrderTill.h"
#include "TcpForwarder.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"

#include <QElapsedTimer>

class TestSilentNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }
    void cleanup();

    void savedOnceNetworkPassesAgain_data();
    void savedOnceNetworkPassesAgain();
};

namespace {

const QString kLooking = QStringLiteral("lookingTill");

// A stall lifts itself after this, so that a till which would wait for
// good shows as one that waited far too long.
constexpr int kLiftMs = 90000;

TcpForwarder* s_network = nullptr;

// The network goes silent at the first statement the till sends inside a
// transaction.
void stallInsideTransaction()
{
    if (!s_network || !ConnectionKeeper::inTransaction(QSqlDatabase::database()))
        return;
    StatementHook::set(nullptr);
    s_network->stall(kLiftMs);
}

QVariant lookAt(const QString& sql, const QVariantList& values = {})
{
    return TestDatabase::scalar(sql, values, kLooking);
}

} // namespace

void TestSilentNetwork::cleanup()
{
    StatementHook::set(nullptr);
    s_network = nullptr;
    SessionLimits::setForTests(0, 0, 0);
    MessageBox::resetTestHooks();
}

void TestSilentNetwork::savedOnceNetworkPassesAgain_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("insideSave");
    for (const char* engine : {"mysql", "pgsql"}) {
        const QString name = QString::fromLatin1(engine);
        QTest::newRow(qPrintable(name + QStringLiteral(" before the order"))) << name << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" inside the save"))) << name << true;
    }
}

void TestSilentNetwork::savedOnceNetworkPassesAgain()
{
    QFETCH(QString, engine);
    QFETCH(bool, insideSave);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    SessionLimits::setForTests(2, 2, 0);
    const TestDatabaseInfo& info = till.info();
    const QSqlDatabase looking = till.openSecondConnection(kLooking); // another till, on its own way in
    TcpForwarder network(info.engine.host, info.engine.port);
    QVERIFY(network.start());
    QVERIFY(TillFixture::reconnectOn(QSqlDatabase::database(), network.port()));
    TillPresence& presence = TillPresence::current();
    QVERIFY(presence.ensure());
    const QString token = presence.token();

    till.enter(QStringLiteral("B1"));
    if (insideSave) {
        s_network = &network;
        StatementHook::set(&stallInsideTransaction);
    } else {
        network.stall(kLiftMs);
    }
    QElapsedTimer waited;
    waited.start();
    till.window->orderInvoice(); // F7
    QVERIFY2(waited.elapsed() < kLiftMs / 2, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(!MessageBox::history().isEmpty());
    for (const MessageBox::Record& box : MessageBox::history())
        QVERIFY2(box.text.contains(QLatin1String("database server")), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);

    network.forward();
    QCoreApplication::processEvents(); // the action is over
    MessageBox::clearHistory();
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(lookAt(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'")).toInt(), 1);
    QCOMPARE(till.printed(QStringLiteral("Kitchen")).count(QLatin1String("BURGER")), 1);

    // The same till, running for the others, its lock its own again.
    QCOMPARE(presence.token(), token);
    QVERIFY(!presence.wasTakenOver());
    QVERIFY(TillFixture::ageBeatPastFreeLock(token, looking));
    QVERIFY(!TillPresence::isStopped(token, looking));
    const SqlDialect dialect = SqlDialect::fromDatabase(looking);
    QSqlQuery look(looking);
    const std::optional<qint64> holder =
        dialect.sessionLockHolder(look, QStringLiteral("brovanel-till-") + token, nullptr);
    QVERIFY(holder);
    QCOMPARE(*holder, TestDatabase::scalar(QStringLiteral("SELECT ") + dialect.sessionNumber()).toLongLong());
}

QTEST_MAIN(TestSilentNetwork)
#include "tst_silentnetwork.moc"
