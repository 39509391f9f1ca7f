// The Documents tab through the real window, on every engine: choosing an
// account fills its four lists, and a void from the invoice list goes
// through and shows the invoice voided. With BROVANEL_SHOT_DIR set the
// window saves a picture of the tab at 800x600.

#include "OrderTill.h"
#include "OrdersFixture.h"

#include "core/widgets/ColourListItem.h"

#include <QHeaderView>
#include <QTabWidget>

class TestHistoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void accountFillsDocumentsAndVoids_data() { TestEnvironment::addEngineRows("engine"); }
    void accountFillsDocumentsAndVoids();
};

void TestHistoryWindow::accountFillsDocumentsAndVoids()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(till.showAtSmallestScreen());
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);

    // Account 100: an unpaid bill of two burgers, a paid one, a voided one,
    // the receipt that paid, a quote, a refund and interest.
    QVERIFY(OrdersFixture::addClient(100, "MARY JONES"));
    QVERIFY(OrdersFixture::addInvoice(100, 100, "C", "ANN"));
    QVERIFY(OrdersFixture::addLine(1, 100, "B1", 2, "BURGER"));
    QVERIFY(OrdersFixture::addJournal(100, "I", 90, 100));
    QVERIFY(OrdersFixture::addJournal(100, "I", 1234.5, 101, 7));
    QVERIFY(OrdersFixture::addJournal(100, "VI", 15, 102));
    QVERIFY(OrdersFixture::addJournal(100, "R", -1234.5, 7));
    QVERIFY(OrdersFixture::addJournal(100, "Q", 99, 103));
    QVERIFY(OrdersFixture::addJournal(100, "RF", 45, 104));
    QVERIFY(OrdersFixture::addJournal(100, "IA", 3, 0));
    const double burgers = OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code='B1'");

    w->comboBox5->setCurrentIndex(0); // Today
    w->AccEdit->setText(QStringLiteral("100"));
    w->stickyClientSearch(true, false);
    w->TabWidget2->setCurrentWidget(w->tab_5);

    QCOMPARE(OrderTill::lineTexts(w->InvoiceListView, 0), QStringLiteral("102|101|100"));
    QCOMPARE(OrderTill::lineTexts(w->InvoiceListView, 3), QStringLiteral("|7|"));
    QCOMPARE(OrderTill::lineTexts(w->ReceiptListView, 2), utility->formatNumber(1234.5, 2));
    QCOMPARE(OrderTill::lineTexts(w->QuoteListView, 0), QStringLiteral("103"));
    QCOMPARE(OrderTill::lineTexts(w->RefundListView, 0), QStringLiteral("104"));
    OrderTill::savePicture(w, "documents");
    // At 800x600 every column of the four lists is in view.
    QApplication::processEvents();
    for (QTreeWidget* list : {w->InvoiceListView, w->ReceiptListView, w->QuoteListView, w->RefundListView}) {
        const QHeaderView* header = list->header();
        const int last = list->columnCount() - 1;
        QVERIFY2(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                     list->viewport()->width(),
                 qPrintable(list->objectName()));
    }

    // The other periods list the same documents of today.
    w->comboBox5->setCurrentIndex(4);
    w->historyPeriod(4);
    QCOMPARE(OrderTill::lineTexts(w->InvoiceListView, 0), QStringLiteral("102|101|100"));

    // The unpaid bill voided from the list: stock back, listed voided.
    QTreeWidgetItem* unpaid = w->InvoiceListView->topLevelItem(2);
    w->InvoiceListView->setCurrentItem(unpaid);
    {
        InputAnswerer answerer({"wrong table"});
        w->pushButton29->click();
        QCOMPARE(answerer.shown, 1);
    }
    QCOMPARE(OrdersFixture::text("SELECT Description FROM Journal WHERE MyNumber=100"), QStringLiteral("VI"));
    QCOMPARE(OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code='B1'"), burgers + 2);
    QCOMPARE(OrderTill::lineTexts(w->InvoiceListView, 0), QStringLiteral("102|101|100"));
    auto* voided = static_cast<ColourListItem*>(w->InvoiceListView->topLevelItem(2));
    QCOMPARE(voided->colour, 1);
    QVERIFY(!(voided->flags() & Qt::ItemIsSelectable));
    // Nothing is left chosen, so the button does nothing more.
    QVERIFY(w->InvoiceListView->currentItem() == nullptr);
    {
        InputAnswerer answerer({"again"});
        w->pushButton29->click();
        QCOMPARE(answerer.shown, 0);
    }
    QCOMPARE(OrdersFixture::count("Voids"), 1);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
