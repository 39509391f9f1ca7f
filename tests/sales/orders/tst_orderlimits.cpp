// What an order line may hold, through the real window on every engine: a
// comped dish (100 % discount) and a weighed quantity of three decimals go
// through F7 and F8 as entered, and the bill is posted for what it shows.

#include "OrderTill.h"
#include "sales/orders/OrderLine.h"

class TestOrderLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void compedDishAndWeighedQuantity_data() { TestEnvironment::addEngineRows("engine"); }
    void compedDishAndWeighedQuantity();
};

namespace {

double number(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::number(sql, values);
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

QTEST_MAIN(TestOrderLimits)
#include "tst_orderlimits.moc"
