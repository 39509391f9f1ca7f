// Change Invoice and reloading an open order while another till works on
// the same bill from its own connection, on every engine: one till wins or
// the two take turns; no line is lost, loaded twice or restocked twice, and
// a bill paid or printed meanwhile keeps its ledger row.

#include "OrderTill.h"
#include "OrdersFixture.h"

#include <QMenuBar>
#include <QTextDocumentFragment>

class TestChangeInvoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void lineAddedWhileLoading_data() { TestEnvironment::addEngineRows("engine"); }
    void lineAddedWhileLoading();
    void billPrintedWhileLoading_data() { TestEnvironment::addEngineRows("engine"); }
    void billPrintedWhileLoading();
    void billPaidWhileReopening_data() { TestEnvironment::addEngineRows("engine"); }
    void billPaidWhileReopening();
    void billClaimedByCashUpWhileReopening_data() { TestEnvironment::addEngineRows("engine"); }
    void billClaimedByCashUpWhileReopening();
    void twoTillsChangeOneBill_data() { TestEnvironment::addEngineRows("engine"); }
    void twoTillsChangeOneBill();
    void changedBillShownWhole_data();
    void changedBillShownWhole();
    void refusedChangeStaysOnTable_data();
    void refusedChangeStaysOnTable();

private:
    // Bill 100 of table 1 with two colas (stock 10 left), open or posted.
    static void addBill(bool posted);
};

namespace {

const QStringList kOrderTables = {QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                                  QStringLiteral("Returns"), QStringLiteral("Inventory"),
                                  QStringLiteral("Journal")};

double stock()
{
    return OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code='K1'");
}

} // namespace

void TestChangeInvoice::addBill(bool posted)
{
    QVERIFY(OrdersFixture::addInvoice(100, OrderTill::TableAccount, posted ? "C" : "P", "ANN"));
    QVERIFY(OrdersFixture::addLine(1, 100, "K1", 1, "COLA 330ML"));
    QVERIFY(OrdersFixture::addLine(2, 100, "K1", 1, "COLA 330ML"));
    if (posted)
        QVERIFY(OrdersFixture::addJournal(OrderTill::TableAccount, "I", 24, 100));
}

// Another till adds a line to the open order while this one loads it:
// this till waits and takes all three lines.
void TestChangeInvoice::lineAddedWhileLoading()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    addBill(false);
    TillHoldingLock other(
        kOrderTables, {"INSERT INTO InvoiceItem (MyNumber,InvoiceNumber,Code,Quantity,Description,Category,"
                       "Price,Cost,Returnable,DTR,MyDate) "
                       "VALUES (50,100,'K1',1,'COLA 330ML','Inventory',12,1,'N',0,'2026-12-12')"});
    other.start();
    till.window->editInvoice();
    other.wait();
    QVERIFY(!other.failed);

    QCOMPARE(till.window->VendListView->topLevelItemCount(), 3);
    QCOMPARE(till.window->keptInvoiceNumber, 100);
    QCOMPARE(OrdersFixture::count("Invoice"), 0);
    QCOMPARE(OrdersFixture::count("InvoiceItem"), 0);
    QCOMPARE(stock(), 13.0);
}

// Another till prints the bill while this one loads it: the posted bill is
// left as it is, with its lines and its one ledger row.
void TestChangeInvoice::billPrintedWhileLoading()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    addBill(false);
    TillHoldingLock other(kOrderTables,
                          {"UPDATE Invoice SET Status='C' WHERE MyNumber=100",
                           "INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,CrossRef) "
                           "VALUES (2,'I','2026-12-12',24,100,0)"});
    other.start();
    MessageBox::clearHistory();
    till.window->editInvoice();
    other.wait();
    QVERIFY(!other.failed);

    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("There are no Items pending"));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("C"));
    QCOMPARE(OrdersFixture::count("InvoiceItem", "InvoiceNumber=100"), 2);
    QCOMPARE(OrdersFixture::count("Journal", "MyNumber=100"), 1);
    QCOMPARE(stock(), 10.0);
}

// A receipt pays the bill while this till reopens it: the bill stays
// posted and paid, and Change Invoice says why.
void TestChangeInvoice::billPaidWhileReopening()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    addBill(true);
    utility->currentUser = QStringLiteral("Admin");
    TillHoldingLock other({QStringLiteral("Journal")},
                          {"UPDATE Journal SET CrossRef=9 WHERE Description='I' AND MyNumber=100"});
    ModalAnswerer answerer;
    answerer.inputs = QStringList{"100"};
    MessageBox::clearHistory();
    other.start();
    till.window->editBill();
    other.wait();
    QVERIFY(!other.failed);

    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().first().text.contains(QLatin1String("has been paid")),
             qPrintable(MessageBox::history().first().text));
    QCOMPARE(OrdersFixture::number("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=100"),
             9.0);
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("C"));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QCOMPARE(stock(), 10.0);
}

