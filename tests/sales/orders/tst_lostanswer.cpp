// A write that reaches the server and commits, and whose answer is lost
// with the connection (the session cut right after it), at each write of
// F7 (a table's order), F8 (a table's bill and a cash sale) and a payment,
// on the server engines; for the order, the bill and the cash sale also
// with the server out of reach from that write until the action ends; and
// a server killed right after it answered a write, so that the action's
// next statement finds it gone. The till never sends such a write again:
// the action says plainly that the server could not be reached, never that
// it was not done (it may have been), and the waiter tries it again whole,
// also after another till has meanwhile found this one stopped and removed
// its presence (the till then runs under a new token). Whatever that
// leaves, nothing is there twice (no line, ledger row, receipt, stock
// movement, bill or docket on paper) and nothing is missing. A cash sale
// whose save stood that way is billed before its screen is cleared.

#include "OrderTill.h"
#include "OrdersFixture.h"
#include "ServerOutage.h"
#include "StatementCountdown.h"
#include "TestDatabase.h"
#include "core/db/CommitMark.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/PrintedBill.h"
#include "sales/orders/UnsureBills.h"
#include "sales/orders/UnsureDockets.h"

#include <QThread>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

class TestLostAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }

    void writeAnswerLost_data();
    void writeAnswerLost();
    void orderSentWithoutItsTable_data();
    void orderSentWithoutItsTable();
    void postedOnce_data() { TestEnvironment::addEngineRows("engine"); }
    void postedOnce();
    void takenApartUnprinted_data() { TestEnvironment::addEngineRows("engine"); }
    void takenApartUnprinted();
    void cashSaleSettledBeforeClear_data();
    void cashSaleSettledBeforeClear();
    void cashSaleKeptWhileDatabaseSilent_data() { TestEnvironment::addServerRows("engine"); }
    void cashSaleKeptWhileDatabaseSilent();
    void paymentStoodFinishedAtAnotherTable_data();
    void paymentStoodFinishedAtAnotherTable();
    void cashSaleBilledByTakingTill_data() { TestEnvironment::addServerRows("engine"); }
    void cashSaleBilledByTakingTill();
    void markGoneWhileUnsure_data();
    void markGoneWhileUnsure();
    void saysWhatBecameOfIt_data();
    void saysWhatBecameOfIt();
};

namespace {

constexpr int kCash = 1;

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

int count(const QString& sql, const QVariantList& values = {})
{
    return scalar(sql, values).toInt();
}

int occurrences(const QString& text, const QString& word)
{
    return static_cast<int>(text.count(word));
}

// A box of the till's loop, or of the next press, that says what became of
// a press whose answer was lost.
bool toldOutcome(const QString& text)
{
    for (const char* outcome : {"was saved before the connection", "was not saved", "is posted now",
                                "was taken before the connection", "was not taken"}) {
        if (text.contains(QLatin1String(outcome)))
            return true;
    }
    return false;
}

// Boxes a lost connection may bring: the plain words for a server lost or
// out of reach, and a bill on paper whose posting waits for the database.
// Tried again after an action that went on to its end, the till may find
// nothing left to do (`again`): what is there is checked apart.
bool allPlain(bool again = false)
{
    for (const MessageBox::Record& record : MessageBox::history()) {
        if (!record.text.contains(QLatin1String("database server cannot be reached")) &&
            !record.text.contains(QLatin1String("connection to the database server was lost")) &&
            !record.text.contains(QLatin1String("is printed but could not be posted")) &&
            !toldOutcome(record.text) &&
            !(again && record.text == QLatin1String("There are no Items to process")))
            return false;
    }
    return true;
}

// Whether a box tells the waiter that the action was not done.
bool saysNotDone()
{
    for (const MessageBox::Record& record : MessageBox::history()) {
        if (record.text.contains(QLatin1String("was not done")))
            return true;
    }
    return false;
}

// Counts the writes that commit as the server answers them (StatementHook):
// each statement that writes outside a transaction, and each commit. At the
// n-th, cuts the till's session and has the answer lost; with `staysAway`
// the server is then out of reach until bringBack(); or (`killed`) takes
// the server away once it has answered. A run that ends before it came
// through whole (StatementCountdown). Unarmed, it only counts. On SQLite,
// which has no server, the answer is only taken away: the till takes the
// committed write as failed.
class LoseAnswer
{
public:
    explicit LoseAnswer(ServerOutage& outage, bool killed = false) : m_outage(outage), m_killed(killed)
    {
        s_current = this;
        StatementHook::setAfter(&LoseAnswer::answered);
    }
    ~LoseAnswer()
    {
        StatementHook::setAfter(nullptr);
        s_current = nullptr;
    }

    void arm(int write, bool staysAway = false)
    {
        m_countdown.arm(write);
        m_reached = nullptr;
        m_fired = false;
        m_staysAway = staysAway;
    }
    void bringBack() { m_outage.bringBack(); }
    // At the first write after which `reached` holds.
    void armWhen(std::function<bool()> reached, bool staysAway = false)
    {
        arm(0, staysAway);
        m_reached = std::move(reached);
    }
    void disarm()
    {
        m_countdown.disarm();
        m_reached = nullptr;
    }
    bool fired() const { return m_fired; }
    bool ranWhole() const { return m_countdown.ranWhole(); }
    int counted() const { return m_countdown.seen(); }

private:
    static bool answered(bool writes)
    {
        // Inside a transaction nothing is committed before its end: an
        // answer lost there loses the whole transaction, as a statement
        // that fails does.
        LoseAnswer* self = s_current;
        if (!self || !writes || ConnectionKeeper::inTransaction(QSqlDatabase::database()))
            return false;
        const bool atCount = self->m_countdown.tick();
        if (self->m_fired || !(self->m_reached ? self->m_reached() : atCount))
            return false;
        self->m_fired = true;
        if (SqlDialect::fromDatabase().isSqlite())
            return true; // no server: the answer is only taken away
        if (self->m_killed) {
            self->m_outage.takeDown(); // the answer came; the next statement finds no server
            return false;
        }
        return self->m_staysAway ? self->m_outage.takeDown() : self->m_outage.cutSession();
    }

