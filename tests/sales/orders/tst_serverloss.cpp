// A till whose database server went away, through the real window on the
// server engines: its session ended by the server (as a restart or a cut
// network ends it), and the server out of reach for a while. The till
// connects again by itself and is a running till again; while it cannot,
// each action says so once, in plain words, and nothing is taken for "not
// found". On SQLite the same actions meet a file that cannot be written
// and a full disk.

#include "DatabaseFault.h"
#include "FaultAtStatement.h"
#include "FullDisk.h"
#include "OrderTill.h"
#include "OrdersFixture.h"
#include "ServerOutage.h"
#include "core/base/SettingsKeys.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"
#include "core/widgets/NumEntry.h"
#include "sales/orders/ClaimRecovery.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

class TestServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(FullDisk::install());
        setUpTestApplication();
    }
    void init() { MessageBox::clearHistory(); }

    void connectsAgainAfterSessionEnded_data();
    void connectsAgainAfterSessionEnded();
    void saysServerCannotBeReached_data() { TestEnvironment::addEngineRows("engine"); }
    void saysServerCannotBeReached();
    void waiterKeypadLeftWhenServerLost_data() { TestEnvironment::addEngineRows("engine"); }
    void waiterKeypadLeftWhenServerLost();
    void clientSearchReportsLostServer_data() { TestEnvironment::addEngineRows("engine"); }
    void clientSearchReportsLostServer();
    // Each action a function of its own, run side by side.
    void orderFinishedAfterFault_data() { addFaultRows(); }
    void orderFinishedAfterFault() { finishedAfterFault(QStringLiteral("order")); }
    void orderSentWithoutItsTable_data() { addFaultRows(); }
    void orderSentWithoutItsTable();
    void billFinishedAfterFault_data() { addFaultRows(); }
    void billFinishedAfterFault() { finishedAfterFault(QStringLiteral("bill")); }
    void cashSaleFinishedAfterFault_data() { addFaultRows(); }
    void cashSaleFinishedAfterFault() { finishedAfterFault(QStringLiteral("cash sale")); }
    void paymentFinishedAfterFault_data() { addFaultRows(); }
    void paymentFinishedAfterFault();
    void billPrintedBeforePostingFailed_data() { TestEnvironment::addEngineRows("engine"); }
    void billPrintedBeforePostingFailed();
    void printedBillPostedWhileWaiting_data();
    void printedBillPostedWhileWaiting();
    void everyActionSaysItPlainly_data();
    void everyActionSaysItPlainly();
    void lostStatementOutsideKeeperIsSaidPlainly_data() { TestEnvironment::addEngineRows("engine"); }
    void lostStatementOutsideKeeperIsSaidPlainly();
    void nothingDoneAfterNotDone_data();
    void nothingDoneAfterNotDone();
    void clearedCopyFinishedByItsTill_data();
    void clearedCopyFinishedByItsTill();

private:
    static void addFaultRows();
    void finishedAfterFault(const QString& action);
};

namespace {

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Record& record : MessageBox::history())
        texts << record.text;
    return texts;
}

bool saysServerLost(const QString& text)
{
    return text.contains(QLatin1String("database server cannot be reached"));
}

bool saysNotDone(const QString& text)
{
    return text.contains(QLatin1String("This was not done"));
}

#define SKIP_WITHOUT_SERVER(engine)                                                                          \
    if ((engine) == QLatin1String("sqlite"))                                                                 \
    QSKIP("SQLite has no server to lose")

// Whether the till of the default connection counts as running when
// another till looks, on a connection of its own.
bool runsForOtherTills(OrderTill& till)
{
    const QSqlDatabase other = till.openSecondConnection(QStringLiteral("lookingTill"));
    return !TillPresence::isStopped(TillPresence::current().token(), other);
}

// The database fails from the first statement the till sends once a bill
// is on paper, until the fault is lifted.
class FaultOncePrinted
{
public:
    FaultOncePrinted(OrderTill& till, ServerOutage* outage) : m_till(till), m_fault(outage)
    {
        s_current = this;
        StatementHook::set(&FaultOncePrinted::looked);
    }
    ~FaultOncePrinted()
    {
        lift();
        s_current = nullptr;
    }

    bool fired() const { return m_fault.fired(); }
    void lift()
    {
        StatementHook::set(nullptr);
        m_fault.lift();
    }

private:
    static void looked()
    {
        FaultOncePrinted* self = s_current;
        if (!self || self->fired() || self->m_till.printed(QStringLiteral("Invoice")).isEmpty())
            return;
        StatementHook::set(nullptr); // the statements below are the test's own
        self->m_fault.strike();
    }

    static inline FaultOncePrinted* s_current = nullptr;
    OrderTill& m_till;
    DatabaseFault m_fault;
};

int occurrences(const QString& text, const QString& word)
{
    return static_cast<int>(text.count(word));
}

// Whether every box shown since the history was cleared tells what became
// of a press whose box promised it (the order saved or not, the bill
// posted): what the till's loop says once the database answers.
bool onlyOutcomesTold()
{
    for (const MessageBox::Record& record : MessageBox::history()) {
        if (!record.text.contains(QLatin1String("is posted now")) &&
            !record.text.contains(QLatin1String("was not saved")) &&
            !record.text.contains(QLatin1String("was saved before the connection")))
            return false;
    }
    return true;
}