// A cash up on another till claims the bill's ledger row while this till
// reopens it: this till waits for the claim, then leaves the bill as it is
// (whether that cash up counts it is settled when it posts) and says why.
void TestChangeInvoice::billClaimedByCashUpWhileReopening()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    addBill(true);
    utility->currentUser = QStringLiteral("Admin");
    TillHoldingLock other({QStringLiteral("Journal")}, {"UPDATE Journal SET Status='U' WHERE Status<>'P'"});
    ModalAnswerer answerer;
    answerer.inputs = QStringList{"100"};
    MessageBox::clearHistory();
    other.start();
    till.window->editBill();
    other.wait();
    QVERIFY(!other.failed);

    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(
        MessageBox::history().first().text.contains(QLatin1String("A cash up is counting invoice # 100")),
        qPrintable(MessageBox::history().first().text));
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Journal WHERE Description='I' AND MyNumber=100"),
             QStringLiteral("U"));
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("C"));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QCOMPARE(stock(), 10.0);
}

// Two tills change the same bill at once: the other till reopened it and
// took its lines; this one finds nothing left to load and restocks nothing.
void TestChangeInvoice::twoTillsChangeOneBill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    addBill(true);
    utility->currentUser = QStringLiteral("Admin");
    TillHoldingLock other(kOrderTables, {"DELETE FROM Journal WHERE Description='I' AND MyNumber=100",
                                         "UPDATE Inventory SET Quantity=Quantity+2 WHERE Code='K1'",
                                         "DELETE FROM InvoiceItem WHERE InvoiceNumber=100",
                                         "DELETE FROM Invoice WHERE MyNumber=100"});
    ModalAnswerer answerer;
    answerer.inputs = QStringList{"100"};
    other.start();
    till.window->editBill();
    other.wait();
    QVERIFY(!other.failed);

    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QCOMPARE(till.window->keptInvoiceNumber, -1);
    QCOMPARE(OrdersFixture::count("Invoice"), 0);
    QCOMPARE(OrdersFixture::count("Journal"), 0);
    QCOMPARE(stock(), 12.0);

    // Saved again by the other till, the bill is changed here in turn.
    QVERIFY(OrdersFixture::addInvoice(100, OrderTill::TableAccount, "C", "ANN"));
    QVERIFY(OrdersFixture::addLine(3, 100, "K1", 2, "COLA 330ML"));
    QVERIFY(OrdersFixture::addJournal(OrderTill::TableAccount, "I", 24, 100));
    answerer.inputs = QStringList{"100"};
    till.window->editBill();
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);
    QCOMPARE(till.window->keptInvoiceNumber, 100);
    QCOMPARE(OrdersFixture::count("Journal"), 0);
    QCOMPARE(stock(), 14.0);
}

void TestChangeInvoice::changedBillShownWhole_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("touch");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" item entry"))) << engine.name << false;
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" touch"))) << engine.name << true;
    }
}

// A bill rung up, printed and taken back with Change Invoice through the
// window: the large total shows the lines on screen, as it did before the
// bill printed, and the band names the bill's waiter, also once the window
// has read the stored order again.
void TestChangeInvoice::changedBillShownWhole()
{
    QFETCH(QString, engine);
    QFETCH(bool, touch);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET VoidInvoice='Y' WHERE Name='ANN'")));
    settings->writeEntry(QStringLiteral("/Personal/VendPage/ANN"), touch);
    w->menuBar()->setVisible(!touch);
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("2"));
    const QString total = w->TotalLCD->text();
    QCOMPARE(total, utility->formatNumber(69.0, 2));
    w->processInvoice(); // F8: the bill prints and is posted
    const int invoice = OrdersFixture::number("SELECT MAX(MyNumber) FROM Invoice WHERE Status='C'");
    QVERIFY(invoice > 0);
    QCOMPARE(OrdersFixture::count("Journal", "Description='I'"), 1);

    utility->setWaiter(QString()); // whoever works the till next
    ModalAnswerer answerer;
    answerer.inputs = QStringList{QString::number(invoice)};
    w->editBill();
    QTest::qWait(50); // whatever the window does once the command returns

    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(w->keptInvoiceNumber, invoice);
    QCOMPARE(w->TotalLCD->text(), total);
    const QString band = QTextDocumentFragment::fromHtml(w->invoicedItemLabel->text()).toPlainText();
    QVERIFY2(band.endsWith(QLatin1String("Served by ANN")), qPrintable(band));
    QCOMPARE(utility->waiter(), QStringLiteral("ANN"));

    // The waiter's code typed and the documents' period chosen each read
    // the stored order again; the display still shows the one on screen.
    w->WaiterEdit->setText(QStringLiteral("4321"));
    w->waiterSelected();
    QCOMPARE(w->TotalLCD->text(), total);
    w->comboBox5->setCurrentIndex(4);
    w->historyPeriod(4);
    QCOMPARE(w->TotalLCD->text(), total);
    QVERIFY2(QTextDocumentFragment::fromHtml(w->invoicedItemLabel->text())
                 .toPlainText()
                 .endsWith(QLatin1String("Served by ANN")),
             qPrintable(w->invoicedItemLabel->text()));
}