    static inline LoseAnswer* s_current = nullptr;
    ServerOutage& m_outage;
    bool m_killed;
    StatementCountdown m_countdown;
    bool m_fired = false;
    bool m_staysAway = false;
    std::function<bool()> m_reached;
};

// The lines this till left handed toward the printer: their go-ahead
// committed and neither their print nor their give-back followed.
QStringList linesLeftSending()
{
    QStringList lines;
    QSqlQuery rows;
    rows.prepare(QStringLiteral("SELECT Line FROM tillclaims WHERE Kind=? AND Till=?"));
    rows.addBindValue(QString::fromLatin1(TillClaims::sendingDocket));
    rows.addBindValue(TillPresence::current().token());
    rows.exec();
    while (rows.next())
        lines << rows.value(0).toString();
    return lines;
}

// What one action leaves, read before it and checked after it and its
// retries.
struct Tally
{
    int burgers = 0;
    int colas = 0;
    double colaStock = 0.0;
    int bills = 0;         // 'I' ledger rows
    int receipts = 0;      // Receipt rows
    int payments = 0;      // 'R' ledger rows
    int claims = 0;        // tillclaims rows
    int open = 0;          // invoices not closed
    int unpaid = 0;        // bills no receipt settles
    int burgersMarked = 0; // lines marked as sent to their docket
    int colasMarked = 0;

    static Tally now()
    {
        // The till opens its connection anew at its next statement; the
        // test reads on it now.
        ConnectionKeeper::ensureOpen(QSqlDatabase::database());
        Tally tally;
        tally.burgers = count("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'");
        tally.colas = count("SELECT COUNT(*) FROM InvoiceItem WHERE Code='K1'");
        tally.colaStock = OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'");
        tally.bills = count("SELECT COUNT(*) FROM Journal WHERE Description='I'");
        tally.receipts = count("SELECT COUNT(*) FROM Receipt");
        tally.payments = count("SELECT COUNT(*) FROM Journal WHERE Description='R'");
        tally.claims = count("SELECT COUNT(*) FROM tillclaims");
        tally.open = count("SELECT COUNT(*) FROM Invoice WHERE Status<>'C'");
        tally.unpaid = count("SELECT COUNT(*) FROM Journal WHERE Description='I' AND CrossRef=0");
        tally.burgersMarked = count("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1' AND Printed=1");
        tally.colasMarked = count("SELECT COUNT(*) FROM InvoiceItem WHERE Code='K1' AND Printed=1");
        return tally;
    }
};

enum class Action
{
    TableOrder, // F7 of a burger and a cola for table 1
    TableBill,  // F8 of a burger for table 1
    CashSale,   // F8 of a burger and a cola as a cash sale
    Payment     // the cash payment of table 1's bill
};

} // namespace

void TestLostAnswer::writeAnswerLost_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("staysAway");
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<bool>("killed");
    const QList<QPair<const char*, Action>> actions = {{"table order", Action::TableOrder},
                                                       {"table bill", Action::TableBill},
                                                       {"cash sale", Action::CashSale},
                                                       {"payment", Action::Payment}};
    for (const char* engine : {"mysql", "pgsql"}) {
        for (bool takenOver : {false, true}) {
            for (const auto& [name, action] : actions) {
                const QString row = QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(name));
                if (takenOver) {
                    QTest::newRow(qPrintable(row + QStringLiteral(", then taken over")))
                        << QString::fromLatin1(engine) << int(action) << false << true << false;
                    continue;
                }
                QTest::newRow(qPrintable(row))
                    << QString::fromLatin1(engine) << int(action) << false << false << false;
                if (action != Action::Payment)
                    QTest::newRow(qPrintable(row + QStringLiteral(", then out of reach")))
                        << QString::fromLatin1(engine) << int(action) << true << false << false;
            }
        }
        // The server killed while F7 or a cash sale's F8 runs.
        for (const auto& [name, action] : {actions.at(0), actions.at(2)})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2, server killed").arg(QLatin1String(engine), QLatin1String(name))))
                << QString::fromLatin1(engine) << int(action) << false << false << true;
    }
}

