// A table's order moved to another table at a second till, through the real
// window in touch mode, on every engine. One till sends TABLE 1's order to
// the kitchen; at the other till (the window after a new login) the waiter
// picks TABLE 1, takes its order back with Edit, presses Transfer Table,
// picks TABLE 2 and sends the order again.

#include "OrderTill.h"
#include "sales/orders/OrderLine.h"

#include <QMenuBar>
#include <QStatusBar>

class TestTableTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void transferMovesOpenOrder_data() { TestEnvironment::addEngineRows("engine"); }
    void transferMovesOpenOrder();
    void cancelledTransferKeepsOrder_data() { TestEnvironment::addEngineRows("engine"); }
    void cancelledTransferKeepsOrder();

private:
    static void sendOrder(OrderTill& till);
    static void sendFirstRound(OrderTill& till);
    static void takeBackAtOtherTill(OrderTill& till);
};

namespace {

const QString kAnn = QStringLiteral("4321");
const QString kBob = QStringLiteral("5555");

int accountOf(const QString& table)
{
    return OrderTill::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {table}).toInt();
}

QString openInvoicesOf(const QString& table)
{
    return OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=? AND Status='P'"),
                             {accountOf(table)});
}

// The codes of the open order's lines of `table`, in the order they were saved.
QString linesOf(const QString& table)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT InvoiceItem.Code FROM InvoiceItem,Invoice WHERE "
                                 "InvoiceItem.InvoiceNumber=Invoice.MyNumber AND Invoice.AccountNumber=? "
                                 "AND Invoice.Status='P' ORDER BY InvoiceItem.MyNumber"));
    query.addBindValue(accountOf(table));
    QStringList codes;
    if (query.exec()) {
        while (query.next())
            codes << query.value(0).toString();
    }
    return codes.join(QLatin1Char('|'));
}

QString invoiceOf(const QString& table)
{
    return OrderTill::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE AccountNumber=?"),
                             {accountOf(table)});
}

double stockOfCola()
{
    return OrderTill::number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'"));
}

QString ledgerRows()
{
    return OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal"));
}

} // namespace

// F7 Order for a table; the next customer is ANN again, on TABLE 3.
void TestTableTransfer::sendOrder(OrderTill& till)
{
    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    answerer.codes = {kAnn};
    answerer.picks = {ModalAnswerer::NewTable, QStringLiteral("TABLE 3")};
    till.window->OrderButton->click();
    QVERIFY(!answerer.ranOutOfCodes && !answerer.ranOutOfPicks);
    QVERIFY(answerer.messages.isEmpty());
    QCOMPARE(till.window->NameComboBox->currentText(), QStringLiteral("TABLE 3"));
}

// The first till: ANN logs in, takes TABLE 1 from the free tables, rings up
// a burger and two colas and sends them with F7.
void TestTableTransfer::sendFirstRound(OrderTill& till)
{
    Sales* w = till.window;
    till.nextCustomer.reset(); // every keypad and picker is answered here
    QVERIFY(TillFixture::addUser(QStringLiteral("BOB"), kBob));
    QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 3')")));
    till.logInWith({kAnn, kAnn}, {ModalAnswerer::NewTable, QStringLiteral("TABLE 1")});
    QVERIFY(w->menuBar()->isHidden());
    QCOMPARE(utility->account(), accountOf(QStringLiteral("TABLE 1")));

    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("2"));
    sendOrder(till);

    QCOMPARE(linesOf(QStringLiteral("TABLE 1")), QStringLiteral("B1|K1"));
    QCOMPARE(stockOfCola(), 8.0);
    QVERIFY(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA 330ML")));
    till.clearPrinted();
}