void TestChangeInvoice::refusedChangeStaysOnTable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("bill"); // what the bill of TABLE 5 is, or what keeps it from change
    QTest::addColumn<QString>("said"); // the box's text; empty when the change goes ahead
    const struct
    {
        const char* bill;
        const char* said;
    } cases[] = {
        {"posted", ""},
        {"paid", "Invoice # 100 has been paid"},
        {"being cashed up", "A cash up is counting invoice # 100"},
        {"not found", "Could not find any matching Invoice # 101"},
        {"failing", ""}, // the database's own box
        {"without the right", "You do not have the right to use this command."},
    };
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const auto& c : cases)
            QTest::newRow(qPrintable(engine.name + QLatin1Char(' ') + QLatin1String(c.bill)))
                << engine.name << QString::fromLatin1(c.bill) << QString::fromLatin1(c.said);
    }
}

// The till on TABLE 1 changes the posted bill of TABLE 5. Only a change
// that goes ahead moves the screen to TABLE 5; a refused one leaves the
// client box, the order list and the account on TABLE 1, so the next item
// and F7 go to TABLE 1, and so does its docket.
void TestChangeInvoice::refusedChangeStaysOnTable()
{
    QFETCH(QString, engine);
    QFETCH(QString, bill);
    QFETCH(QString, said);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    // Not TABLE 2: the next customer after F7 takes that one from the free tables.
    constexpr int kTable5 = 50;
    QVERIFY(OrdersFixture::addClient(kTable5, QStringLiteral("TABLE 5")));
    const bool goesAhead = bill == QLatin1String("posted");
    if (bill == QLatin1String("without the right"))
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET VoidInvoice='N' WHERE Name='ANN'")));
    QVERIFY(OrdersFixture::addInvoice(100, kTable5, "C", "ANN"));
    QVERIFY(OrdersFixture::addLine(100, 100, "K1", 1, "COLA 330ML"));
    QVERIFY(OrdersFixture::addJournal(kTable5, "I", 12, 100, bill == QLatin1String("paid") ? 9 : 0));
    if (bill == QLatin1String("being cashed up"))
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Journal SET Status='U' WHERE MyNumber=100")));
    // Reopening fails at a table only it writes; the bill is found first.
    const bool failing = bill == QLatin1String("failing");
    if (failing)
        QVERIFY(TestDatabase::execAsAdministrator(
            till.info(), {QStringLiteral("ALTER TABLE DTRHistory RENAME TO DTRHistoryAway")}));

    w->AccEdit->setText(QString::number(OrderTill::TableAccount));
    w->stickyClientSearch(true);
    QCOMPARE(w->NameComboBox->currentText(), QStringLiteral("TABLE 1"));
    MessageBox::clearHistory();
    {
        ModalAnswerer answerer;
        answerer.inputs = QStringList{bill == QLatin1String("not found") ? "101" : "100"};
        w->editBill();
        QTest::qWait(50); // whatever the window does once the command returns
    }
    if (failing)
        QVERIFY(TestDatabase::execAsAdministrator(
            till.info(), {QStringLiteral("ALTER TABLE DTRHistoryAway RENAME TO DTRHistory")}));

    const QString shown = OrderTill::shownBoxes();
    QVERIFY2(MessageBox::history().size() == (goesAhead ? 0 : 1), qPrintable(shown));
    if (!said.isEmpty())
        QVERIFY2(MessageBox::history().first().text.startsWith(said), qPrintable(shown));
    const int account = goesAhead ? kTable5 : OrderTill::TableAccount;
    const QString table = goesAhead ? QStringLiteral("TABLE 5") : QStringLiteral("TABLE 1");
    QCOMPARE(utility->account(), account);
    QCOMPARE(w->AccEdit->text(), QString::number(account));
    QCOMPARE(w->NameComboBox->currentText(), table);
    QCOMPARE(w->VendListView->topLevelItemCount(), goesAhead ? 1 : 0);
    QCOMPARE(w->keptInvoiceNumber, goesAhead ? 100 : -1);
    QCOMPARE(OrdersFixture::text("SELECT Status FROM Invoice WHERE MyNumber=100"),
             goesAhead ? QString() : QStringLiteral("C")); // taken apart onto the screen

    // The next burger and F7: on the table the screen shows, and so is its docket.
    till.enter(QStringLiteral("B1"));
    w->orderInvoice();
    QCOMPARE(OrdersFixture::number("SELECT AccountNumber FROM Invoice WHERE MyNumber IN "
                                   "(SELECT InvoiceNumber FROM InvoiceItem WHERE Code='B1')"),
             double(account));
    const QString docket = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(docket.contains(table) && docket.contains(QLatin1String("BURGER")), qPrintable(docket));
    QVERIFY2(!docket.contains(goesAhead ? QLatin1String("TABLE 1") : QLatin1String("TABLE 5")),
             qPrintable(docket));
}

QTEST_MAIN(TestChangeInvoice)
#include "tst_changeinvoice.moc"
