// A till whose database server went away, through the real window on the
// server engines: its session ended by the server (as a restart or a cut
// network ends it), and the server out of reach for a while. The till
// connects again by itself and is a running till again; while it cannot,
// each action says so once, in plain words, and nothing is taken for "not
// found".

#include "OrderTill.h"
#include "OrdersFixture.h"
#include "ServerOutage.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"

#include <QTimer>

#include <functional>

class TestServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }

    void connectsAgainAfterSessionEnded_data();
    void connectsAgainAfterSessionEnded();
    void saysServerCannotBeReached_data() { TestEnvironment::addEngineRows("engine"); }
    void saysServerCannotBeReached();
    void waiterKeypadLeftWhenServerLost_data() { TestEnvironment::addEngineRows("engine"); }
    void waiterKeypadLeftWhenServerLost();
    void clientSearchReportsLostServer_data() { TestEnvironment::addEngineRows("engine"); }
    void clientSearchReportsLostServer();
    void cashSaleWholeOrAbsent();
    void billPrintedBeforePostingFailed_data() { TestEnvironment::addEngineRows("engine"); }
    void billPrintedBeforePostingFailed();
    void everyActionSaysItPlainly_data();
    void everyActionSaysItPlainly();
    void lostStatementOutsideKeeperIsSaidPlainly_data() { TestEnvironment::addEngineRows("engine"); }
    void lostStatementOutsideKeeperIsSaidPlainly();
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

// Each box as "caption: text", for a failure's message.
QString shownBoxes()
{
    QStringList boxes;
    for (const MessageBox::Record& record : MessageBox::history())
        boxes << record.caption + QStringLiteral(": ") + record.text.left(60);
    return boxes.join(QLatin1String(" | "));
}

bool saysServerLost(const QString& text)
{
    return text.contains(QLatin1String("database server cannot be reached"));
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

// A full disk from the n-th statement the till sends (StatementHook) on:
// the SQLite file refuses every write until the fault is lifted.
class FaultAtStatement
{
public:
    FaultAtStatement() { s_current = this; }
    ~FaultAtStatement()
    {
        StatementHook::set(nullptr);
        lift();
        s_current = nullptr;
    }

    void arm(int statement)
    {
        m_countdown = statement;
        m_fired = false;
        StatementHook::set(&FaultAtStatement::counted);
    }
    bool fired() const { return m_fired; }
    void lift()
    {
        StatementHook::set(nullptr);
        if (m_fired)
            QSqlQuery().exec(QStringLiteral("PRAGMA query_only=0"));
    }

private:
    static void counted()
    {
        FaultAtStatement* self = s_current;
        if (!self || self->m_fired || --self->m_countdown > 0)
            return;
        self->m_fired = true;
        StatementHook::set(nullptr); // the statements below are the test's own
        QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA query_only=1")));
    }

    static inline FaultAtStatement* s_current = nullptr;
    int m_countdown = 0;
    bool m_fired = false;
};

// The database fails from the first statement the till sends once a bill
// is on paper: the SQLite file refuses every write, a server is out of
// reach, until the fault is lifted.
class FaultOncePrinted
{
public:
    FaultOncePrinted(OrderTill& till, ServerOutage* outage) : m_till(till), m_outage(outage)
    {
        s_current = this;
        StatementHook::set(&FaultOncePrinted::looked);
    }
    ~FaultOncePrinted()
    {
        lift();
        s_current = nullptr;
    }

    bool fired() const { return m_fired; }
    void lift()
    {
        StatementHook::set(nullptr);
        if (!m_fired || m_lifted)
            return;
        m_lifted = true;
        if (m_outage)
            m_outage->bringBack();
        else
            QSqlQuery().exec(QStringLiteral("PRAGMA query_only=0"));
    }

private:
    static void looked()
    {
        FaultOncePrinted* self = s_current;
        if (!self || self->m_fired || self->m_till.printed(QStringLiteral("Invoice")).isEmpty())
            return;
        self->m_fired = true;
        StatementHook::set(nullptr); // the statements below are the test's own
        if (self->m_outage)
            QVERIFY(self->m_outage->takeDown());
        else
            QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA query_only=1")));
    }

    static inline FaultOncePrinted* s_current = nullptr;
    OrderTill& m_till;
    ServerOutage* m_outage;
    bool m_fired = false;
    bool m_lifted = false;
};

// F8's statements up to the bill's own: the sale saved, its docket sent and
// the sale taken back apart for the bill.
constexpr int kSavingStatements = 24;

int occurrences(const QString& text, const QString& word)
{
    return static_cast<int>(text.count(word));
}

} // namespace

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
    QVERIFY(outage.takeDown());

    // Each action meets the server gone once, and says so once.
    till.enter(QStringLiteral("C1"));
    QVERIFY2(MessageBox::history().size() == 1, qPrintable(shownBoxes()));
    QVERIFY2(saysServerLost(MessageBox::history().first().text), qPrintable(shownTexts().first()));
    QCoreApplication::processEvents(); // the action is over
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().size() == 2, qPrintable(shownBoxes()));
    QVERIFY2(saysServerLost(MessageBox::history().last().text), qPrintable(shownTexts().last()));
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
    QVERIFY2(texts.size() == 1, qPrintable(shownBoxes()));
    QVERIFY2(saysServerLost(texts.first()), qPrintable(texts.first()));
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QLatin1String("Could not find")));
}