void TestLostAnswer::writeAnswerLost()
{
    QFETCH(QString, engine);
    QFETCH(int, action);
    QFETCH(bool, staysAway);
    QFETCH(bool, takenOver);
    QFETCH(bool, killed);
    const Action what = Action(action);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    // The till that finds this one stopped, on a connection of its own.
    const QSqlDatabase other = till.openSecondConnection(QStringLiteral("takingTill"));
    till.printReceiptsToFile();
    ServerOutage outage(till.info());
    LoseAnswer fault(outage, killed);

    // The action from its start, as the waiter takes it (again).
    const auto choose = [&] {
        if (what == Action::CashSale)
            till.chooseAccount(kCash, QStringLiteral("CASH"));
        else
            till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    };
    const auto ring = [&] {
        choose();
        till.enter(QStringLiteral("B1"));
        if (what != Action::TableBill)
            till.enter(QStringLiteral("K1"));
    };
    const auto prepare = [&] {
        if (what == Action::Payment) { // a bill to pay
            ring();
            w->processInvoice();
            QCoreApplication::processEvents();
            MessageBox::clearHistory();
            choose();
            w->refreshReceipt(OrderTill::TableAccount);
            w->CashAmountEdit->setText(w->OutBalEdit->text());
        } else {
            ring();
        }
    };
    // Once more, whole: the waiter presses the same key again.
    const auto act = [&](bool again) {
        switch (what) {
        case Action::TableOrder:
            if (again)
                choose();
            w->orderInvoice();
            break;
        case Action::TableBill:
        case Action::CashSale:
            if (again)
                choose();
            w->processInvoice();
            break;
        case Action::Payment:
            if (again)
                choose();
            w->processReceipt();
            break;
        }
        QCoreApplication::processEvents(); // the action is over
    };

    // A clean run: how many writes the action sends.
    prepare();
    till.clearPrinted();
    fault.arm(0);
    act(false);
    const int writes = fault.counted();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QVERIFY(writes > 0);

    int leftSending = 0;  // runs whose docket's go-ahead stood unanswered and whose give-back failed
    int leftRecorded = 0; // the same of the bill: recorded as on paper, never printed
    for (int write = 1; write <= writes; ++write) {
        const QString at = (killed ? QStringLiteral("server killed after write %1 of %2: ")
                                   : QStringLiteral("answer to write %1 of %2 lost: "))
                               .arg(write)
                               .arg(writes);
        till.clearPrinted();
        MessageBox::clearHistory();
        prepare();
        const Tally before = Tally::now();
        fault.arm(write, staysAway);
        act(false);
        fault.disarm();
        fault.bringBack();
        QVERIFY2(!fault.ranWhole() || MessageBox::history().isEmpty(),
                 qPrintable(at + "came through whole, yet said: " + OrderTill::shownBoxes()));
        QVERIFY2(allPlain(), qPrintable(at + OrderTill::shownBoxes()));
        QVERIFY2(!saysNotDone(), qPrintable(at + OrderTill::shownBoxes()));
        ConnectionKeeper::ensureOpen(QSqlDatabase::database());
        // A bill whose go-ahead stood unanswered, not printed: the till
        // knows, and bills it anew once the database answers, rather than
        // posting it as on paper.
        if (till.printed(QStringLiteral("Invoice")).isEmpty() &&
            count("SELECT COUNT(*) FROM tillclaims WHERE Kind='printed'") > 0)
            ++leftRecorded;
        // Lines handed toward the printer and never printed (their
        // go-ahead's answer lost, the server gone since): once the
        // database answers, the upkeep gives them back, unmarked, and
        // sends them at once on a docket of their own, the order being
        // this till's to send. (A server killed after it answered may have
        // let the paper out.) What is marked as sent is on paper: the
        // counts below check it.
        if (const QStringList left = staysAway ? linesLeftSending() : QStringList(); !left.isEmpty()) {
            ++leftSending;
            ClaimRecovery::recover();
            QVERIFY2(linesLeftSending().isEmpty(),
                     qPrintable(at + "still handed toward the printer: " + left.join(QLatin1Char(','))));
        }
        if (takenOver) {
            // Cut off past the limit, as a till whose network went: the
            // other till counts it stopped and removes its presence.
            const QString token = TillPresence::current().token();
            QVERIFY(TillFixture::ageBeat(token, other));
            QVERIFY2(TillPresence::isStopped(token, other), qPrintable(at + "not found stopped"));
            QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tillpresence WHERE Token=?"),
                                          {token}, other.connectionName())
                         .toInt(),
                     0);
        }
        // What is there twice, and what is missing.
        QStringList doubled;
        QStringList missing;
        const auto expect = [&](int found, int wanted, const QString& what) {
            if (found > wanted)
                doubled << QStringLiteral("%1 %2 (not %3)").arg(what).arg(found).arg(wanted);
            else if (found < wanted)
                missing << QStringLiteral("%1 %2 (not %3)").arg(what).arg(found).arg(wanted);
        };
        // Told, the waiter tries again until the till says nothing; a
        // payment only while the panel still shows it.
        const auto unfinished = [&] {
            bool toldNothingLeft = true;
            for (const MessageBox::Record& record : MessageBox::history())
                toldNothingLeft =
                    toldNothingLeft && (record.text == QLatin1String("There are no Items to process") ||
                                        toldOutcome(record.text));
            return !toldNothingLeft &&
                   (what != Action::Payment || utility->toDouble(w->CashAmountEdit->text()) > 0.0);
        };
        for (int retry = 0; retry < 2 && unfinished(); ++retry) {
            MessageBox::clearHistory();
            act(true);
            if (!allPlain(true))
                missing << QStringLiteral("again: ") + OrderTill::shownBoxes();
        }
        if (unfinished())
            missing << QStringLiteral("still said: ") + OrderTill::shownBoxes();
        // What the till left under its former token is a stopped till's:
        // its upkeep, or any other till's, finishes it.
        if (takenOver) {
            MessageBox::clearHistory();
            ClaimRecovery::recover();
            for (const MessageBox::Record& record : MessageBox::history()) {
                if (!toldOutcome(record.text))
                    missing << QStringLiteral("upkeep: ") + OrderTill::shownBoxes();
            }
        }

        const Tally after = Tally::now();
        const bool order = what != Action::Payment;
        const bool cola = what == Action::TableOrder || what == Action::CashSale;
        const bool billed = what == Action::TableBill || what == Action::CashSale;
        const bool pays = what == Action::Payment;
        expect(after.burgers - before.burgers, order ? 1 : 0, QStringLiteral("burger lines"));
        expect(after.colas - before.colas, cola ? 1 : 0, QStringLiteral("cola lines"));
        expect(qRound(before.colaStock - after.colaStock), cola ? 1 : 0,
               QStringLiteral("colas off the stock"));
        expect(after.bills - before.bills, billed ? 1 : 0, QStringLiteral("bills posted"));
        expect(after.receipts - before.receipts, pays ? 1 : 0, QStringLiteral("receipts"));
        expect(after.payments - before.payments, pays ? 1 : 0, QStringLiteral("payments posted"));
        expect(w->VendListView->topLevelItemCount(), 0, QStringLiteral("lines on the screen"));
        if (billed) {
            const double amount = what == Action::CashSale ? 57.0 : 45.0;
            const double posted =
                OrderTill::number("SELECT Amount FROM Journal WHERE Description='I' AND MyNumber="
                                  "(SELECT MAX(MyNumber) FROM Journal WHERE Description='I')");
            expect(qRound(posted * 100), qRound(amount * 100), QStringLiteral("cents posted"));
            expect(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("BURGER")), 1,
                   QStringLiteral("burgers on the bill"));
        }
        if (order) {
            expect(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")), 1,
                   QStringLiteral("burgers to the kitchen"));
            expect(occurrences(till.printed(QStringLiteral("Label")), QStringLiteral("COLA")), cola ? 1 : 0,
                   QStringLiteral("colas to the bar"));
            // What went out on paper is what the lines say was sent.
            expect(after.burgersMarked - before.burgersMarked,
                   occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")),
                   QStringLiteral("burgers marked sent"));
            expect(after.colasMarked - before.colasMarked,
                   occurrences(till.printed(QStringLiteral("Label")), QStringLiteral("COLA")),
                   QStringLiteral("colas marked sent"));
        }
        // Nothing of the action stays claimed or open.
        expect(0, after.claims - before.claims, QStringLiteral("claims ended"));
        if (billed) // a table's order stays open for its next round
            expect(0, after.open - before.open, QStringLiteral("invoices left open"));
        if (pays)
            expect(before.unpaid - after.unpaid, 1, QStringLiteral("bills paid"));
        QVERIFY2(doubled.isEmpty(),
                 qPrintable(at + QStringLiteral("twice: ") + doubled.join(QLatin1String(", "))));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(at + QStringLiteral("missing: ") + missing.join(QLatin1String(", "))));
    }
    // The server gone from a go-ahead on: the cases above were met.
    if (staysAway)
        QVERIFY(leftSending > 0);
    if (staysAway && (what == Action::TableBill || what == Action::CashSale))
        QVERIFY(leftRecorded > 0);
}