// A box in the database's own words: the driver's message over the failed
// statement.
bool showsStatement(const QString& text)
{
    static const QRegularExpression statement(
        QStringLiteral("\\n\\s*(SELECT|INSERT|UPDATE|DELETE|BEGIN|COMMIT|ROLLBACK|CREATE|DROP|LOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.match(text).hasMatch();
}

// The boxes shown since the history was cleared that are in the database's
// own words; empty when every one is plain.
QString unplainBoxes()
{
    QStringList unplain;
    for (const MessageBox::Record& record : MessageBox::history()) {
        if (showsStatement(record.text))
            unplain << record.text.left(80);
    }
    return unplain.join(QLatin1Char('|'));
}

// What the till holds while each of its boxes is up, on SQLite: another
// till (a connection of its own) tries to write at once. A box waits for
// the cashier; the file's write lock held meanwhile keeps every other till
// from writing, and their actions wait on it.
class LockUnderBox
{
public:
    explicit LockUnderBox(OrderTill& till) : m_other(till.openSecondConnection(QStringLiteral("otherTill")))
    {
        QSqlQuery(m_other).exec(QStringLiteral("PRAGMA busy_timeout=0"));
        MessageBox::setShownHook([this](const MessageBox::Record& box) {
            QSqlQuery take(m_other);
            if (take.exec(QStringLiteral("BEGIN IMMEDIATE")))
                QSqlQuery(m_other).exec(QStringLiteral("ROLLBACK"));
            else
                held << box.text.left(80);
        });
    }
    ~LockUnderBox() { MessageBox::setShownHook({}); }
    LockUnderBox(const LockUnderBox&) = delete;
    LockUnderBox& operator=(const LockUnderBox&) = delete;

    QStringList held; // the boxes shown while the file was held

private:
    QSqlDatabase m_other;
};

// The boxes shown while the file was held (none on a server).
QString heldUnderBox(const LockUnderBox* watch)
{
    return watch ? watch->held.join(QLatin1Char('|')) : QString();
}

} // namespace

void TestServerLoss::addFaultRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("fullDisk");
    for (const TestEngine& engine : TestEnvironment::engines())
        QTest::newRow(qPrintable(engine.name)) << engine.name << false;
    QTest::newRow("sqlite full disk") << QStringLiteral("sqlite") << true;
}

void TestServerLoss::connectsAgainAfterSessionEnded_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("typedAfterCut");
    for (const char* engine : {"mysql", "pgsql"}) {
        // The first statement after the cut is the item look-up (outside a
        // transaction), or the start of the order's own transaction.
        QTest::newRow(qPrintable(QStringLiteral("%1 item typed").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 order saved").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << false;
    }
}

void TestServerLoss::connectsAgainAfterSessionEnded()
{
    QFETCH(QString, engine);
    QFETCH(bool, typedAfterCut);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    ServerOutage outage(till.info());

    if (!typedAfterCut)
        till.enter(QStringLiteral("B1"));
    QVERIFY(outage.cutSession());
    // Its session lock went with the session, but its beat is fresh: other
    // tills take nothing from it while it connects again.
    QVERIFY(runsForOtherTills(till));
    if (typedAfterCut)
        till.enter(QStringLiteral("B1"));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);
    till.window->orderInvoice();

    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
    QVERIFY(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    // Back as a running till, its session lock taken again.
    QVERIFY(runsForOtherTills(till));
}

void TestServerLoss::saysServerCannotBeReached()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    ServerOutage outage(till.info());
    till.enter(QStringLiteral("B1"));
    QCoreApplication::processEvents(); // the action is over
    QVERIFY(outage.takeDown());

    // Each action meets the server gone once, and says so once: that it
    // was not done, as nothing of it reached the server.
    till.enter(QStringLiteral("C1"));
    QVERIFY2(MessageBox::history().size() == 1, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(saysServerLost(MessageBox::history().first().text), qPrintable(shownTexts().first()));
    QVERIFY2(saysNotDone(MessageBox::history().first().text), qPrintable(shownTexts().first()));
    QCoreApplication::processEvents(); // the action is over
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().size() == 2, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(saysServerLost(MessageBox::history().last().text), qPrintable(shownTexts().last()));
    QVERIFY2(saysNotDone(MessageBox::history().last().text), qPrintable(shownTexts().last()));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1); // the order stays on the screen

    outage.bringBack();
    QCoreApplication::processEvents();
    MessageBox::clearHistory();
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
    QVERIFY(runsForOtherTills(till));
}

// The waiter's keypad asks again for a code that does not exist; a server
// that cannot tell is said once, and the keypad is left.
void TestServerLoss::waiterKeypadLeftWhenServerLost()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.nextCustomer.reset(); // this test answers the keypad
    ServerOutage outage(till.info());
    QVERIFY(outage.takeDown());

    ModalAnswerer answerer;
    answerer.codes = {QStringLiteral("4321"), QStringLiteral("4321"), QStringLiteral("4321")};
    // Should the keypad come back, the server does too: the test ends
    // instead of the keypad looping.
    QTimer restore;
    connect(&restore, &QTimer::timeout, this, [&] {
        if (answerer.keypadsShown > 1)
            outage.bringBack();
    });
    restore.start(5);
    till.window->selectWaiterForOrder();

    QCOMPARE(answerer.keypadsShown, 1);
    const QStringList texts = shownTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(saysServerLost(texts.first()), qPrintable(texts.first()));
}

void TestServerLoss::clientSearchReportsLostServer()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    ServerOutage outage(till.info());
    QVERIFY(outage.takeDown());

    till.window->NameComboBox->setEditText(QStringLiteral("TABLE 1"));
    till.window->stickyClientSearch(false, true);
    const QStringList texts = shownTexts();
    QVERIFY2(texts.size() == 1, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(saysServerLost(texts.first()), qPrintable(texts.first()));
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QLatin1String("Could not find")));
}

