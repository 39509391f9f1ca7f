// Pulling a quote into the order through the real window, on every engine:
// archived lines first, then open ones, each item priced again by the item
// entry with the quantity check bypassed, remarks as free-text lines.

#include "OrderTill.h"
#include "OrdersFixture.h"

#include "sales/orders/OrderLine.h"

#include <QTabWidget>
#include <QTextEdit>

class TestQuotePull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void pullsItemsAndRemarks_data() { TestEnvironment::addEngineRows("engine"); }
    void pullsItemsAndRemarks();
};

void TestQuotePull::pullsItemsAndRemarks()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;

    // Quote 100: one line archived by a cash up, then an item with a
    // discount, a remark, a private note, an empty remark and an item.
    QVERIFY(OrdersFixture::addInvoice(100, 2, "C"));
    QVERIFY(OrdersFixture::addJournal(2, "Q", 99, 100));
    QVERIFY(OrdersFixture::addLine(1, 100, "B1", 2, "BURGER", false, true));
    QVERIFY(OrdersFixture::addLine(10, 100, "K1", 1.5, "COLA 330ML"));
    QVERIFY(OrdersFixture::addLine(11, 100, "", 0, "DELIVER FRIDAY"));
    QVERIFY(OrdersFixture::addLine(12, 100, "", 0, "REGULAR GUEST"));
    QVERIFY(OrdersFixture::addLine(13, 100, "", 0, ""));
    QVERIFY(OrdersFixture::addLine(14, 100, "C1", 3, "CHIPS"));
    QVERIFY(TestDatabase::exec("UPDATE InvoiceItem SET Discount=10, Price=99 WHERE MyNumber=10"));
    QVERIFY(TestDatabase::exec("UPDATE InvoiceItem SET Category='Remarks' WHERE MyNumber IN (11,13)"));
    QVERIFY(TestDatabase::exec("UPDATE InvoiceItem SET Category='Notes' WHERE MyNumber=12"));
    const int lines = OrdersFixture::count("InvoiceItem");
    const double stock = OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code='K1'");
    w->qtyCheck = true;
    MessageBox::clearHistory();

    // Nothing chosen in the quotes list: nothing happens.
    w->pushButton22->click();
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    QVERIFY(MessageBox::history().isEmpty());

    auto* quote = new QTreeWidgetItem(w->QuoteListView, QStringList{"100", "2026-12-12", "99.00"});
    w->QuoteListView->setCurrentItem(quote);
    w->TabWidget2->setCurrentWidget(w->tab_5);
    w->pushButton22->click();

    const auto n = [](double value, int decimals) { return utility->formatNumber(value, decimals); };
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Description),
             QStringLiteral("BURGER|COLA 330ML|DELIVER FRIDAY|CHIPS"));
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Quantity),
             QStringList({n(2, 3), n(1.5, 3), QString(), n(3, 3)}).join('|'));
    // Today's price, the quote's discount: 1.5 x 12.00 less 10%.
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Price),
             QStringList({n(90, 2), n(16.2, 2), n(0, 2), n(45, 2)}).join('|'));
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Category),
             QStringLiteral("Inventory|Inventory|Remarks|Inventory"));
    // The empty remark was refused with the message line's own warning.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("No valid message to vend"));
    QVERIFY(w->qtyCheck);
    QCOMPARE(w->TabWidget2->currentWidget(), w->tab);

    // Pulled again: appended again. The pull itself writes nothing.
    w->pushButton22->click();
    QCOMPARE(w->VendListView->topLevelItemCount(), 8);
    QCOMPARE(OrdersFixture::count("InvoiceItem"), lines);
    QCOMPARE(OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), stock);

    // Saved as the table's order, the lines take their stock.
    w->orderInvoice();
    QCOMPARE(OrdersFixture::count("InvoiceItem", "InvoiceNumber<>100"), 8);
    QCOMPARE(OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), stock - 3);
}

QTEST_MAIN(TestQuotePull)
#include "tst_quotepull.moc"