void TestLostAnswer::orderSentWithoutItsTable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("staysAway");
    for (const char* engine : {"mysql", "pgsql"}) {
        QTest::newRow(engine) << QString::fromLatin1(engine) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, then out of reach").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << true;
    }
}

// F7 of a burger and a cola for table 1 whose save commits and whose answer
// is lost: the box says that the kitchen gets the order once the server is
// back, and so it does, by the till's upkeep, with nobody touching the table
// again; the lines leave the screen. The table's next F7 sends only its own
// new line.
void TestLostAnswer::orderSentWithoutItsTable()
{
    QFETCH(QString, engine);
    QFETCH(bool, staysAway);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    ServerOutage outage(till.info());
    LoseAnswer fault(outage);
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    till.clearPrinted();
    fault.armWhen(
        [] {
            QSqlQuery burgers;
            return burgers.exec(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'")) &&
                   burgers.next() && burgers.value(0).toInt() > 0;
        },
        staysAway);
    till.window->orderInvoice();
    QCoreApplication::processEvents(); // the action is over
    fault.disarm();
    fault.bringBack();
    QVERIFY(fault.fired());
    QVERIFY2(allPlain() && !saysNotDone(), qPrintable(OrderTill::shownBoxes()));
    bool toldKitchen = false;
    for (const MessageBox::Record& record : MessageBox::history())
        toldKitchen =
            toldKitchen || record.text.contains(QLatin1String("reaches the kitchen and bar once the "
                                                              "database answers again"));
    QVERIFY2(toldKitchen, qPrintable(MessageBox::history().value(0).text));
    QVERIFY(!till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));

    MessageBox::clearHistory();
    // The upkeep, while the till waits at the waiter prompt, with no waiter
    // and no table: its dockets name the order's waiter, and it says the
    // order was saved.
    utility->setAccount(-1);
    utility->setWaiter(QString());
    ClaimRecovery::recover();
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().first().text.contains(QLatin1String("was saved before the connection")),
             qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")), 1);
    QVERIFY2(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("Waiter: ANN ")),
             qPrintable(till.printed(QStringLiteral("Kitchen"))));
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("Waiter: ANN ")));
    utility->setWaiter(QStringLiteral("ANN"));
    QCOMPARE(occurrences(till.printed(QStringLiteral("Label")), QStringLiteral("COLA")), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM tillclaims"), 0);

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"));
    till.window->orderInvoice();
    QCOMPARE(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")), 1);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("CHIPS")), 1);
}

// A bill's posting repeated (its claim and record written again, as by a
// till that could not tell whether its posting stood) finds the invoice's
// ledger row and writes no second one; the claim ends all the same.
void TestLostAnswer::postedOnce()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    constexpr int kInvoice = 100;
    QVERIFY(OrdersFixture::addInvoice(kInvoice, OrderTill::TableAccount, QStringLiteral("C")));
    QVERIFY(OrdersFixture::addLine(100, kInvoice, QStringLiteral("B1"), 1, QStringLiteral("BURGER")));
    QVERIFY(OrdersFixture::addJournal(OrderTill::TableAccount, QStringLiteral("I"), 45.0, kInvoice));
    QVERIFY(TillClaims::add(QString::fromLatin1(TillClaims::bill), kInvoice, {0}));

    const PrintedBill::Record printed{kInvoice, 0, 7, 45.0, 0.0};
    QVERIFY(InvoicePosting::postPrinted(printed, TillPresence::current().token()));
    QCOMPARE(count("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {kInvoice}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM tillclaims WHERE Item=?", {kInvoice}), 0);
    QCOMPARE(count("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {kInvoice}), 7);
}

// An order taken apart while this till's claims on docket lines stand (the
// database failed at their end): a line this till knows never went to the
// printer (a plain claim, or one handed toward the printer whose print did
// not come through) comes back unmarked, in the copy too, and its claim
// ends, so that saved again it goes on its docket. A line whose print came
// through, or that may have (taken over from a stopped till), keeps its
// mark: it never goes on a plain docket twice. No bill claim stays on the
// number, not even one made under a token the till has since left: it
// would hand back the next invoice made under that number.
void TestLostAnswer::takenApartUnprinted()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    constexpr int kInvoice = 100;
    QVERIFY(OrdersFixture::addInvoice(kInvoice, OrderTill::TableAccount, QStringLiteral("P")));
    struct Claimed
    {
        int line;
        const char* code;
        const char* description;
        const char* kind;
        UnsureDockets::Paper paper;
        const char* mark; // after the order is taken apart
    };
    const QList<Claimed> claimed = {
        {101, "B1", "BURGER", TillClaims::sendingDocket, UnsureDockets::Paper::Out, "1"},
        {102, "K1", "COLA 330ML", TillClaims::docket, UnsureDockets::Paper::Unknown, "0"},
        {103, "C1", "CHIPS", TillClaims::sendingDocket, UnsureDockets::Paper::NotOut, "0"},
        {104, "W1", "WINE", TillClaims::sendingDocket, UnsureDockets::Paper::Unknown, "1"},
    };
    QMap<QString, QString> expected;
    for (const Claimed& line : claimed) {
        QVERIFY(OrdersFixture::addLine(line.line, kInvoice, QString::fromLatin1(line.code), 1,
                                       QString::fromLatin1(line.description)));
        QVERIFY(TillClaims::add(QString::fromLatin1(line.kind), kInvoice, {line.line}));
        if (line.paper != UnsureDockets::Paper::Unknown)
            UnsureDockets::note(kInvoice, {line.line}, line.paper);
        expected.insert(QString::fromLatin1(line.code), QString::fromLatin1(line.mark));
    }
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE InvoiceNumber=?"),
                               {kInvoice}));
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES "
                                          "('bill',?,1,'former-token','till','2024-02-29 10:00:00')"),
                           {kInvoice}));

    int invoice = 0;
    const auto lines = InvoiceRecords::takeApart(OrderTill::TableAccount, &invoice, kInvoice);
    QVERIFY(lines);
    QCOMPARE(invoice, kInvoice);
    QMap<QString, QString> marks;
    for (const OrderLine& line : *lines)
        marks.insert(line.text(OrderLine::Code), line.text(OrderLine::Printed));
    QCOMPARE(marks, expected);
    const auto copy = EditCopy::ofThisTill(kInvoice);
    QVERIFY(copy);
    QMap<QString, QString> copied;
    for (const QStringList& line : copy->lines)
        copied.insert(line.value(OrderLine::Code), line.value(OrderLine::Printed));
    QCOMPARE(copied, expected);
    QCOMPARE(count("SELECT COUNT(*) FROM tillclaims WHERE Line IN (102,103)"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM tillclaims WHERE Line IN (101,104)"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM tillclaims WHERE Kind=?", {QString::fromLatin1(TillClaims::bill)}),
             0);
}