// F7 on a table, F8 on a table and F8 on a cash sale, each of one cola
// (bar, its docket on the label printer, stock kept), meet the database
// failing at each of their statements in turn, until the action ends: the
// SQLite file read-only or its disk full, a server out of reach. What the
// action leaves is whole or told: never on the screen and billed at once,
// and a bill not posted is said. The till waits for nothing (no attempt at
// the scratch table is made again), says it in plain words, and on SQLite
// holds no lock while a box is up: the other tills go on meanwhile. Then,
// once the database answers, the same till's next action (F8 again, or its
// upkeep once the bill is on paper) finishes what the failed one left: the
// cola billed and posted once, on one bill and one docket, its stock taken
// once, no order left open or closed unposted, and no claim of this till
// left over.
void TestServerLoss::finishedAfterFault(const QString& action)
{
    QFETCH(QString, engine);
    QFETCH(bool, fullDisk);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    FaultAtStatement fault(outage.get(), fullDisk);
    std::unique_ptr<LockUnderBox> lockUnderBox;
    if (!outage)
        lockUnderBox = std::make_unique<LockUnderBox>(till);
    // Each wait for the scratch table counted, and not waited.
    int pauses = 0;
    ScratchTable::setSleeper([&pauses] { ++pauses; });
    const auto sleeperBack = qScopeGuard([] { ScratchTable::setSleeper({}); });
    constexpr int kCash = 1;
    const bool cash = action == QLatin1String("cash sale");
    const int account = cash ? kCash : OrderTill::TableAccount;
    const QString name = cash ? QStringLiteral("CASH") : QStringLiteral("TABLE 1");
    QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE Inventory SET Quantity=1000 WHERE Code='K1'")));
    const auto posted = [] { return scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'").toInt(); };
    const auto stock = [] { return OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"); };

    // The fault from the action's `statement` on (0: none).
    const auto runAction = [&](int statement) {
        till.chooseAccount(account, name);
        till.enter(QStringLiteral("K1"));
        fault.arm(statement);
        if (action == QLatin1String("order"))
            w->orderInvoice();
        else
            w->processInvoice();
    };
    // The action's statements, counted once it runs whole (an order billed
    // after it): the cash account's receipt page, shown after the bill,
    // reads more of them with each sale.
    runAction(0);
    const int statements = fault.seen();
    fault.lift();
    if (action == QLatin1String("order")) {
        till.chooseAccount(account, name);
        w->processInvoice();
    }
    QVERIFY2(statements > 20, "the action ran fewer statements than expected");

    for (int statement = 1; statement <= statements; ++statement) {
        const QString at = QStringLiteral("fault at statement %1: ").arg(statement);
        QCoreApplication::processEvents(); // the last action is over
        till.clearPrinted();
        MessageBox::clearHistory();
        const int postedBefore = posted();
        const double stockBefore = stock();
        pauses = 0;
        if (lockUnderBox)
            lockUnderBox->held.clear();
        runAction(statement);
        fault.lift();
        QVERIFY2(pauses == 0,
                 qPrintable(at + QStringLiteral("waited %1 times for the scratch table").arg(pauses)));
        QVERIFY2(unplainBoxes().isEmpty(), qPrintable(at + "in the database's words: " + unplainBoxes()));
        QVERIFY2(heldUnderBox(lockUnderBox.get()).isEmpty(),
                 qPrintable(at + "the file held under: " + heldUnderBox(lockUnderBox.get())));
        // The test's own reads below go through the connection as the
        // till's do, which connects again once the server is back.
        if (outage)
            SqlStatement::scalar(QStringLiteral("SELECT 1"));
        const bool kept = w->VendListView->topLevelItemCount() > 0;
        const bool billed = posted() == postedBefore + 1;
        const QString said = shownTexts().join(QLatin1Char('|'));
        QVERIFY2(!fault.ranWhole() ||
                     (said.isEmpty() && !kept && (billed || action == QLatin1String("order"))),
                 qPrintable(at + "came through whole, yet " + (kept ? "kept its lines; " : "") + said));
        QVERIFY2(!(kept && billed), qPrintable(at + "billed and still on the screen"));
        // (A server lost in the middle of a bill is said by the box of a
        // lost connection, where the action notices it.)
        QVERIFY2(billed || action == QLatin1String("order") || outage || !said.isEmpty(),
                 qPrintable(at + "failed without a word"));

        // The next action, once the database answers: F8 again, unless the
        // waiter was told the bill is on paper (posted later, not to be
        // printed again), when the upkeep comes first.
        QCoreApplication::processEvents();
        MessageBox::clearHistory();
        if (billed || said.contains(QLatin1String("is printed but could not be posted"))) {
            ClaimRecovery::recover();
        } else {
            till.chooseAccount(account, name);
            w->processInvoice();
        }
        const QString again = QStringLiteral("%1; then: %2").arg(said, shownTexts().join(QLatin1Char('|')));
        QVERIFY2(onlyOutcomesTold(), qPrintable(at + again));
        QVERIFY2(w->VendListView->topLevelItemCount() == 0, qPrintable(at + "left on the screen; " + again));
        QVERIFY2(posted() == postedBefore + 1,
                 qPrintable(at + QStringLiteral("posted %1 times; ").arg(posted() - postedBefore) + again));
        QVERIFY2(
            stock() == stockBefore - 1,
            qPrintable(at + QStringLiteral("stock taken %1 times; ").arg(stockBefore - stock()) + again));
        QVERIFY2(scalar("SELECT COUNT(*) FROM Invoice WHERE Status<>'C'") == QStringLiteral("0"),
                 qPrintable(at + "an order stayed open; " + again));
        QVERIFY2(
            scalar("SELECT COUNT(*) FROM Invoice WHERE MyNumber NOT IN (SELECT MyNumber FROM Journal)") ==
                QStringLiteral("0"),
            qPrintable(at + "a bill stayed unposted; " + again));
        QVERIFY2(scalar("SELECT COUNT(*) FROM tillclaims") == QStringLiteral("0"),
                 qPrintable(at + "a claim was left: " + scalar("SELECT Kind FROM tillclaims") +
                            QStringLiteral("; ") + again));
        QVERIFY2(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("COLA")) == 1,
                 qPrintable(at + QStringLiteral("bills: ") + till.printed(QStringLiteral("Invoice"))));
        QVERIFY2(occurrences(till.printed(QStringLiteral("Label")), QStringLiteral("COLA")) == 1,
                 qPrintable(at + QStringLiteral("dockets: ") + till.printed(QStringLiteral("Label"))));
    }
}

// F7 of a burger and a cola for table 1 meeting the database failing from
// each of its statements on. Once the database answers, the till's upkeep
// alone, nobody touching the table again, brings what was saved to the
// kitchen and bar, once, and says nothing; the box of the failure told the
// waiter so. What was not saved stays on the screen, sent by the next F7.
void TestServerLoss::orderSentWithoutItsTable()
{
    QFETCH(QString, engine);
    QFETCH(bool, fullDisk);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    FaultAtStatement fault(outage.get(), fullDisk);
    QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE Inventory SET Quantity=1000 WHERE Code='K1'")));
    const auto burgers = [] { return scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'").toInt(); };
    const auto order = [&](int statement) {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        if (w->VendListView->topLevelItemCount() == 0) {
            till.enter(QStringLiteral("B1"));
            till.enter(QStringLiteral("K1"));
        }
        fault.arm(statement);
        w->orderInvoice();
        fault.lift();
        QCoreApplication::processEvents(); // the action is over
    };
    // The statements of a whole F7, and where its save commits: a fault
    // before then leaves the lines on the screen, as tested elsewhere.
    // From there on to the end of its last docket's claims, and one more.
    static int traced = 0;
    static int saveCommit = 0;
    static int docketsEnded = 0;
    static bool markWritten = false;
    traced = saveCommit = docketsEnded = 0;
    markWritten = false;
    StatementHook::setTracer([](const QString& text) {
        ++traced;
        markWritten = markWritten || text.startsWith(QLatin1String("INSERT INTO tillactions"));
        if (markWritten && saveCommit == 0 && text == QLatin1String("COMMIT"))
            saveCommit = traced;
        if (text.startsWith(QLatin1String("DELETE FROM tillclaims WHERE Kind IN")))
            docketsEnded = traced;
    });
    order(0);
    StatementHook::setTracer(nullptr);
    QVERIFY2(saveCommit > 0 && docketsEnded > saveCommit + 10,
             "the order ran fewer statements than expected");

    for (int statement = saveCommit; statement <= docketsEnded + 1; ++statement) {
        const QString at = QStringLiteral("fault at statement %1: ").arg(statement);
        till.clearPrinted();
        MessageBox::clearHistory();
        const int before = burgers();
        order(statement);
        const QString said = OrderTill::shownBoxes();
        bool toldKitchen = false;
        for (const MessageBox::Record& record : MessageBox::history())
            toldKitchen = toldKitchen || record.text.contains(QLatin1String("reaches the kitchen"));
        const bool sentByItself = till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER"));
        MessageBox::clearHistory();
        ClaimRecovery::recover(); // the upkeep
        QVERIFY2(onlyOutcomesTold(), qPrintable(at + "the upkeep said " + OrderTill::shownBoxes()));
        const QString kitchen = till.printed(QStringLiteral("Kitchen"));
        const QString bar = till.printed(QStringLiteral("Label"));
        if (burgers() == before) {
            // Not saved: on the screen still, and nowhere else.
            QVERIFY2(w->VendListView->topLevelItemCount() == 2, qPrintable(at + said));
            QVERIFY2(!kitchen.contains(QLatin1String("BURGER")), qPrintable(at + kitchen));
            order(0);
        } else {
            QVERIFY2(w->VendListView->topLevelItemCount() == 0,
                     qPrintable(at + "left on the screen; " + said));
            // A box before the docket went says who sends it.
            QVERIFY2(sentByItself || said.isEmpty() || toldKitchen, qPrintable(at + said));
        }
        QVERIFY2(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")) == 1,
                 qPrintable(at + said + QStringLiteral("; kitchen: ") + kitchen));
        QVERIFY2(occurrences(till.printed(QStringLiteral("Label")), QStringLiteral("COLA")) == 1,
                 qPrintable(at + said + QStringLiteral("; bar: ") + bar));
        QVERIFY2(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0") == QStringLiteral("0"),
                 qPrintable(at + "a line left unsent; " + said));
        QVERIFY2(scalar("SELECT COUNT(*) FROM tillclaims") == QStringLiteral("0"),
                 qPrintable(at + "a claim was left: " + scalar("SELECT Kind FROM tillclaims")));
    }
}

// A cash payment of a table's bill meeting the database failing at each of
// its statements in turn; once the database answers, the cashier's next F8
// on the panel, while it still shows the payment, finishes it: one receipt,
// one payment posted, the bill paid, the receipt on paper once, the panel
// cleared and nothing of this till left claimed.
void TestServerLoss::paymentFinishedAfterFault()
{
    QFETCH(QString, engine);
    QFETCH(bool, fullDisk);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    till.printReceiptsToFile();
    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    FaultAtStatement fault(outage.get(), fullDisk);
    std::unique_ptr<LockUnderBox> lockUnderBox;
    if (!outage)
        lockUnderBox = std::make_unique<LockUnderBox>(till);
    QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE Inventory SET Quantity=1000 WHERE Code='K1'")));
    const auto count = [](const char* sql) { return scalar(QString::fromLatin1(sql)).toInt(); };
    const auto receipts = [&] { return count("SELECT COUNT(*) FROM Receipt"); };
    const auto payments = [&] { return count("SELECT COUNT(*) FROM Journal WHERE Description='R'"); };
    const auto unpaid = [&] {
        return count("SELECT COUNT(*) FROM Journal WHERE Description='I' AND CrossRef=0");
    };
    const auto shows = [&] { return utility->toDouble(w->CashAmountEdit->text()) > 0.0; };

    // A billed cola on table 1, its balance typed as cash.
    const auto billACola = [&] {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.enter(QStringLiteral("K1"));
        w->processInvoice();
        QCoreApplication::processEvents();
        MessageBox::clearHistory();
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        w->refreshReceipt(OrderTill::TableAccount);
        w->CashAmountEdit->setText(w->OutBalEdit->text());
    };
    billACola();
    QVERIFY(shows());
    fault.arm(0);
    w->processReceipt();
    const int statements = fault.seen();
    QCoreApplication::processEvents();
    fault.lift();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(statements > 5, "the payment ran fewer statements than expected");
    const QString marker = QStringLiteral("Thanks for this payment.");
    QCOMPARE(occurrences(till.printed(QStringLiteral("Receipt")), marker), 1);

    for (int statement = 1; statement <= statements; ++statement) {
        const QString at = QStringLiteral("fault at statement %1 of %2: ").arg(statement).arg(statements);
        billACola();
        till.clearPrinted();
        MessageBox::clearHistory();
        const int receiptsBefore = receipts();
        const int paymentsBefore = payments();
        const int unpaidBefore = unpaid();
        if (lockUnderBox)
            lockUnderBox->held.clear();
        fault.arm(statement);
        w->processReceipt();
        QCoreApplication::processEvents();
        fault.lift();
        if (outage)
            SqlStatement::scalar(QStringLiteral("SELECT 1"));
        QVERIFY2(unplainBoxes().isEmpty(), qPrintable(at + "in the database's words: " + unplainBoxes()));
        QVERIFY2(heldUnderBox(lockUnderBox.get()).isEmpty(),
                 qPrintable(at + "the file held under: " + heldUnderBox(lockUnderBox.get())));
        const QString said = shownTexts().join(QLatin1Char('|'));
        QVERIFY2(!fault.ranWhole() || (said.isEmpty() && !shows() && receipts() == receiptsBefore + 1),
                 qPrintable(at + "came through whole, yet " + said));
        QVERIFY2(outage || shows() || receipts() == receiptsBefore + 1 || !said.isEmpty(),
                 qPrintable(at + "failed without a word"));

        // F8 again while the panel still shows the payment; the upkeep
        // either way.
        MessageBox::clearHistory();
        if (shows())
            w->processReceipt();
        QCoreApplication::processEvents();
        ClaimRecovery::recover();
        const QString again = QStringLiteral("%1; then: %2").arg(said, shownTexts().join(QLatin1Char('|')));
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(at + again));
        QVERIFY2(!shows(), qPrintable(at + "the panel still shows the payment; " + again));
        QVERIFY2(receipts() == receiptsBefore + 1,
                 qPrintable(at + QStringLiteral("%1 receipts; ").arg(receipts() - receiptsBefore) + again));
        QVERIFY2(
            payments() == paymentsBefore + 1,
            qPrintable(at + QStringLiteral("%1 payments posted; ").arg(payments() - paymentsBefore) + again));
        QVERIFY2(unpaid() == unpaidBefore - 1, qPrintable(at + "the bill is not paid once; " + again));
        QVERIFY2(scalar("SELECT COUNT(*) FROM tillclaims") == QStringLiteral("0"),
                 qPrintable(at + "a claim was left: " + scalar("SELECT Kind FROM tillclaims")));
        const QString printed = till.printed(QStringLiteral("Receipt"));
        QVERIFY2(occurrences(printed, marker) == 1,
                 qPrintable(at + QStringLiteral("receipts on paper: ") + printed));
    }
}

// F8 whose bill is printed and whose posting then meets the database
// failing: the waiter is told the bill is on paper and posted once the
// database answers; the till's next bill posts it first, as printed (its
// number and total), and it is on paper once.
void TestServerLoss::billPrintedBeforePostingFailed()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 2')")));
    const int kTable2 = scalar("SELECT AccountNumber FROM Clients WHERE Name='TABLE 2'").toInt();
    // The same order billed cleanly first: what the failed one must post.
    till.chooseAccount(kTable2, QStringLiteral("TABLE 2"));
    till.enter(QStringLiteral("B1"));
    till.window->processInvoice();
    const QString clean = scalar("SELECT MAX(MyNumber) FROM Invoice");
    const QString amount = scalar("SELECT Amount FROM Journal WHERE MyNumber=?", {clean});
    const int sequence = scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {clean}).toInt();
    QVERIFY(sequence > 0);

    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    till.clearPrinted();
    MessageBox::clearHistory();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("B1"));
    QString bill;
    {
        FaultOncePrinted fault(till, outage.get());
        till.window->processInvoice();
        QVERIFY(fault.fired());
        QVERIFY2(
            shownTexts().join(QLatin1Char('|')).contains(QLatin1String("is printed but could not be posted")),
            qPrintable(OrderTill::shownBoxes()));
        QCOMPARE(till.window->VendListView->topLevelItemCount(), 0); // on paper: off the screen
        // The SQLite file still reads.
        if (!outage) {
            bill = scalar("SELECT MAX(MyNumber) FROM Invoice");
            QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {bill}), QStringLiteral("0"));
        }
    }

    // The next bill at this till, once the database answers.
    QCoreApplication::processEvents();
    MessageBox::clearHistory();
    till.chooseAccount(kTable2, QStringLiteral("TABLE 2"));
    till.enter(QStringLiteral("C1"));
    till.window->processInvoice();
    bill = scalar("SELECT MyNumber FROM Invoice WHERE AccountNumber=?", {OrderTill::TableAccount});
    // The box of the failure promised it: the till says it is posted.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(
        MessageBox::history().first().text,
        QStringLiteral("Invoice # %1, printed before the connection to the database went, is posted now.")
            .arg(bill));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {bill}),
             QStringLiteral("1"));
    QCOMPARE(scalar("SELECT Amount FROM Journal WHERE MyNumber=?", {bill}), amount);
    QCOMPARE(scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {bill}).toInt(), sequence + 1);
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {bill}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Item=?", {bill}), QStringLiteral("0"));
    // On paper once, the chips' bill after it.
    QCOMPARE(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("BURGER")), 1);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("CHIPS")), 1);
}

