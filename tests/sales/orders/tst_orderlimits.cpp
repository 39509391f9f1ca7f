// What an order line may hold, through the real window on every engine: a
// comped dish (100 % discount) and a weighed quantity of three decimals go
// through F7 and F8 as entered, and the bill is posted for what it shows;
// a discount beyond 100 % and amounts beyond what the till keeps are
// refused where they are entered, with a message, and nothing is stored.

#include "OrderTill.h"
#include "sales/orders/OrderLine.h"

class TestOrderLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void compedDishAndWeighedQuantity_data() { TestEnvironment::addEngineRows("engine"); }
    void compedDishAndWeighedQuantity();
    void discountRange_data() { TestEnvironment::addEngineRows("engine"); }
    void discountRange();
    void amountsBeyondWhatTheTillKeeps_data() { TestEnvironment::addEngineRows("engine"); }
    void amountsBeyondWhatTheTillKeeps();
};

namespace {

double number(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::number(sql, values);
}

QString lastMessage()
{
    return MessageBox::history().isEmpty() ? QString() : MessageBox::history().last().text;
}

} // namespace

void TestOrderLimits::compedDishAndWeighedQuantity()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();

    w->LessEdit->setText(QStringLiteral("100"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("2000017"), QStringLiteral("2.555")); // 80.00 a unit
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Price), QStringLiteral("0.00|204.40"));
    w->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(number("SELECT Discount FROM InvoiceItem WHERE Code='B1'"), 100.0);
    QCOMPARE(number("SELECT Quantity FROM InvoiceItem WHERE Code='2000017'"), 2.555);

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->processInvoice();
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(number("SELECT Amount FROM Journal WHERE Description='I'"), 204.40);
}

// Above 100 % through the Add step and through Enter in the discount box:
// refused with a message each time; 100 % itself goes in.
void TestOrderLimits::discountRange()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();

    w->LessEdit->setText(QStringLiteral("150"));
    till.enter(QStringLiteral("B1"));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("A discount runs from 0 to 100 %"));
    QTest::keyClick(w->LessEdit, Qt::Key_Return);
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(lastMessage(), QStringLiteral("A discount runs from 0 to 100 %"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);

    w->LessEdit->setText(QStringLiteral("100"));
    QTest::keyClick(w->LessEdit, Qt::Key_Return);
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Price), QStringLiteral("0.00"));
}

// A line, an order, a bill and a payment beyond 21,474,836.47: refused
// where they are entered or printed; the largest that fits is billed and
// posted to the cent.
void TestOrderLimits::amountsBeyondWhatTheTillKeeps()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();

    till.enter(QStringLiteral("B1"), QStringLiteral("999999")); // 44,999,955.00
    QVERIFY2(lastMessage().startsWith(QLatin1String("This line comes to")), qPrintable(lastMessage()));
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    till.enter(QStringLiteral("B1"), QStringLiteral("266667")); // 12,000,015.00
    till.enter(QStringLiteral("B1"), QStringLiteral("266667"));
    QVERIFY2(lastMessage().startsWith(QLatin1String("With this line the order comes to")),
             qPrintable(lastMessage()));
    QCOMPARE(w->VendListView->topLevelItemCount(), 1);
    QCOMPARE(MessageBox::history().size(), 2);

    w->processInvoice();
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(number("SELECT Amount FROM Journal WHERE Description='I'"), 12000015.0);

    // Another till's round takes the table's next order past what one bill
    // may post: the bill is refused and the order stays open, unposted.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("B1"), QStringLiteral("266667"));
    w->orderInvoice();
    const QString open = OrderTill::scalar("SELECT MyNumber FROM Invoice WHERE Status='P'");
    QVERIFY(till.runElsewhere(
        {QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber,Quantity,Price,Description,"
                        "Category,Tax1,Tax2) VALUES (%1,1,'12000000.00','FEAST','Inventory',"
                        "'Y','N')")
             .arg(open)}));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->processInvoice();
    QVERIFY2(
        lastMessage().startsWith(QStringLiteral("Invoice # %1 comes to more than the till keeps").arg(open)),
        qPrintable(lastMessage()));
    QCOMPARE(OrderTill::scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {open}), QStringLiteral("P"));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {open}), QStringLiteral("0"));
    MessageBox::clearHistory();

    // Eleven digits of cash: no receipt, and no database error either.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->refreshReceipt(OrderTill::TableAccount);
    w->CashAmountEdit->setText(QStringLiteral("12345678901"));
    w->processReceipt();
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(
        lastMessage().startsWith(QLatin1String("The amounts of this payment are more than the till keeps")),
        qPrintable(lastMessage()));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Receipt"), QStringLiteral("0"));
    QCOMPARE(OrderTill::scalar("SELECT CrossRef FROM Journal WHERE Description='I'"), QStringLiteral("0"));
}

QTEST_MAIN(TestOrderLimits)
#include "tst_orderlimits.moc"