namespace {

// F8 of a burger and a cola as a cash sale, the answer to its `save`-th
// save lost (1: the order step that sends its dockets; 2: the save the bill
// follows). A save is the write after which the sale's lines are stored
// again, read on the till's own connection (on MariaDB its table lock is
// still held then; a read of tables it does not name fails, and tells
// nothing).
void cashSaleSaveAnswerLost(OrderTill& till, LoseAnswer& fault, int save)
{
    till.chooseAccount(kCash, QStringLiteral("CASH"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    bool stored = false;
    int saves = 0;
    fault.armWhen([&] {
        QSqlQuery lines;
        // No aliases: MariaDB's table lock names the tables as they are.
        if (lines.exec(
                QStringLiteral("SELECT COUNT(*) FROM InvoiceItem, Invoice WHERE "
                               "Invoice.MyNumber=InvoiceItem.InvoiceNumber AND Invoice.AccountNumber=%1")
                    .arg(kCash)) &&
            lines.next()) {
            const bool now = lines.value(0).toInt() > 0;
            saves += now && !stored ? 1 : 0;
            stored = now;
        }
        return saves >= save;
    });
    till.window->processInvoice();
    QCoreApplication::processEvents();
    fault.disarm();
    QVERIFY(fault.fired());
    QVERIFY2(allPlain(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 2); // the lines stay for another try
    MessageBox::clearHistory();
}

// Since `before`: the burger and the cola stored, taken off the stock and
// sent to their printers once, what went out on paper marked as sent, and
// nothing of the sale left claimed, on a copy or as an open cash invoice.
void checkSoldOnce(OrderTill& till, const Tally& before)
{
    const Tally after = Tally::now();
    QCOMPARE(after.burgers - before.burgers, 1);
    QCOMPARE(after.colas - before.colas, 1);
    QCOMPARE(qRound(before.colaStock - after.colaStock), 1);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")), 1);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Label")), QStringLiteral("COLA")), 1);
    QCOMPARE(after.burgersMarked - before.burgersMarked, 1);
    QCOMPARE(after.colasMarked - before.colasMarked, 1);
    QCOMPARE(after.claims, before.claims);
    QCOMPARE(count("SELECT COUNT(*) FROM tilledits"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=? AND Status='P'", {kCash}), 0);
}

} // namespace

void TestLostAnswer::cashSaleSettledBeforeClear_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("save");
    QTest::addColumn<QString>("way");
    for (const char* engine : {"mysql", "pgsql"}) {
        for (int save : {1, 2}) {
            for (const char* way : {"F5", "Clear All", "log out", "table change", "table change, taken over"})
                QTest::newRow(qPrintable(QStringLiteral("%1 save %2, %3")
                                             .arg(QLatin1String(engine))
                                             .arg(save)
                                             .arg(QLatin1String(way))))
                    << QString::fromLatin1(engine) << save << QString::fromLatin1(way);
        }
    }
}

// A cash sale whose save stood while its answer was lost is no table's
// order: left open when its lines leave the screen, no till would bill it.
// Before the screen is cleared it is billed; with another table chosen,
// its lines go to that table's order, once, also when another till found
// this one stopped meanwhile and the loops run after.
void TestLostAnswer::cashSaleSettledBeforeClear()
{
    QFETCH(QString, engine);
    QFETCH(int, save);
    QFETCH(QString, way);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    ServerOutage outage(till.info());
    LoseAnswer fault(outage);
    const Tally before = Tally::now();

    cashSaleSaveAnswerLost(till, fault, save);
    if (QTest::currentTestFailed())
        return;
    const bool takenOver = way.endsWith(QLatin1String("taken over"));
    if (takenOver) {
        const QSqlDatabase other = till.openSecondConnection(QStringLiteral("takingTill"));
        QVERIFY(TillFixture::ageBeat(TillPresence::current().token(), other));
        QVERIFY(TillPresence::isStopped(TillPresence::current().token(), other));
    }
    if (way == QLatin1String("F5")) {
        w->F5clearAll();
    } else if (way == QLatin1String("Clear All")) {
        w->clear(); // "Yes", the lines go
    } else if (way == QLatin1String("log out")) {
        w->logout(); // "Yes", then ANN logs in again
    } else {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        w->orderInvoice();
    }
    QCoreApplication::processEvents();
    if (takenOver)
        ClaimRecovery::recover(); // what the former token left is a stopped till's
    for (const MessageBox::Record& record : MessageBox::history())
        QVERIFY2(record.text.startsWith(QLatin1String("There are items in the Sales tab")), // answered Yes
                 qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    checkSoldOnce(till, before);
    if (QTest::currentTestFailed())
        return;
    const int billed = count("SELECT COUNT(*) FROM Journal WHERE Description='I'");
    if (way.startsWith(QLatin1String("table change"))) {
        QCOMPARE(billed, before.bills);
        QCOMPARE(
            count(
                "SELECT COUNT(*) FROM InvoiceItem, Invoice WHERE Invoice.MyNumber=InvoiceItem.InvoiceNumber "
                "AND Invoice.AccountNumber=? AND Invoice.Status='P'",
                {OrderTill::TableAccount}),
            2);
    } else {
        QCOMPARE(billed, before.bills + 1);
        QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I' AND AccountNumber=?",
                                   {kCash}),
                 57.0);
        QCOMPARE(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("BURGER")), 1);
    }
}