void TestServerLoss::printedBillPostedWhileWaiting_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("picker");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" waiter prompt"))) << engine.name << false;
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" table picker"))) << engine.name << true;
    }
}

// F8 of a table whose bill is printed and whose posting then meets the
// database failing: the till goes on to the next customer and waits there,
// at the waiter prompt or, in touch mode, at the table picker after it.
// Once the database answers, the upkeep under that wait posts the bill, as
// printed and once, with nobody touching the till.
void TestServerLoss::printedBillPostedWhileWaiting()
{
    QFETCH(QString, engine);
    QFETCH(bool, picker);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 2')")));
    till.nextCustomer.reset(); // this test answers the next customer's dialogs
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::VendPage, utility->currentUser), picker);
    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("B1"));
    const auto posted = [] { return scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"); };

    FaultOncePrinted fault(till, outage.get());
    QString postedWhileWaiting;
    std::unique_ptr<WaiterAnswerer> servesOn;
    QTimer waiting;
    connect(&waiting, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* pad = qobject_cast<NumEntry*>(modal);
        const bool atPrompt = pad && pad->lineEdit1->echoMode() == QLineEdit::Password;
        const bool atPicker = modal && modal->inherits("TableEntry");
        if (!fault.fired() || !(picker ? atPicker : atPrompt)) {
            if (atPrompt) { // the waiter's code before the picker, the database back
                fault.lift();
                pad->lineEdit1->setText(QStringLiteral("4321"));
                pad->pushButton11->click();
            }
            return;
        }
        waiting.stop();
        fault.lift();
        ClaimRecovery::recover(); // the upkeep, under the wait
        postedWhileWaiting = posted();
        servesOn = std::make_unique<WaiterAnswerer>(QStringLiteral("4321"));
    });
    waiting.start(10);
    till.window->processInvoice();
    QVERIFY(fault.fired());
    QVERIFY2(
        shownTexts().join(QLatin1Char('|')).contains(QLatin1String("is printed but could not be posted")),
        qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(postedWhileWaiting, QStringLiteral("1"));
    QCOMPARE(posted(), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("BURGER")), 1);
}