// The other till: BOB logs in, ANN serves and picks TABLE 1 from her open
// tables, and Edit brings its lines back into the order list.
void TestTableTransfer::takeBackAtOtherTill(OrderTill& till)
{
    Sales* w = till.window;
    till.logInWith({kBob, kAnn}, {QStringLiteral("TABLE 1")});
    QCOMPARE(utility->currentUser, QStringLiteral("BOB"));
    QCOMPARE(utility->waiter(), QStringLiteral("ANN"));
    QCOMPARE(utility->account(), accountOf(QStringLiteral("TABLE 1")));
    QVERIFY(!w->EditPushButton->isHidden());

    w->EditPushButton->click();
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|K1"));
    QCOMPARE(openInvoicesOf(QStringLiteral("TABLE 1")), QStringLiteral("0"));
    QVERIFY(w->pushButton30->isEnabled());
}

void TestTableTransfer::transferMovesOpenOrder()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    sendFirstRound(till);
    const QString number = invoiceOf(QStringLiteral("TABLE 1"));
    takeBackAtOtherTill(till);
    till.enter(QStringLiteral("C1")); // a new round, not yet in the kitchen

    {
        ModalAnswerer answerer;
        answerer.cancelsExtraPickers = true;
        answerer.picks = {ModalAnswerer::NewTable, QStringLiteral("TABLE 2")};
        w->pushButton30->click();
        QVERIFY(!answerer.ranOutOfPicks);
    }
    QCOMPARE(w->statusBarWidget->currentMessage(), QStringLiteral("Now process pending order"));
    QCOMPARE(utility->account(), accountOf(QStringLiteral("TABLE 2")));
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|K1|C1"));

    sendOrder(till);

    // TABLE 2 holds the whole order under its old number; TABLE 1 nothing.
    QCOMPARE(openInvoicesOf(QStringLiteral("TABLE 2")), QStringLiteral("1"));
    QCOMPARE(linesOf(QStringLiteral("TABLE 2")), QStringLiteral("B1|K1|C1"));
    QCOMPARE(invoiceOf(QStringLiteral("TABLE 2")), number);
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=?"),
                               {accountOf(QStringLiteral("TABLE 1"))}),
             QStringLiteral("0"));
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), QStringLiteral("3"));
    QCOMPARE(stockOfCola(), 8.0);

    // Only the new round reaches the kitchen; the colas are not labelled again.
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(kitchen.contains(QLatin1String("CHIPS")) && !kitchen.contains(QLatin1String("BURGER")),
             qPrintable(kitchen));
    QVERIFY(!till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA")));
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0")),
             QStringLiteral("0"));
    // An open order posts nothing.
    QCOMPARE(ledgerRows(), QStringLiteral("0"));
}

// The waiter thinks better of it: a cancelled picker clears the till for the
// next customer, and TABLE 1 keeps its order, stock taken once.
void TestTableTransfer::cancelledTransferKeepsOrder()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    sendFirstRound(till);
    const QString number = invoiceOf(QStringLiteral("TABLE 1"));
    takeBackAtOtherTill(till);
    QCOMPARE(stockOfCola(), 10.0); // given back while the lines are on screen

    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    // Cancel in the picker; Clear All then serves the next customer.
    answerer.picks = {QString(), ModalAnswerer::NewTable, QStringLiteral("TABLE 3")};
    answerer.codes = {kAnn};
    w->pushButton30->click();
    QVERIFY(!answerer.ranOutOfCodes && !answerer.ranOutOfPicks);
    QCOMPARE(w->NameComboBox->currentText(), QStringLiteral("TABLE 3"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);

    QCOMPARE(openInvoicesOf(QStringLiteral("TABLE 1")), QStringLiteral("1"));
    QCOMPARE(linesOf(QStringLiteral("TABLE 1")), QStringLiteral("B1|K1"));
    QCOMPARE(invoiceOf(QStringLiteral("TABLE 1")), number);
    QCOMPARE(stockOfCola(), 8.0);
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0")),
             QStringLiteral("0"));
    // Nothing printed, nothing posted.
    QVERIFY(till.printed(QStringLiteral("Kitchen")).isEmpty());
    QCOMPARE(ledgerRows(), QStringLiteral("0"));
}

QTEST_MAIN(TestTableTransfer)
#include "tst_tabletransfer.moc"