// While the database cannot say whether the sale stood, its lines stay on
// the screen and the till says why; once it answers, F5 bills it.
void TestLostAnswer::cashSaleKeptWhileDatabaseSilent()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    ServerOutage outage(till.info());
    LoseAnswer fault(outage);
    const Tally before = Tally::now();

    cashSaleSaveAnswerLost(till, fault, 2);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(ConnectionKeeper::ensureOpen(QSqlDatabase::database()));
    QVERIFY(outage.takeDown());
    w->F5clearAll();
    outage.bringBack();
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().first().text.contains(QLatin1String("cannot tell whether the cash sale")),
             qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);

    MessageBox::clearHistory();
    w->F5clearAll();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    checkSoldOnce(till, before);
    QCOMPARE(count("SELECT COUNT(*) FROM Journal WHERE Description='I'"), before.bills + 1);
}

void TestLostAnswer::paymentStoodFinishedAtAnotherTable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("previewClosed");
    for (const char* engine : {"mysql", "pgsql"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 printed").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 its preview closed").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << true;
    }
}

// The payment of table 1's bill is taken, its answer lost; the cashier goes
// on to table 2 and presses the payment key there. That press finishes
// table 1's payment (its receipt on paper once; a closed preview withdraws
// it, as any new receipt's) and takes nothing else: the cashier is told
// what became of table 1's payment, and the panel stays on table 2 with its
// figures, for the next press to take them, once.
void TestLostAnswer::paymentStoodFinishedAtAnotherTable()
{
    QFETCH(QString, engine);
    QFETCH(bool, previewClosed);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    const auto printReceipts = [&](bool preview) {
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"),
                             till.printerFile(QStringLiteral("Receipt")));
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"),
                             preview ? QStringLiteral("ON") : QString());
        utility->resetDocPrint();
    };
    printReceipts(false);
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 2')")));
    const int table2 = count("SELECT AccountNumber FROM Clients WHERE Name='TABLE 2'");
    struct Table
    {
        int account;
        QString name;
        const char* item;
    };
    const Table tables[] = {{OrderTill::TableAccount, QStringLiteral("TABLE 1"), "B1"},
                            {table2, QStringLiteral("TABLE 2"), "C1"}};
    for (const Table& table : tables) {
        till.chooseAccount(table.account, table.name);
        till.enter(QString::fromLatin1(table.item));
        w->processInvoice();
        QCoreApplication::processEvents();
    }
    const auto paid = [](int account) {
        return count("SELECT COUNT(*) FROM Journal WHERE Description='I' AND CrossRef<>0 AND AccountNumber=?",
                     {account});
    };
    const auto onPanel = [&](const Table& table) {
        till.chooseAccount(table.account, table.name);
        w->refreshReceipt(table.account);
        w->CashAmountEdit->setText(w->OutBalEdit->text());
        return w->CashAmountEdit->text();
    };
    const QString marker = QStringLiteral("Thanks for this payment.");
    const int keypads = till.nextCustomer->keypadsShown;
    MessageBox::clearHistory();
    till.clearPrinted();

    ServerOutage outage(till.info());
    LoseAnswer fault(outage);
    onPanel(tables[0]);
    fault.armWhen([] { return count("SELECT COUNT(*) FROM Receipt") > 0; });
    w->processReceipt();
    QCoreApplication::processEvents();
    fault.disarm();
    QVERIFY(fault.fired());
    QVERIFY2(allPlain(), qPrintable(OrderTill::shownBoxes()));
    QVERIFY(ConnectionKeeper::ensureOpen(QSqlDatabase::database()));
    const int stood = count("SELECT MyNumber FROM Receipt");
    QVERIFY(stood > 0);
    QVERIFY(till.printed(QStringLiteral("Receipt")).isEmpty());

    // Table 2, its balance typed as cash.
    const QString typed = onPanel(tables[1]);
    MessageBox::clearHistory();
    std::unique_ptr<QTimer> closer;
    if (previewClosed) {
        printReceipts(true);
        closer = std::make_unique<QTimer>();
        QObject::connect(closer.get(), &QTimer::timeout, w, [&closer] {
            if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
                closer->stop();
                preview->pushButton4->click();
            }
        });
        closer->start(10);
    }
    w->processReceipt();
    QCoreApplication::processEvents();
    closer.reset();
    printReceipts(false);
    QCOMPARE(MessageBox::history().size(), 1);
    const QString told = MessageBox::history().first().text;
    const QString said = previewClosed ? QStringLiteral("take it again on TABLE 1")
                                       : QStringLiteral("it is finished now with receipt # %1").arg(stood);
    QVERIFY2(told.contains(QLatin1String("The payment of TABLE 1 was taken")) && told.contains(said) &&
                 told.contains(QLatin1String("press again")),
             qPrintable(told));
    QCOMPARE(occurrences(till.printed(QStringLiteral("Receipt")), marker), previewClosed ? 0 : 1);
    QCOMPARE(paid(OrderTill::TableAccount), previewClosed ? 0 : 1);
    QCOMPARE(paid(table2), 0);
    QCOMPARE(utility->account(), table2);
    QCOMPARE(w->NameComboBox->currentText(), QStringLiteral("TABLE 2"));
    QCOMPARE(w->CashAmountEdit->text(), typed);
    QCOMPARE(w->PayListView->topLevelItemCount(), 1);
    QCOMPARE(till.nextCustomer->keypadsShown, keypads);

    MessageBox::clearHistory();
    w->processReceipt();
    QCoreApplication::processEvents();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(paid(OrderTill::TableAccount), previewClosed ? 0 : 1);
    QCOMPARE(paid(table2), 1);
    const int receipts = previewClosed ? 1 : 2;
    QCOMPARE(count("SELECT COUNT(*) FROM Receipt"), receipts);
    QCOMPARE(count("SELECT COUNT(*) FROM Journal WHERE Description='R'"), receipts);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Receipt")), marker), receipts);
    // A withdrawn receipt's number goes to the next one taken.
    if (previewClosed)
        QCOMPARE(count("SELECT MyNumber FROM Receipt"), stood);
}