void TestServerLoss::everyActionSaysItPlainly_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("outOfReach");
    for (const char* engine : {"mysql", "pgsql"}) {
        const QString name = QString::fromLatin1(engine);
        QTest::newRow(qPrintable(name + QStringLiteral(" session ended"))) << name << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" out of reach"))) << name << true;
    }
}

// Each action meets the server gone at its first statement, whichever
// statement that is (one the till sends outside SqlStatement too): its
// session ended, as a restart ends it, or the server out of reach. The till
// connects again and goes on, or says in plain words that it cannot, once:
// never the driver's text with the statement.
void TestServerLoss::everyActionSaysItPlainly()
{
    QFETCH(QString, engine);
    QFETCH(bool, outOfReach);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    ServerOutage outage(till.info());
    Sales* w = till.window;
    constexpr int kCash = 1;
    struct Action
    {
        const char* name;
        std::function<void()> ready; // with the server there
        std::function<void()> run;
    };
    const QList<Action> actions = {
        {"F7 of a table", [&] { till.enter(QStringLiteral("B1")); }, [&] { w->orderInvoice(); }},
        {"F8 of a table", [&] { till.enter(QStringLiteral("C1")); }, [&] { w->processInvoice(); }},
        {"F8 of a cash sale",
         [&] {
             till.chooseAccount(kCash, QStringLiteral("CASH"));
             till.enter(QStringLiteral("K1"));
         },
         [&] { w->processInvoice(); }},
    };
    for (const Action& action : actions) {
        QCoreApplication::processEvents();
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        action.ready();
        QCoreApplication::processEvents(); // the items typed: then the key
        MessageBox::clearHistory();
        QVERIFY(outOfReach ? outage.takeDown() : outage.cutSession());
        action.run();
        outage.bringBack();
        const QString at = QLatin1String(action.name) + QStringLiteral(": ") + OrderTill::shownBoxes();
        for (const MessageBox::Record& record : MessageBox::history())
            QVERIFY2(saysServerLost(record.text) || record.text.contains(QLatin1String("connection to the "
                                                                                       "database server")),
                     qPrintable(at));
        // A server that is there again is simply used again.
        QVERIFY2(MessageBox::history().size() == (outOfReach ? 1 : 0), qPrintable(at));
        // Whatever was not done is done now.
        QCoreApplication::processEvents();
        MessageBox::clearHistory();
        if (w->VendListView->topLevelItemCount() > 0)
            action.run();
        QVERIFY2(MessageBox::history().isEmpty(),
                 qPrintable(QLatin1String(action.name) + OrderTill::shownBoxes()));
        QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    }
}

