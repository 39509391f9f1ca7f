// The receive-stock and supplier windows on a screen of 800x600 as a
// manager uses them: on screen whole, every field and button in reach, the
// columns that are read in view. With BROVANEL_SHOT_DIR set each window
// saves a picture there.

#include "TillFixture.h"
#include "core/widgets/ScreenFit.h"
#include "stock/Stock.h"
#include "stock/Supplier.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Every test gets a fresh sqlite database from init, builds its dialog, saves an optional picture,
// then checks placement and columns; cleanup tears the fixture down so the next test starts empty.
class TestStockLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void receivingWindow();
    void supplierWindow();

private:
    static void savePicture(QWidget* window, const char* name);
    static void checkInReach(QWidget* window, const QList<QWidget*>& widgets);
    static void checkColumnsInView(QTreeWidget* list, const QList<int>& columns);

    TillFixture m_fixture;
};

void TestStockLook::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestStockLook::init()
{
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    // Called once the fixture is set up and before any test builds its dialog.
    ScreenFit::fitEveryWindow();
    // Three suppliers, one with every field filled so the supplier window shows long text.
    // O''BRIEN is the SQL escape for a single quote, and each \\n reaches SQL as \n. Milk has 24
    // on order.
    const QStringList shop = {
        "INSERT INTO Supply (Company,Contact,Email,Tel,Fax,Cell,Notes,PostalAddr,PhysicalAddr) VALUES "
        "('FRESH FARMS DAIRY','ANN SMITH','ORDERS@FRESHFARMS.EXAMPLE','021 555 0101','021 555 0102',"
        "'082 555 0103','CALL BEFORE TEN','PO BOX 1\\nFISH HOEK 7974','FARM ROAD 2\\nNOORDHOEK')",
        "INSERT INTO Supply (Company,Contact,Tel) VALUES ('BAKERY CO','BOB','021 555 0200')",
        "INSERT INTO Supply (Company,Contact,Tel) VALUES ('O''BRIEN & SONS WHOLESALE','PAT','021 555 0300')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('K1','FULL CREAM MILK 1L','EA',2,24,'12.50','1.5000','8.35','FRESH FARMS DAIRY')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('B1','BROWN BREAD 700G','LOAF',10,0,'15.00','1.5000','10.00','BAKERY CO')",
    };
    for (const QString& statement : shop)
        QVERIFY(TestDatabase::exec(statement));
    // The dialogs run as the Admin user.
    utility->currentUser = QStringLiteral("Admin");
}

void TestStockLook::cleanup()
{
    m_fixture.tearDown();
}

void TestStockLook::savePicture(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    // With the variable unset or empty, no picture is saved and the test carries on.
    if (folder.isEmpty())
        return;
    // Pending layout and paint events are handled first, so the grab shows the settled window.
    QApplication::processEvents();
    // The file is named after the window, e.g. receive-stock.png in that folder.
    window->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

// Each widget is shown whole inside the window, and the window on screen.
void TestStockLook::checkInReach(QWidget* window, const QList<QWidget*>& widgets)
{
    QApplication::processEvents();
    QVERIFY(ScreenFit::isOnScreen(window));
    for (QWidget* widget : widgets) {
        // The widget's rectangle in window coordinates. For example, a widget at (10,550) of size
        // 100x60 in an 800x600 window reaches row 609 and fails the check below.
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        QVERIFY2(widget->isVisible() && window->rect().contains(place), qPrintable(widget->objectName()));
        // A widget narrower than its minimum size hint would be cut off even inside the window;
        // the object name labels the failure.
        QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), qPrintable(widget->objectName()));
    }
}

void TestStockLook::checkColumnsInView(QTreeWidget* list, const QList<int>& columns)
{
    QApplication::processEvents();
    const QHeaderView* header = list->header();
    for (int column : columns) {
        // The section position is negative when the column is scrolled off to the left. For
        // example, left 700 plus width 150 is 850, which fails against a viewport 780 wide.
        const int left = header->sectionViewportPosition(column);
        QVERIFY2(left >= 0 && left + header->sectionSize(column) <= list->viewport()->width(),
                 qPrintable(QStringLiteral("column %1").arg(column)));
    }
}

void TestStockLook::receivingWindow()
{
    // With both flags true, the cost, markup, price and price checkbox are all shown, so their
    // reach is checked too.
    Stock dialog(true, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Two lines go in: K1 as a plain receipt and B1 as an adjustment of -2.
    for (const char* code : {"K1", "B1"}) {
        dialog.ItemComboBox->setEditText(QLatin1String(code));
        QTest::keyClick(dialog.ItemComboBox, Qt::Key_Return);
        const bool breakage = qstrcmp(code, "B1") == 0;
        if (breakage)
            dialog.QuantityEdit->setText(QStringLiteral("-2"));
        // Set every pass, so the box is cleared again for K1.
        dialog.adjustCheckBox->setChecked(breakage);
        dialog.toolButton1->click();
    }
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
    // K1 is looked up once more so the entry fields are filled for the picture and the reach
    // checks.
    dialog.ItemComboBox->setEditText(QStringLiteral("K1"));
    QTest::keyClick(dialog.ItemComboBox, Qt::Key_Return);
    dialog.textEdit1->setPlainText(QStringLiteral("Invoice 4411, two crates short"));
    savePicture(&dialog, "receive-stock");
    checkInReach(&dialog, {dialog.textEdit1, dialog.SupplierComboBox, dialog.ItemComboBox, dialog.codeLabel,
                           dialog.checkBox2, dialog.QuantityEdit, dialog.unitsLabel, dialog.adjustCheckBox,
                           dialog.costEdit, dialog.markUpEdit, dialog.priceEdit, dialog.toolButton1,
                           dialog.toolButton2, dialog.listView1, dialog.pushButton1, dialog.pushButton2});
    // What a line is: its quantity, unit, item and supplier.
    checkColumnsInView(dialog.listView1,
                       {Stock::QuantityColumn, Stock::UnitColumn, Stock::ItemColumn, Stock::SupplierColumn});
}

void TestStockLook::supplierWindow()
{
    Supplier dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The row at index 1 is made current before the picture and the checks.
    dialog.ListView4->setCurrentItem(dialog.ListView4->topLevelItem(1));
    savePicture(&dialog, "suppliers");
    checkInReach(&dialog, {dialog.LineEdit1, dialog.LineEdit2, dialog.lineEdit5, dialog.LineEdit7,
                           dialog.LineEdit3, dialog.lineEdit6, dialog.TextEdit1, dialog.TextEdit2,
                           dialog.TextEdit3, dialog.ListView4, dialog.PushButton1, dialog.PushButton3,
                           dialog.PushButton4, dialog.PushButton2, dialog.PushButton12});
    // Columns are given by index, as the supplier list names none.
    checkColumnsInView(dialog.ListView4, {0, 1, 3});
}

QTEST_MAIN(TestStockLook)
#include "tst_stocklook.moc"
