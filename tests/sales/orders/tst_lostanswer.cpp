// A write that reaches the server and commits, and whose answer is lost
// with the connection (the session cut right after it), at each write of
// F7 (a table's order), F8 (a table's bill and a cash sale) and a payment,
// on the server engines; and a server killed right after it answered a
// write, so that the action's next statement finds it gone. The till never
// sends such a write again: the action says plainly that the server could
// not be reached, never that it was not done (it may have been), and the
// waiter tries it again whole. Whatever that leaves, nothing is there twice
// (no line, ledger row, receipt, stock movement, bill or docket on paper)
// and nothing is missing.

#include "OrderTill.h"
#include "OrdersFixture.h"
#include "ServerOutage.h"
#include "TestDatabase.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/StatementHook.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/PrintedBill.h"

#include <functional>

class TestLostAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }

    void writeAnswerLost_data();
    void writeAnswerLost();
    void postedOnce_data() { TestEnvironment::addEngineRows("engine"); }
    void postedOnce();
    void takenApartUnprinted_data() { TestEnvironment::addEngineRows("engine"); }
    void takenApartUnprinted();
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
// n-th, cuts the till's session and has the answer lost, or (`killed`)
// takes the server away once it has answered. Unarmed, it only counts.
class LoseAnswer
{
public:
    LoseAnswer(ServerOutage& outage, bool killed) : m_outage(outage), m_killed(killed)
    {
        s_current = this;
        StatementHook::setAfter(&LoseAnswer::answered);
    }
    ~LoseAnswer()
    {
        StatementHook::setAfter(nullptr);
        s_current = nullptr;
    }

    void arm(int write)
    {
        m_countdown = write;
        m_counted = 0;
        m_fired = false;
    }
    void disarm() { m_countdown = 0; }
    bool fired() const { return m_fired; }
    int counted() const { return m_counted; }

private:
    static bool answered(bool writes)
    {
        // Inside a transaction nothing is committed before its end: an
        // answer lost there loses the whole transaction, as a statement
        // that fails does.
        LoseAnswer* self = s_current;
        if (!self || !writes || ConnectionKeeper::inTransaction(QSqlDatabase::database()))
            return false;
        ++self->m_counted;
        if (self->m_countdown == 0 || self->m_fired || self->m_counted != self->m_countdown)
            return false;
        self->m_fired = true;
        if (self->m_killed) {
            self->m_outage.takeDown(); // the answer came; the next statement finds no server
            return false;
        }
        return self->m_outage.cutSession();
    }

    static inline LoseAnswer* s_current = nullptr;
    ServerOutage& m_outage;
    bool m_killed;
    int m_countdown = 0;
    int m_counted = 0;
    bool m_fired = false;
};

// What one action leaves, read before it and checked after it and its
// retries.
struct Tally
{
    int burgers = 0;
    int colas = 0;
    double colaStock = 0.0;
    int bills = 0;    // 'I' ledger rows
    int receipts = 0; // Receipt rows
    int payments = 0; // 'R' ledger rows
    int claims = 0;   // tillclaims rows
    int open = 0;     // invoices not closed
    int unpaid = 0;   // bills no receipt settles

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
    QTest::addColumn<bool>("killed");
    const QList<QPair<const char*, Action>> actions = {{"table order", Action::TableOrder},
                                                       {"table bill", Action::TableBill},
                                                       {"cash sale", Action::CashSale},
                                                       {"payment", Action::Payment}};
    for (const char* engine : {"mysql", "pgsql"}) {
        for (const auto& [name, action] : actions)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(name))))
                << QString::fromLatin1(engine) << int(action) << false;
        // The server killed while F7 or a cash sale's F8 runs.
        for (const auto& [name, action] : {actions.at(0), actions.at(2)})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2, server killed").arg(QLatin1String(engine), QLatin1String(name))))
                << QString::fromLatin1(engine) << int(action) << true;
    }
}

void TestLostAnswer::writeAnswerLost()
{
    QFETCH(QString, engine);
    QFETCH(int, action);
    QFETCH(bool, killed);
    const Action what = Action(action);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    Sales* w = till.window;
    // Receipts print straight to a file, as the bills do.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"),
                         till.printerFile(QStringLiteral("Receipt")));
    utility->resetDocPrint();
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
    fault.arm(0);
    act(false);
    const int writes = fault.counted();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QVERIFY(writes > 0);

    for (int write = 1; write <= writes; ++write) {
        const QString at = (killed ? QStringLiteral("server killed after write %1 of %2: ")
                                   : QStringLiteral("answer to write %1 of %2 lost: "))
                               .arg(write)
                               .arg(writes);
        till.clearPrinted();
        MessageBox::clearHistory();
        prepare();
        const Tally before = Tally::now();
        fault.arm(write);
        act(false);
        fault.disarm();
        if (killed)
            outage.bringBack();
        QVERIFY2(fault.fired(), qPrintable(at + "fewer writes than in the clean run"));
        QVERIFY2(allPlain(), qPrintable(at + OrderTill::shownBoxes()));
        QVERIFY2(!saysNotDone(), qPrintable(at + OrderTill::shownBoxes()));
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
                    toldNothingLeft && record.text == QLatin1String("There are no Items to process");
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

// An order taken apart while this till's claim on a docket line stands
// plain (the claim's answer was lost, so the docket never printed): the
// line comes back unmarked, in the copy too, and its claim ends, so that
// saved again it goes on its docket. A line claimed as printed keeps its
// mark: it never prints twice.
void TestLostAnswer::takenApartUnprinted()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    constexpr int kInvoice = 100;
    QVERIFY(OrdersFixture::addInvoice(kInvoice, OrderTill::TableAccount, QStringLiteral("P")));
    QVERIFY(OrdersFixture::addLine(101, kInvoice, QStringLiteral("B1"), 1, QStringLiteral("BURGER")));
    QVERIFY(OrdersFixture::addLine(102, kInvoice, QStringLiteral("K1"), 1, QStringLiteral("COLA 330ML")));
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE InvoiceNumber=?"),
                               {kInvoice}));
    QVERIFY(TillClaims::add(QString::fromLatin1(TillClaims::printedDocket), kInvoice, {101}));
    QVERIFY(TillClaims::add(QString::fromLatin1(TillClaims::docket), kInvoice, {102}));

    int invoice = 0;
    const auto lines = InvoiceRecords::takeApart(OrderTill::TableAccount, &invoice, kInvoice);
    QVERIFY(lines);
    QCOMPARE(invoice, kInvoice);
    QMap<QString, QString> marks;
    for (const OrderLine& line : *lines)
        marks.insert(line.text(OrderLine::Code), line.text(OrderLine::Printed));
    const QMap<QString, QString> expected{{QStringLiteral("B1"), QStringLiteral("1")},
                                          {QStringLiteral("K1"), QStringLiteral("0")}};
    QCOMPARE(marks, expected);
    const auto copy = EditCopy::ofThisTill(kInvoice);
    QVERIFY(copy);
    QMap<QString, QString> copied;
    for (const QStringList& line : copy->lines)
        copied.insert(line.value(OrderLine::Code), line.value(OrderLine::Printed));
    QCOMPARE(copied, expected);
    QCOMPARE(count("SELECT COUNT(*) FROM tillclaims WHERE Kind=?", {QString::fromLatin1(TillClaims::docket)}),
             0);
}

QTEST_MAIN(TestLostAnswer)
#include "tst_lostanswer.moc"
