// Cash sales while another till works on the same database, through the real
// window on every engine, the other till on a second connection. Every
// user's cash account is the same account, so a till's cash order must stay
// its own: F7 keeps exactly this till's lines on the screen, F8 bills them
// alone, and the number a reloaded order keeps never stops the till.

#include "DocketPaper.h"
#include "OrderTill.h"
#include "OrdersFixture.h"
#include "ServerOutage.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"
#include "core/db/UnsureActions.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/OrderLine.h"

#include <algorithm>
#include <memory>

class TestCashSales : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void keptNumberTakenElsewhere_data() { TestEnvironment::addEngineRows("engine"); }
    void keptNumberTakenElsewhere();
    void otherTillsCashOrderStaysItsOwn_data() { TestEnvironment::addEngineRows("engine"); }
    void otherTillsCashOrderStaysItsOwn();
    void changedCashBillComesBack_data() { TestEnvironment::addEngineRows("engine"); }
    void changedCashBillComesBack();
    void unbilledSaleOfStoppedTillIsNamed_data() { TestEnvironment::addEngineRows("engine"); }
    void unbilledSaleOfStoppedTillIsNamed();
};

namespace {

constexpr int kCash = 1;

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

// A cash sale of `codes`, sent to the kitchen with F7.
void ringUpCashSale(OrderTill& till, const QStringList& codes)
{
    till.chooseAccount(kCash, QStringLiteral("CASH"));
    for (const QString& code : codes)
        till.enter(code);
    till.window->orderInvoice();
}

// The database fails from the first statement after a bill is given back
// (its status 'C' back to 'P' committed), until lifted: the taking back
// apart of a cash sale whose bill did not print fails. A server is out of
// reach (`outage`), else the SQLite file refuses every write.
class FaultAfterGiveBack
{
public:
    explicit FaultAfterGiveBack(ServerOutage* outage)
    {
        s_outage = outage;
        s_step = 0;
        StatementHook::setTracer(&FaultAfterGiveBack::traced);
    }
    ~FaultAfterGiveBack() { lift(); }

    bool fired() const { return s_step == 3; }
    void lift()
    {
        StatementHook::setTracer(nullptr);
        if (s_step == 3 && s_outage)
            s_outage->bringBack();
        else if (s_step == 3)
            QSqlQuery().exec(QStringLiteral("PRAGMA query_only=0"));
        s_step = 4;
    }

private:
    static void traced(const QString& statement)
    {
        if (s_step == 0 && statement.startsWith(QLatin1String("UPDATE Invoice SET Status='P'"))) {
            s_step = 1;
        } else if (s_step == 1 && statement == QLatin1String("COMMIT")) {
            s_step = 2;
        } else if (s_step == 2) {
            s_step = 3;
            StatementHook::setTracer(nullptr); // the statements below are the test's own
            if (s_outage)
                QVERIFY(s_outage->takeDown());
            else
                QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA query_only=1")));
        }
    }

    static inline ServerOutage* s_outage = nullptr;
    static inline int s_step = 0;
};

} // namespace

// F7 of a cash sale brings its lines back into the list under a kept number;
// another till then opens an order under that very number (SQLite hands out
// the highest deleted one again). F8 here bills the sale under a number of
// its own, and the till goes on selling.
void TestCashSales::keptNumberTakenElsewhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();

    ringUpCashSale(till, {QStringLiteral("B1"), QStringLiteral("K1")});
    const int kept = w->keptInvoiceNumber;
    QVERIFY(kept > 0);
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QVERIFY(
        till.runElsewhere({QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Waiter) "
                                          "VALUES (%1,'2026-12-12 12:00:00',2,'P','BOB')")
                               .arg(kept)}));

    w->processInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(w->keptInvoiceNumber, -1);
    const QString bill = scalar("SELECT MyNumber FROM Journal WHERE Description='I'");
    QVERIFY(bill.toInt() != kept);
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"), 57.0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {bill}), QStringLiteral("2"));
    QVERIFY(till.printed(QStringLiteral("Invoice")).contains(QLatin1String("BURGER")));
    // The other till's order is as it left it.
    QCOMPARE(scalar("SELECT AccountNumber FROM Invoice WHERE MyNumber=?", {kept}), QStringLiteral("2"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {kept}), QStringLiteral("0"));

    // The next cash sale goes through F7 and F8 as well.
    ringUpCashSale(till, {QStringLiteral("C1")});
    w->processInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("2"));
}