// A statement the till sends on its own (not through SqlStatement, which
// notes a lost server first: the claims' and the presence's) that meets
// the session ended is reported as the plain box, not in the driver's words.
void TestServerLoss::lostStatementOutsideKeeperIsSaidPlainly()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    ServerOutage outage(till.info());
    QVERIFY(outage.cutSession());
    QSqlQuery claim;
    QVERIFY(!claim.exec(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                       "VALUES ('2026-12-12 12:00:00', 'X', 'X', '', '0')")));
    QVERIFY(utility->sqlError(claim));
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(
        saysServerLost(MessageBox::history().first().text) ||
            MessageBox::history().first().text.contains(QLatin1String("connection to the database server")),
        qPrintable(OrderTill::shownBoxes()));
}

void TestServerLoss::clearedCopyFinishedByItsTill_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("order");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const char* order : {"table's edit", "changed bill", "cash sale", "cash sale, docket sent"})
            QTest::newRow(qPrintable(engine.name + QLatin1Char(' ') + QLatin1String(order)))
                << engine.name << QString::fromLatin1(order);
    }
}

// An order taken onto the screen (Edit of table 1's order, Change Invoice
// of its bill, a cash sale waiting after F7) is cleared with Clear All
// while the database fails (the server out of reach; on SQLite a file that
// takes no write): the copy's drop fails and the copy stays. The box says
// what becomes of the order, and the till's own loop finishes it once the
// database answers, under its own token and long before the till ends: the
// table's order back on it, the bill closed again as it was, the cash sale
// dropped, or kept as an open order and named when its docket went out.
void TestServerLoss::clearedCopyFinishedByItsTill()
{
    QFETCH(QString, engine);
    QFETCH(QString, order);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    const QString token = TillPresence::current().token();
    Sales* w = till.window;
    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    DatabaseFault fault(outage.get());
    const bool cash = order.startsWith(QLatin1String("cash sale"));
    const bool sent = order.endsWith(QLatin1String("sent"));
    const bool changedBill = order == QLatin1String("changed bill");
    if (cash && !sent) {
        for (const char* role : {"Kitchen", "Label"})
            settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                                 QStringLiteral("off"));
    }
    const auto cola = [] { return OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"); };

    int invoice = 0;
    if (cash) {
        till.chooseAccount(utility->cashAccount(), QStringLiteral("CASH"));
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("K1"));
        w->orderInvoice(); // F7: the sale waits on the screen
        invoice = scalar("SELECT Item FROM tilledits WHERE Line=0").toInt();
    } else {
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("K1"));
        if (changedBill)
            w->processInvoice();
        else
            w->orderInvoice();
        invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        if (changedBill) {
            ModalAnswerer typing;
            typing.inputs = QStringList{QString::number(invoice)};
            utility->currentUser = QStringLiteral("Admin");
            w->editBill();
            utility->currentUser = QStringLiteral("ANN");
            w->TabWidget2->setCurrentWidget(w->tab); // F9
        } else {
            w->editInvoice();
        }
    }
    QVERIFY(invoice > 0);
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("0"));
    QCOMPARE(cola(), 10.0); // taken apart: its stock given back

    fault.strike();
    MessageBox::clearHistory();
    w->clear(); // Clear All, answered Yes
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    const QString told = shownTexts().join(QLatin1String(" | "));
    const char* becomes = changedBill ? "closed again as it was"
                          : !cash     ? "goes back on its table"
                          : sent      ? "kept as an open order"
                                      : "it is dropped";
    const char* why = outage ? "database server cannot be reached" : "database cannot store anything";
    QVERIFY2(told.contains(QLatin1String(why)) && told.contains(QLatin1String(becomes)) &&
                 told.contains(QLatin1String("This till does it by itself")),
             qPrintable(told));
    fault.lift();
    const QSqlDatabase looking = till.openSecondConnection(QStringLiteral("lookingTill"));
    QVERIFY(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tilledits"), {}, looking.connectionName())
            .toInt() > 0);

    // The till's own loop, at its next action or upkeep.
    MessageBox::clearHistory();
    QVERIFY(ClaimRecovery::finishOwn());
    QCOMPARE(TillPresence::current().token(), token);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
    if (cash && !sent) {
        QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
        QCOMPARE(cola(), 10.0);
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
        return;
    }
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
             QStringLiteral("2"));
    QCOMPARE(cola(), 9.0);
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}),
             QLatin1String(changedBill ? "C" : "P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
             QLatin1String(changedBill ? "1" : "0"));
    if (sent) {
        QCOMPARE(MessageBox::history().size(), 1);
        const QString named = MessageBox::history().first().text;
        QVERIFY2(named.contains(QStringLiteral("Cash sale # %1 ").arg(invoice)) &&
                     named.contains(QLatin1String("Change Invoice")),
                 qPrintable(named));
        QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    } else {
        QCOMPARE(scalar("SELECT AccountNumber FROM Invoice WHERE MyNumber=?", {invoice}),
                 QString::number(OrderTill::TableAccount));
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    }
}

