// What an order line may hold, through the real window on every engine: a
// comped dish (100 % discount) and a weighed quantity of three decimals go
// through F7 and F8 as entered, and the bill is posted for what it shows;
// a discount beyond 100 % and amounts beyond what the till keeps are
// refused where they are entered, with a message, and nothing is stored.

#include "HostileNumbers.h"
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
    void hostileNumbersRefused_data() { TestEnvironment::addEngineRows("engine"); }
    void hostileNumbersRefused();
    void weighedSalesKeepTheStockLevel_data() { TestEnvironment::addEngineRows("engine"); }
    void weighedSalesKeepTheStockLevel();
    void saleBeyondTheStockLevelRefused_data() { TestEnvironment::addEngineRows("engine"); }
    void saleBeyondTheStockLevelRefused();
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

// Every text that is no number, typed into the quantity, price or
// discount of a line or into a tender, is refused with its field's message
// and nothing is added or stored; so is a quantity or amount beyond what
// its column holds, while the largest quantity goes in.
void TestOrderLimits::hostileNumbersRefused()
{
    QFETCH(QString, engine);
    if (engine != QLatin1String("sqlite"))
        QSKIP("refused before any statement: one engine tells");
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();

    const auto refusedWith = [&](const QString& expected) {
        const bool refused = lastMessage() == expected && w->VendListView->topLevelItemCount() == 0;
        if (!refused)
            qWarning("expected \"%s\", got \"%s\"", qPrintable(expected), qPrintable(lastMessage()));
        return refused;
    };
    for (const QString& hostile : HostileNumbers::notNumbers()) {
        till.enter(QStringLiteral("B1"), hostile);
        QVERIFY(refusedWith(QStringLiteral("The quantity \"%1\" is not a number.").arg(hostile)));

        w->LessEdit->setText(hostile);
        till.enter(QStringLiteral("B1"));
        QVERIFY(refusedWith(QStringLiteral("The discount \"%1\" is not a number.").arg(hostile)));
        w->LessEdit->clear();

        w->ItemComboBox->setEditText(QStringLiteral("B1"));
        w->QuantityEdit->setText(QStringLiteral("1"));
        w->PriceEdit->setText(hostile);
        w->vendAddItem();
        QVERIFY(refusedWith(QStringLiteral("The price \"%1\" is not a number.").arg(hostile)));
        w->ItemComboBox->clearEditText();
        w->PriceEdit->clear();

        for (QLineEdit* tender : {w->CashAmountEdit, w->CardAmountEdit, w->ChequeAmountEdit}) {
            tender->setText(hostile);
            w->processReceipt();
            QVERIFY2(lastMessage().endsWith(QStringLiteral(" amount \"%1\" is not a number.").arg(hostile)),
                     qPrintable(lastMessage()));
            tender->clear();
        }
    }
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Receipt"), QStringLiteral("0"));

    // A quantity a thousandth beyond the column, then the largest it holds.
    till.enter(QStringLiteral("M1"), QStringLiteral("10000000.000"));
    QVERIFY(refusedWith(QStringLiteral("The quantity 10000000.000 is more than an order line holds (%1).")
                            .arg(utility->formatNumber(9999999.999, 3))));
    MessageBox::clearHistory();
    till.enter(QStringLiteral("M1"), QStringLiteral("9999999.999"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 1);
    w->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(lastMessage()));
    QCOMPARE(number("SELECT Quantity FROM InvoiceItem WHERE Code='M1'"), 9999999.999);

    // A cash tender a cent beyond what the till keeps.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->refreshReceipt(OrderTill::TableAccount);
    w->CashAmountEdit->setText(QStringLiteral("21474836.48"));
    w->processReceipt();
    QVERIFY2(
        lastMessage().startsWith(QLatin1String("The amounts of this payment are more than the till keeps")),
        qPrintable(lastMessage()));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Receipt"), QStringLiteral("0"));
}

// Weighed cheese sold by the gram: the stock level loses exactly what was
// sold on every engine (the servers kept two decimals and rounded each
// sale).
void TestOrderLimits::weighedSalesKeepTheStockLevel()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();

    till.enter(QStringLiteral("2000017"), QStringLiteral("0.125"));
    till.enter(QStringLiteral("2000017"), QStringLiteral("0.125"));
    w->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(lastMessage()));
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='2000017'"), 49.75);
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("2000017"), QStringLiteral("0.005"));
    w->orderInvoice();
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='2000017'"), 49.745);
}

// A sale that would take the stock level below what its column holds is
// refused with a message and saves nothing, also when another till's sale
// of the same item lands first and leaves less than this till saw.
void TestOrderLimits::saleBeyondTheStockLevelRefused()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    MessageBox::clearHistory();
    const auto level = [] { return number("SELECT Quantity FROM Inventory WHERE Code='K1'"); };
    const QString limit =
        QStringLiteral("\nA stock level holds at most %1 either way. Nothing has been saved.")
            .arg(utility->formatNumber(99999999.999, 3));

    QVERIFY(till.runElsewhere({QStringLiteral("UPDATE Inventory SET Quantity=-99999999 WHERE Code='K1'")}));
    till.enter(QStringLiteral("K1"), QStringLiteral("1.5"));
    w->orderInvoice();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(lastMessage(),
             QStringLiteral("Selling %1 of COLA 330ML would leave its stock level at %2.")
                     .arg(utility->formatNumber(1.5, 3), utility->formatNumber(-100000000.5, 3)) +
                 limit);
    QCOMPARE(level(), -99999999.0);
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("0"));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 1);

    // What is left may be sold, to the last thousandth the column holds.
    w->VendListView->clear();
    till.enter(QStringLiteral("K1"), QStringLiteral("0.999"));
    w->orderInvoice();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(level(), -99999999.999);

    // Another till sells one first, holding the lock while this till saves.
    QVERIFY(till.runElsewhere({QStringLiteral("UPDATE Inventory SET Quantity=-99999998 WHERE Code='K1'")}));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("1"));
    {
        TillHoldingLock other({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                               QStringLiteral("Returns"), QStringLiteral("Inventory")},
                              {"UPDATE Inventory SET Quantity=Quantity-1.5 WHERE Code='K1'"});
        other.start();
        w->orderInvoice();
        other.wait();
        QVERIFY(!other.failed);
    }
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(lastMessage(),
             QStringLiteral("Selling %1 of COLA 330ML would leave its stock level at %2.")
                     .arg(utility->formatNumber(1, 3), utility->formatNumber(-100000000.5, 3)) +
                 limit);
    QCOMPARE(level(), -99999999.5);
}

QTEST_MAIN(TestOrderLimits)
#include "tst_orderlimits.moc"
