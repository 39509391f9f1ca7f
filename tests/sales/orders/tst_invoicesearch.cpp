// The invoice search through the real window on every engine: a posted
// bill opens its account with the bill selected among the unpaid ones;
// anything else, typed text included, is not found and selects nothing;
// at a touch till only the waiter's own unpaid bills are found.

#include "OrderTill.h"
#include "OrdersFixture.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

class TestInvoiceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void findsPostedBills_data() { TestEnvironment::addEngineRows("engine"); }
    void findsPostedBills();
    void touchTillFindsOwnUnpaidBills_data() { TestEnvironment::addEngineRows("engine"); }
    void touchTillFindsOwnUnpaidBills();

private:
    // Table 1 owes two posted bills (100 by MARY, 102 by ANN) and has an
    // open order 101; client 200 has paid its bill 103 (by ANN).
    static void addBills();
    static QStringList selectedRows(QTreeWidget* list);
    // The texts of the message boxes shown since the last call.
    static QStringList messages();
    // Sets ANN's touch mode the way the till does: her preference, applied
    // as the window's once-a-second upkeep would, so that tick keeps it.
    static void setTouchMode(Sales* window, bool touch);
};

void TestInvoiceSearch::addBills()
{
    QVERIFY(OrdersFixture::addInvoice(100, OrderTill::TableAccount, "C", "MARY"));
    QVERIFY(OrdersFixture::addJournal(OrderTill::TableAccount, "I", 24, 100));
    QVERIFY(OrdersFixture::addInvoice(101, OrderTill::TableAccount, "P", "ANN"));
    QVERIFY(OrdersFixture::addInvoice(102, OrderTill::TableAccount, "C", "ANN"));
    QVERIFY(OrdersFixture::addJournal(OrderTill::TableAccount, "I", 10, 102));
    QVERIFY(OrdersFixture::addClient(200, "JOE"));
    QVERIFY(OrdersFixture::addInvoice(103, 200, "C", "ANN"));
    QVERIFY(OrdersFixture::addJournal(200, "I", 10, 103, 7));
    QVERIFY(OrdersFixture::addJournal(200, "R", -10, 7));
}

QStringList TestInvoiceSearch::selectedRows(QTreeWidget* list)
{
    QStringList rows;
    for (const QTreeWidgetItem* item : list->selectedItems())
        rows << item->text(0);
    return rows;
}

QStringList TestInvoiceSearch::messages()
{
    QStringList texts;
    for (const auto& shown : MessageBox::history())
        texts << shown.text;
    MessageBox::clearHistory();
    return texts;
}

void TestInvoiceSearch::setTouchMode(Sales* window, bool touch)
{
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::VendPage, utility->currentUser), touch);
    window->updateGuiControls(true);
    QCOMPARE(window->menuBar()->isHidden(), touch);
}

void TestInvoiceSearch::findsPostedBills()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    addBills();
    setTouchMode(w, false); // the number is typed in a dialog
    ModalAnswerer answerer;
    MessageBox::clearHistory();

    // An order being entered: refused before asking.
    till.enter(QStringLiteral("K1"));
    QVERIFY(!w->searchInvoiceNumber());
    QCOMPARE(messages(), QStringList{"PLEASE COMPLETE YOUR CURRENT ORDER FIRST"});
    w->VendListView->clear();

    // Cancelled, an open order, a number of nothing and typed SQL: not
    // found, and the client box stays as it was.
    answerer.inputs = QStringList{QString(), "101", "999", "1' OR '1'='1", "100 OR 1=1"};
    for (int search = 0; search < 5; ++search)
        QVERIFY(!w->searchInvoiceNumber());
    QCOMPARE(messages(), QStringList({"Could not find any matching Invoice # 101",
                                      "Could not find any matching Invoice # 999",
                                      "Could not find any matching Invoice # 1' OR '1'='1",
                                      "Could not find any matching Invoice # 100 OR 1=1"}));
    QVERIFY(w->AccEdit->text().isEmpty());
    QCOMPARE(w->PayListView->topLevelItemCount(), 0);
    QVERIFY(w->statusBarWidget->currentMessage().isEmpty());

    // A posted bill: its account is loaded, the receipt tab shows with the
    // bill alone selected among the unpaid ones.
    answerer.inputs = QStringList{"100"};
    QVERIFY(w->searchInvoiceNumber());
    QVERIFY(messages().isEmpty());
    QCOMPARE(w->AccEdit->text(), QStringLiteral("2"));
    QCOMPARE(utility->account(), OrderTill::TableAccount);
    QCOMPARE(w->TabWidget2->currentWidget(), w->tab_4);
    QCOMPARE(w->PayListView->topLevelItemCount(), 2);
    QCOMPARE(selectedRows(w->PayListView), QStringList{"100"});
    // The documents list stands on the bill too, so View Invoice and Void
    // Invoice act on it without another tap.
    QCOMPARE(selectedRows(w->InvoiceListView), QStringList{"100"});
    QVERIFY(w->InvoiceListView->currentItem());
    QCOMPARE(w->InvoiceListView->currentItem()->text(0), QStringLiteral("100"));
}

void TestInvoiceSearch::touchTillFindsOwnUnpaidBills()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    addBills();
    setTouchMode(w, true);
    ModalAnswerer answerer;
    MessageBox::clearHistory();

    // On the keypad: MARY's bill is not found by ANN; the paid one is
    // refused and leaves no account chosen and order entry off.
    answerer.codes = QStringList{"100", "103"};
    QVERIFY(!w->searchInvoiceNumber());
    QVERIFY(!w->searchInvoiceNumber());
    QCOMPARE(messages(),
             QStringList({"Could not find any matching Invoice # 100", "Invoice # 103 is already paid"}));
    QCOMPARE(answerer.keypadsShown, 2);
    QCOMPARE(utility->account(), -1);
    QVERIFY(!w->TabWidget2->isTabEnabled(w->TabWidget2->indexOf(w->tab)));

    // ANN's own unpaid bill opens its account.
    answerer.codes = QStringList{"102"};
    QVERIFY(w->searchInvoiceNumber());
    QVERIFY(messages().isEmpty());
    QCOMPARE(utility->account(), OrderTill::TableAccount);
    QCOMPARE(w->PayListView->topLevelItemCount(), 2);
    QCOMPARE(selectedRows(w->PayListView), QStringList{"102"});
    QVERIFY(!answerer.ranOutOfCodes);
}

QTEST_MAIN(TestInvoiceSearch)
#include "tst_invoicesearch.moc"