// A cash sale's bill recorded as printed, the answer lost and the server
// gone for the rest of F8: the bill never printed, and the sale's lines stay
// on the screen. Another till that finds this one stopped meanwhile cannot
// know that: it posts the bill as printed. F8 again at this till bills
// nothing twice: the screen's lines are that bill's, and the till says so.
void TestLostAnswer::cashSaleBilledByTakingTill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    const QSqlDatabase other = till.openSecondConnection(QStringLiteral("takingTill"));
    ServerOutage outage(till.info());
    LoseAnswer fault(outage);
    const Tally before = Tally::now();

    till.chooseAccount(kCash, QStringLiteral("CASH"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    fault.armWhen([] { return count("SELECT COUNT(*) FROM tillclaims WHERE Kind='printed'") > 0; }, true);
    w->processInvoice();
    QCoreApplication::processEvents();
    fault.disarm();
    fault.bringBack();
    QVERIFY(fault.fired());
    QVERIFY2(allPlain(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QVERIFY(till.printed(QStringLiteral("Invoice")).isEmpty());
    QVERIFY(ConnectionKeeper::ensureOpen(QSqlDatabase::database()));
    const int sale = count("SELECT Item FROM tillclaims WHERE Kind='printed'");
    QVERIFY(sale > 0);

    // The other till finds this one stopped and hands its bill back, as
    // printed: what this till knew of it is not the other till's.
    const QString token = TillPresence::current().token();
    QVERIFY(TillFixture::ageBeat(token, other));
    QVERIFY(TillPresence::isStopped(token, other));
    UnsureBills::forget(sale);
    MessageBox::clearHistory();
    ClaimRecovery::recover();
    QCOMPARE(count("SELECT COUNT(*) FROM Journal WHERE Description='I'"), before.bills + 1);

    MessageBox::clearHistory();
    w->processInvoice();
    QCoreApplication::processEvents();
    const Tally after = Tally::now();
    QCOMPARE(after.bills, before.bills + 1);
    QCOMPARE(after.burgers - before.burgers, 1);
    QCOMPARE(after.colas - before.colas, 1);
    QCOMPARE(qRound(before.colaStock - after.colaStock), 1);
    QCOMPARE(after.open, before.open);
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().first().text.contains(QStringLiteral("# %1").arg(sale)),
             qPrintable(OrderTill::shownBoxes()));
}

void TestLostAnswer::markGoneWhileUnsure_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("payment");
    QTest::addColumn<bool>("clockAhead");
    for (const TestEngine& candidate : TestEnvironment::engines()) {
        const QString& engine = candidate.name;
        QTest::newRow(qPrintable(engine + QStringLiteral(" order, unsure past the keep")))
            << engine << false << false;
        QTest::newRow(qPrintable(engine + QStringLiteral(" part payment, unsure past the keep")))
            << engine << true << false;
        QTest::newRow(qPrintable(engine + QStringLiteral(" order, another till's clock ahead")))
            << engine << false << true;
    }
}

// F7 of table 1, or a part payment of its bill, stands while its answer is
// lost, and another till's upkeep removes old marks before this till asks
// again. Either this till was out of reach for longer than the marks are
// kept (shortened here to a second), or the other till's clock is further
// ahead than the keep (an hour here): a mark is judged on the database's
// clock alone, so the second stays. Nothing is done twice: a mark past the
// keep is never read as "not done"; the till says it cannot tell and what
// to check, and leaves the rest to the waiter.
void TestLostAnswer::markGoneWhileUnsure()
{
    QFETCH(QString, engine);
    QFETCH(bool, payment);
    QFETCH(bool, clockAhead);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    const QSqlDatabase other = till.openSecondConnection(QStringLiteral("otherTill"));
    till.printReceiptsToFile();
    const struct KeepBack
    {
        ~KeepBack() { CommitMark::setKeepForTests(0); }
    } keepBack;
    CommitMark::setKeepForTests(clockAhead ? 3600 : 1);
    const QString part = utility->formatNumber(20.0, 2);
    const auto press = [&] {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        if (payment) {
            w->refreshReceipt(OrderTill::TableAccount);
            w->CashAmountEdit->setText(part);
            w->processReceipt();
        } else {
            w->orderInvoice();
        }
        QCoreApplication::processEvents();
    };
    if (payment) { // a bill to pay in part
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.enter(QStringLiteral("B1"));
        w->processInvoice();
        QCoreApplication::processEvents();
    } else {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("K1"));
    }
    MessageBox::clearHistory();
    const Tally before = Tally::now();

    ServerOutage outage(till.info());
    LoseAnswer fault(outage);
    fault.armWhen([payment] {
        return payment ? count("SELECT COUNT(*) FROM Receipt") > 0
                       : count("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'") > 0;
    });
    press();
    fault.disarm();
    QVERIFY(fault.fired());
    QVERIFY(ConnectionKeeper::ensureOpen(QSqlDatabase::database()));
    const Tally stood = Tally::now();
    QCOMPARE(stood.burgers - before.burgers, payment ? 0 : 1);
    QCOMPARE(stood.receipts - before.receipts, payment ? 1 : 0);

    // Nothing reaches the database from this till meanwhile (no upkeep
    // runs); the other till removes the marks it finds old.
    if (clockAhead) {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "<+14>-14");
        tzset();
        CommitMark::removeOld(other);
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    } else {
        QThread::msleep(2100);
        CommitMark::removeOld(other);
        QCOMPARE(count("SELECT COUNT(*) FROM tillactions"), 0);
    }

    MessageBox::clearHistory();
    press();
    const Tally after = Tally::now();
    QCOMPARE(after.burgers - before.burgers, payment ? 0 : 1);
    QCOMPARE(after.colas - before.colas, payment ? 0 : 1);
    QCOMPARE(after.receipts - before.receipts, payment ? 1 : 0);
    QCOMPARE(after.payments - before.payments, payment ? 1 : 0);
    if (clockAhead) { // found: the lines saved leave the screen (said where the box promised it)
        QCOMPARE(w->VendListView->topLevelItemCount(), 0);
        for (const MessageBox::Record& record : MessageBox::history())
            QVERIFY2(record.text == QLatin1String("There are no Items to process") ||
                         record.text.contains(QLatin1String("was saved before the connection")),
                     qPrintable(OrderTill::shownBoxes()));
        return;
    }
    QCOMPARE(MessageBox::history().size(), 1);
    const QString told = MessageBox::history().first().text;
    const QString what =
        payment ? QStringLiteral("whether the payment of TABLE 1 (tendered %1) was taken").arg(part)
                : QStringLiteral("whether the order of 1 BURGER, 1 COLA 330ML was saved");
    QVERIFY2(told.contains(QLatin1String("cannot tell ") + what) &&
                 told.contains(payment ? QLatin1String("Check the receipts of TABLE 1")
                                       : QLatin1String("Check the open orders")),
             qPrintable(told));
    if (!payment)
        QCOMPARE(w->VendListView->topLevelItemCount(), 2); // for the waiter to save, or clear
}