// Another till's cash order is open in the database (between its F7 and its
// reload, or while its bill prints). This till's cash sale never joins it.
void TestCashSales::otherTillsCashOrderStaysItsOwn()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(OrdersFixture::addInvoice(100, kCash, "P", "BOB"));
    QVERIFY(OrdersFixture::addLine(100, 100, "C1", 1, "CHIPS"));
    MessageBox::clearHistory();

    ringUpCashSale(till, {QStringLiteral("B1")});
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1"));
    QVERIFY(w->EditPushButton->isHidden());
    w->processInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));

    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"), 45.0);
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=100"), QStringLiteral("1"));
    QVERIFY(!till.printed(QStringLiteral("Invoice")).contains(QLatin1String("CHIPS")));

    // With nothing rung up, F8 has nothing of this till's to bill.
    w->processInvoice();
    QCOMPARE(MessageBox::history().value(0).text, QStringLiteral("There are no Items to process"));
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("P"));
}

// Change Invoice on a cash bill brings exactly that bill back into the list,
// though another till's cash order is open beside it.
void TestCashSales::changedCashBillComesBack()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    ringUpCashSale(till, {QStringLiteral("B1"), QStringLiteral("K1")});
    w->processInvoice();
    const QString bill = scalar("SELECT MyNumber FROM Journal WHERE Description='I'");
    QVERIFY(OrdersFixture::addInvoice(100, kCash, "P", "BOB"));
    QVERIFY(OrdersFixture::addLine(100, 100, "C1", 1, "CHIPS"));

    utility->currentUser = QStringLiteral("Admin");
    till.chooseAccount(kCash, QStringLiteral("CASH"));
    w->VendListView->clear();
    ModalAnswerer answerer;
    answerer.inputs = QStringList{bill};
    w->editBill();
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|K1"));
    QCOMPARE(w->keptInvoiceNumber, bill.toInt());
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=100"), QStringLiteral("1"));
}

// F8 of a cash sale whose bill does not print (its preview closed) gives
// the bill back, then takes the sale back onto the screen. A till that
// stops in between (here the database fails at the taking back, and the
// till is gone before it tries again) leaves a sale the next till finds:
// its cola went to the bar, so it is kept as an open order and named in a
// box; never an open sale nobody names.
void TestCashSales::unbilledSaleOfStoppedTillIsNamed()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(TillPresence::current().ensure());
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    std::unique_ptr<ServerOutage> outage;
    if (engine != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(till.info());
    till.chooseAccount(kCash, QStringLiteral("CASH"));
    till.enter(QStringLiteral("K1"));
    {
        FaultAfterGiveBack fault(outage.get());
        PreviewAnswerer closes(false);
        w->processInvoice();
        QCOMPARE(closes.shown, 1);
        QVERIFY(fault.fired());
    }
    QVERIFY(ConnectionKeeper::ensureOpen(QSqlDatabase::database())); // the server back
    const QString sale = scalar("SELECT MyNumber FROM Invoice WHERE AccountNumber=?", {kCash});
    QVERIFY(sale.toInt() > 0);
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {sale}), QStringLiteral("P"));
    QCOMPARE(DocketPaper::plain(till.printed(QStringLiteral("Label")), QStringLiteral("COLA 330ML")), 1);

    // The till is gone: what it held names a till no longer there, and
    // what it knew went with it.
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE tillclaims SET Till='gone' WHERE Till=?"),
                              {TillPresence::current().token()}));
    UnsureActions::clearForTests();
    w->VendListView->clear();
    w->keptInvoiceNumber = -1;
    MessageBox::clearHistory();
    ClaimRecovery::recover(); // the next till's upkeep

    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {sale}), QStringLiteral("P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Kind<>'scratch'"), QStringLiteral("0"));
    const QList<MessageBox::Record> told = MessageBox::history();
    QVERIFY2(std::any_of(told.cbegin(), told.cend(),
                         [&](const MessageBox::Record& box) {
                             return box.text.contains(QStringLiteral("cash sale # %1 ").arg(sale)) &&
                                    box.text.contains(QLatin1String("\n1 COLA 330ML\n"));
                         }),
             qPrintable(OrderTill::shownBoxes()));
}

QTEST_MAIN(TestCashSales)
#include "tst_cashsales.moc"