// F8 on a cash sale on SQLite meets a full disk at each of the statements
// that save the sale, send its docket and take it back apart. What it leaves
// is whole or absent: the sale billed and posted, or the till says it failed
// and keeps the sale on its screen; F8 again, once there is room, bills it
// once, and no sale stays open.
void TestServerLoss::cashSaleWholeOrAbsent()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    FaultAtStatement fault;
    constexpr int kCash = 1;

    for (int statement = 1; statement <= kSavingStatements; ++statement) {
        const QString at = QStringLiteral("fault at statement %1: ").arg(statement);
        QCoreApplication::processEvents(); // the last action is over
        till.clearPrinted();
        MessageBox::clearHistory();
        const int posted = scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'").toInt();
        till.chooseAccount(kCash, QStringLiteral("CASH"));
        till.enter(QStringLiteral("B1"));
        fault.arm(statement);
        w->processInvoice();
        fault.lift();
        QVERIFY2(fault.fired(), "F8 ran fewer statements than expected");
        const bool kept = w->VendListView->topLevelItemCount() > 0;
        const bool billed =
            scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'").toInt() == posted + 1;
        QVERIFY2(kept != billed, qPrintable(at + QStringLiteral("kept on the screen %1, posted %2; said: %3")
                                                     .arg(kept)
                                                     .arg(billed)
                                                     .arg(shownTexts().join(QLatin1Char('|')))));
        QVERIFY2(billed || !MessageBox::history().isEmpty(), qPrintable(at + "failed without a word"));
        if (kept) {
            QCoreApplication::processEvents();
            MessageBox::clearHistory();
            w->processInvoice();
            QVERIFY2(MessageBox::history().isEmpty(),
                     qPrintable(at + QStringLiteral("again: ") + shownTexts().join(QLatin1Char('|'))));
        }
        QCOMPARE(w->VendListView->topLevelItemCount(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'").toInt(), posted + 1);
        QVERIFY2(scalar("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=? AND Status<>'C'", {kCash}) ==
                     QStringLiteral("0"),
                 qPrintable(at + "a cash sale stayed open"));
        QVERIFY2(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("BURGER")) == 1,
                 qPrintable(at + QStringLiteral("bills: ") + till.printed(QStringLiteral("Invoice"))));
        // A docket is never lost; one printed whose lines could not be
        // marked sent afterwards goes to the kitchen again.
        QVERIFY2(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")) >= 1,
                 qPrintable(at + QStringLiteral("dockets: ") + till.printed(QStringLiteral("Kitchen"))));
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
            qPrintable(shownBoxes()));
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
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(shownBoxes()));
    bill = scalar("SELECT MyNumber FROM Invoice WHERE AccountNumber=?", {OrderTill::TableAccount});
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
        MessageBox::clearHistory();
        QVERIFY(outOfReach ? outage.takeDown() : outage.cutSession());
        action.run();
        outage.bringBack();
        const QString at = QLatin1String(action.name) + QStringLiteral(": ") + shownBoxes();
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
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(QLatin1String(action.name) + shownBoxes()));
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
        qPrintable(shownBoxes()));
}

QTEST_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
