// The till at 800x600 as a waiter uses it: items rung up by code,
// description and barcode, sent to the kitchen and billed. The columns a
// cashier reads stay in view. With BROVANEL_SHOT_DIR set the window saves
// a picture of each step there (run it under xvfb-run to look at them).

#include "OrderTill.h"

#include "sales/orders/OrderLine.h"

#include <QHeaderView>
#include <QTabWidget>

class TestTillLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void waiterRingsUpAndBills();
};

namespace {

// The column lies wholly inside the list's visible width.
bool columnInView(QTreeWidget* list, int column)
{
    const QHeaderView* header = list->header();
    if (header->isSectionHidden(column))
        return false;
    const int left = header->sectionViewportPosition(column);
    return left >= 0 && left + header->sectionSize(column) <= list->viewport()->width();
}

void checkColumnsInView(QTreeWidget* list)
{
    QApplication::processEvents();
    for (int column : {OrderLine::Quantity, OrderLine::Description, OrderLine::Discount, OrderLine::Price})
        QVERIFY2(columnInView(list, column), qPrintable(QStringLiteral("column %1").arg(column)));
    // Every amount whole, not cut short.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QString amount = list->topLevelItem(row)->text(OrderLine::Price);
        QVERIFY2(list->fontMetrics().horizontalAdvance(amount) + 8 <= list->columnWidth(OrderLine::Price),
                 qPrintable(amount));
    }
}

} // namespace

void TestTillLook::waiterRingsUpAndBills()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;
    w->resize(800, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resetOrderEntry();              // as after a login
    w->tabWidget3->setCurrentIndex(0); // the keyboard entry

    till.enter(QStringLiteral("B1"));            // by code
    till.enter(QStringLiteral("chips"));         // by description: found and loaded,
    w->itemReturnPressed();                      // added by the second Enter
    till.enter(QStringLiteral("2000017012503")); // a weight barcode
    till.enter(QStringLiteral("K1"), QStringLiteral("120"));
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|C1|2000017|K1"));
    OrderTill::savePicture(w, "1-rung-up");
    checkColumnsInView(w->VendListView);
    // The layout saved is the one the user chose, not the one fitted to
    // this narrow list.
    w->doSizeChanges();
    const QString user = utility->currentUser;
    QCOMPARE(settings->readNumEntry(SettingsKeys::personal(SettingsKeys::DescriptionWidth, user), 0), 195);
    QCOMPARE(settings->readNumEntry(SettingsKeys::personal(SettingsKeys::AmountWidth, user), 0), 50);

    w->orderInvoice();
    QVERIFY(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA")));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->pendingTotal(nullptr, nullptr);
    OrderTill::savePicture(w, "2-sent-to-kitchen");
    checkColumnsInView(w->VendListView);

    w->processInvoice();
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal"), 45.0 + 15.0 + 100.0 + 1440.0);
    QVERIFY(!till.printed(QStringLiteral("Invoice")).isEmpty());
    OrderTill::savePicture(w, "3-billed");
    checkColumnsInView(w->VendListView);
}

QTEST_MAIN(TestTillLook)
#include "tst_tilllook.moc"