void TestLostAnswer::saysWhatBecameOfIt_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("answered");
    const QList<QPair<const char*, Action>> actions = {
        {"F7", Action::TableOrder}, {"F8", Action::TableBill}, {"payment", Action::Payment}};
    for (const char* engine : {"mysql", "pgsql"}) {
        for (const auto& [name, action] : actions) {
            for (bool answered : {false, true}) {
                const QString row = QStringLiteral("%1 %2, %3")
                                        .arg(QLatin1String(engine), QLatin1String(name),
                                             answered ? QStringLiteral("the server gone after its answer")
                                                      : QStringLiteral("its answer lost"));
                QTest::newRow(qPrintable(row)) << QString::fromLatin1(engine) << int(action) << answered;
            }
        }
    }
}

// A table's order (F7), its bill (F8) and its payment, the server gone
// right after the write that does it committed (the order's save, the
// bill's posting, the payment's receipt), with its answer lost or once it
// answered. No box asks to try it again or says it may have been done:
// answered, the box says it was done; lost, it says the till finds out and
// tells, and what stays where meanwhile (the order's lines on the screen,
// the payment on the panel), and once the server is back the upkeep says
// what became of it and finishes it. Nothing is left to ring up again, and
// all of it is there once.
void TestLostAnswer::saysWhatBecameOfIt()
{
    QFETCH(QString, engine);
    QFETCH(int, action);
    QFETCH(bool, answered);
    const Action what = Action(action);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    till.printReceiptsToFile();
    const auto onPanel = [&] { return utility->toDouble(w->CashAmountEdit->text()) > 0.0; };
    till.enter(QStringLiteral("B1"));
    if (what == Action::Payment) { // a bill to pay, its balance typed as cash
        w->processInvoice();
        QCoreApplication::processEvents();
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        w->refreshReceipt(OrderTill::TableAccount);
        w->CashAmountEdit->setText(w->OutBalEdit->text());
        QVERIFY(onPanel());
    }
    till.clearPrinted();
    MessageBox::clearHistory();
    const Tally before = Tally::now();

    ServerOutage outage(till.info());
    LoseAnswer fault(outage, answered);
    // Read after each write as the server answers it; on MariaDB a read of
    // a table the write's lock does not name fails, and tells nothing.
    fault.armWhen(
        [&] {
            switch (what) {
            case Action::TableOrder:
                return count("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'") > before.burgers;
            case Action::TableBill:
                return count("SELECT COUNT(*) FROM Journal WHERE Description='I'") > before.bills;
            default:
                return count("SELECT COUNT(*) FROM Receipt") > before.receipts;
            }
        },
        true);
    if (what == Action::TableOrder)
        w->orderInvoice();
    else if (what == Action::TableBill)
        w->processInvoice();
    else
        w->processReceipt();
    QCoreApplication::processEvents(); // the press is over
    fault.disarm();
    QVERIFY(fault.fired());
    QStringList texts;
    for (const MessageBox::Record& record : MessageBox::history())
        texts << record.text;
    const QString told = texts.join(QLatin1Char('|'));
    QVERIFY2(!told.contains(QLatin1String("try again")) &&
                 !told.contains(QLatin1String("may have been done")),
             qPrintable(told));
    // What the box of the press says.
    const char* pressSaid[][2] = {
        {"cannot tell yet whether the order was saved", "The order was saved."},
        {"is printed but could not be posted", "is printed and posted."},
        {"cannot tell yet whether the payment was taken", "The payment was taken: receipt #"}};
    const int row = what == Action::TableOrder ? 0 : what == Action::TableBill ? 1 : 2;
    QVERIFY2(told.contains(QLatin1String(pressSaid[row][answered ? 1 : 0])), qPrintable(told));
    // Where it stays meanwhile: an order whose save is unsure on the screen,
    // a payment on the panel; what was done has left them.
    const bool waits = !answered && what != Action::TableBill;
    QCOMPARE(w->VendListView->topLevelItemCount(), waits && what == Action::TableOrder ? 1 : 0);
    QCOMPARE(onPanel(), waits && what == Action::Payment);

    // The server back: the upkeep learns what became of it, says so when
    // the press promised it, and finishes it.
    fault.bringBack();
    MessageBox::clearHistory();
    ClaimRecovery::recover();
    QStringList learntTexts;
    for (const MessageBox::Record& record : MessageBox::history())
        learntTexts << record.text;
    const QString learnt = learntTexts.join(QLatin1Char('|'));
    const char* upkeepSaid[] = {"was saved before the connection", "is posted now",
                                "The payment of TABLE 1 was taken before the connection"};
    if (answered)
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(told + " then " + learnt));
    else
        QVERIFY2(learnt.contains(QLatin1String(upkeepSaid[row])), qPrintable(told + " then " + learnt));
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    QVERIFY(!onPanel());

    const Tally after = Tally::now();
    const bool order = what != Action::Payment;
    QCOMPARE(after.burgers - before.burgers, order ? 1 : 0);
    QCOMPARE(after.bills - before.bills, what == Action::TableBill ? 1 : 0);
    QCOMPARE(after.receipts - before.receipts, what == Action::Payment ? 1 : 0);
    QCOMPARE(after.payments - before.payments, what == Action::Payment ? 1 : 0);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Kitchen")), QStringLiteral("BURGER")), order ? 1 : 0);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Invoice")), QStringLiteral("BURGER")),
             what == Action::TableBill ? 1 : 0);
    QCOMPARE(occurrences(till.printed(QStringLiteral("Receipt")), QStringLiteral("Thanks for this payment.")),
             what == Action::Payment ? 1 : 0);
    QCOMPARE(after.claims, 0);
}

QTEST_MAIN(TestLostAnswer)
#include "tst_lostanswer.moc"