void TestServerLoss::nothingDoneAfterNotDone_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("action");
    for (const char* engine : {"mysql", "pgsql"}) {
        for (const char* action : {"F7 of a table", "F8 of a table", "F8 of a cash sale", "Change Invoice"})
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(action))))
                << QString::fromLatin1(engine) << QString::fromLatin1(action);
    }
}

// The server stops at each statement of a press, from its first look on,
// and is back before the box is answered (from a timer, the box really
// shown): a box that says "This was not done" is never followed by the
// thing done, neither in the database (the order saved, the bill posted
// or taken back) nor on paper (a docket, a bill). The next press does it.
void TestServerLoss::nothingDoneAfterNotDone()
{
    QFETCH(QString, engine);
    QFETCH(QString, action);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    constexpr int kCash = 1;
    const bool change = action == QLatin1String("Change Invoice");
    int bill = 0;
    if (change) {
        till.enter(QStringLiteral("B1"));
        w->processInvoice();
        bill = scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Journal WHERE Description='I'")).toInt();
        QVERIFY(bill > 0);
        utility->currentUser = QStringLiteral("Admin");
        // Its first statement would be the log's row, a write: its box
        // could never say "not done".
        utility->logActions = false;
    }
    ServerOutage outage(till.info());
    FaultAtStatement fault(&outage);
    // Back while the box stands; the box answered as a cashier does.
    MessageBox::setAutoAnswer(false);
    MessageBox::setShownHook([&](const MessageBox::Record& box) {
        if (saysServerLost(box.text))
            fault.lift();
    });
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answerWithDefault(box);
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->setTextValue(QString::number(bill));
            input->accept();
        }
    });
    answer.start(10);
    const auto restore = qScopeGuard([] {
        MessageBox::setShownHook({});
        MessageBox::setAutoAnswer(true);
    });
    // What a press does, as the database and the paper show it.
    const auto done = [&] {
        ConnectionKeeper::ensureOpen(QSqlDatabase::database()); // a connection the press lost
        return QStringList{scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")),
                           scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")),
                           scalar(QStringLiteral("SELECT COUNT(*) FROM tilledits")),
                           till.printed(QStringLiteral("Kitchen")),
                           till.printed(QStringLiteral("Label")),
                           till.printed(QStringLiteral("Invoice"))};
    };
    // Counts, and the paper's length.
    const auto summary = [](const QStringList& state) {
        QStringList figures = state.mid(0, 3);
        for (const QString& paper : state.mid(3))
            figures << QString::number(paper.size());
        return figures.join(QLatin1Char('/'));
    };
    const auto ready = [&] {
        if (change) {
            if (w->VendListView->topLevelItemCount() > 0)
                w->F5clearAll(); // the bill closed again as it was
            return;
        }
        if (w->VendListView->topLevelItemCount() > 0)
            return; // not done: the lines wait for the next press
        if (action == QLatin1String("F8 of a cash sale")) {
            till.chooseAccount(kCash, QStringLiteral("CASH"));
            till.enter(QStringLiteral("K1"));
        } else {
            till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
            till.enter(QStringLiteral("B1"));
        }
    };
    const auto press = [&] {
        if (change)
            w->editBill();
        else if (action == QLatin1String("F7 of a table"))
            w->orderInvoice();
        else
            w->processInvoice();
    };
    int saidNotDone = 0;
    for (int statement = 1; statement < 200; ++statement) {
        ready();
        QCoreApplication::processEvents();                 // the items typed: then the key
        QTRY_VERIFY(!ConnectionKeeper::wroteThisAction()); // the last press is over
        QVERIFY(!change || w->VendListView->topLevelItemCount() == 0);
        const QStringList before = done();
        MessageBox::clearHistory();
        fault.arm(statement);
        press();
        fault.lift();
        QCoreApplication::processEvents(); // the action is over
        if (!fault.fired())
            break; // the press came through before the statement
        const QList<MessageBox::Record> told = MessageBox::history();
        const bool notDone = std::any_of(told.cbegin(), told.cend(),
                                         [](const MessageBox::Record& box) { return saysNotDone(box.text); });
        // A box of F8 that says its bill was not printed is followed by no
        // bill on paper either.
        const bool billNotPrinted =
            std::any_of(told.cbegin(), told.cend(), [](const MessageBox::Record& box) {
                return box.text.contains(QLatin1String("Its bill was not printed"));
            });
        if (!notDone && billNotPrinted) {
            const QStringList after = done();
            QVERIFY2(
                after.at(5) == before.at(5),
                qPrintable(QStringLiteral("%1 printed its bill after \"not printed\", the server gone at "
                                          "statement %2: %3")
                               .arg(action)
                               .arg(statement)
                               .arg(OrderTill::shownBoxes())));
            continue;
        }
        if (!notDone) {
            if (!told.isEmpty())
                break; // something was sent: the box says what became of it
            continue;
        }
        ++saidNotDone;
        const QStringList after = done();
        QVERIFY2(after == before,
                 qPrintable(QStringLiteral("%1 done after \"not done\", the server gone at statement %2: %3 "
                                           "(rows, ledger, copies and paper %4 -> %5)")
                                .arg(action)
                                .arg(statement)
                                .arg(OrderTill::shownBoxes(), summary(before), summary(after))));
    }
    QVERIFY(saidNotDone > 0);
    // Pressed again with the server there, it is done.
    ready();
    QCoreApplication::processEvents();
    const QStringList before = done();
    press();
    QCoreApplication::processEvents();
    QVERIFY(done() != before);
}

QTEST_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
