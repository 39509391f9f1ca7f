// Cash sales while another till works on the same database, through the real
// window on every engine, the other till on a second connection. Every
// user's cash account is the same account, so a till's cash order must stay
// its own: F7 keeps exactly this till's lines on the screen, F8 bills them
// alone, and the number a reloaded order keeps never stops the till.

#include "OrderTill.h"
#include "OrdersFixture.h"
#include "sales/orders/OrderLine.h"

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

QTEST_MAIN(TestCashSales)
#include "tst_cashsales.moc"
