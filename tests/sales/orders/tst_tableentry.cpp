#include "OrdersFixture.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/InvoiceReopening.h"
#include "sales/orders/TableEntry.h"
#include "sales/orders/TablePictures.h"
#include "till/Utility.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The table picker on every engine: its pending, free and pay lists with
// open, free and unpaid tables and rooms, its keys and its result codes.
class TestTableEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void threeLists_data() { TillFixture::addEngineRows(); }
    void threeLists();
    void sameNumberTwoAccounts_data() { TillFixture::addEngineRows(); }
    void sameNumberTwoAccounts();
    void resultCodes_data() { TillFixture::addEngineRows(); }
    void resultCodes();
    void pendingOfEveryWaiterOutsideTouchMode_data() { TillFixture::addEngineRows(); }
    void pendingOfEveryWaiterOutsideTouchMode();
    void sizeIsKept_data() { TillFixture::addEngineRows(); }
    void sizeIsKept();
    void waiterNamedAsStored_data() { TillFixture::addEngineRows(); }
    void waiterNamedAsStored();

private:
    using Shown = QList<QPair<QString, int>>; // text and picture of each item, in view order
    static Shown shown(const TableEntry& picker);
    static QListWidgetItem* itemNamed(const TableEntry& picker, const QString& tooltip);
    static int runAndClick(TableEntry& picker, const QString& tooltip);

    TillFixture m_fixture;
};

void TestTableEntry::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    utility->currentUser = QStringLiteral("MARY");
    utility->setWaiter(QString());

    // TABLE 1 and TABLE 2 (accounts 2 and 3) come with every new database.
    const struct
    {
        int account;
        const char* name;
    } clients[] = {{100, "TABLE 7"},    {101, "TABLE 12"},   {102, "ROOM 3"},
                   {103, "TABLE 9"},    {104, "TABLE 10"},   {105, "ROOM 4"},
                   {106, "JOHN SMITH"}, {107, "MARY SMITH"}, {108, "TABLE 11"}};
    for (const auto& client : clients)
        QVERIFY(OrdersFixture::addClient(client.account, client.name));

    // Open orders: TABLE 7 and TABLE 12 MARY's, ROOM 3 JOE's.
    QVERIFY(OrdersFixture::addInvoice(300, 100, "P", "MARY"));
    QVERIFY(OrdersFixture::addInvoice(301, 101, "P", "MARY"));
    QVERIFY(OrdersFixture::addInvoice(302, 101, "P", "MARY")); // a second open order: one picture
    QVERIFY(OrdersFixture::addInvoice(303, 102, "P", "JOE"));
    // Posted bills, with what each account still owes.
    const struct
    {
        int invoice;
        int account;
        const char* waiter;
        double amount;
    } bills[] = {{200, 101, "MARY", 50}, {201, 104, "JOE", 20}, {202, 106, "MARY", 15}, {203, 107, "JOE", 10},
                 {204, 107, "MARY", 5},  {205, 105, "JOE", 30}, {206, 108, "JOE", 5}};
    for (const auto& bill : bills) {
        QVERIFY(OrdersFixture::addInvoice(bill.invoice, bill.account, "C", bill.waiter));
        QVERIFY(OrdersFixture::addJournal(bill.account, "I", bill.amount, bill.invoice));
    }
    // TABLE 11's bill is paid.
    QVERIFY(OrdersFixture::addJournal(108, "R", -5, 900));
}

void TestTableEntry::cleanup()
{
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

TestTableEntry::Shown TestTableEntry::shown(const TableEntry& picker)
{
    Shown items;
    for (int row = 0; row < picker.iconView1->count(); ++row) {
        const QListWidgetItem* item = picker.iconView1->item(row);
        items.append({item->text(), item->data(TableEntry::PictureRole).toInt()});
    }
    return items;
}

QListWidgetItem* TestTableEntry::itemNamed(const TableEntry& picker, const QString& tooltip)
{
    for (int row = 0; row < picker.iconView1->count(); ++row) {
        if (picker.iconView1->item(row)->toolTip() == tooltip)
            return picker.iconView1->item(row);
    }
    return nullptr;
}

// Runs the picker modally and clicks the picture of `tooltip` on screen.
int TestTableEntry::runAndClick(TableEntry& picker, const QString& tooltip)
{
    QTimer::singleShot(0, &picker, [&picker, tooltip] {
        QListWidgetItem* item = itemNamed(picker, tooltip);
        if (!item) {
            picker.reject();
            return;
        }
        QListWidget* view = picker.iconView1;
        view->scrollToItem(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
    });
    return picker.exec();
}

void TestTableEntry::threeLists()
{
    TableEntry picker;
    // Pending: MARY's open orders only; TABLE 12 owes money.
    QCOMPARE(shown(picker), Shown({{"7", TablePictures::TableFree}, {"12", TablePictures::TableBusy}}));
    QCOMPARE(picker.selectedKey, QStringLiteral("-1"));
    QVERIFY(!picker.payMode);

    // Free: tables and rooms without an open order; a table that owes money
    // is not free, a room that owes money shows as busy.
    picker.pushButton1->click();
    QCOMPARE(shown(picker), Shown({{"1", TablePictures::TableFree},
                                   {"2", TablePictures::TableFree},
                                   {"9", TablePictures::TableFree},
                                   {"11", TablePictures::TableFree},
                                   {"4", TablePictures::RoomBusy}}));
    QVERIFY(!picker.payMode);

    // Pay: accounts whose bills are unpaid; busy where a bill is MARY's.
    picker.pushButton3->click();
    QVERIFY(picker.payMode);
    QCOMPARE(shown(picker), Shown({{"10", TablePictures::TableFree},
                                   {"12", TablePictures::TableBusy},
                                   {"4", TablePictures::RoomFree},
                                   {"SMITH", TablePictures::RoomBusy},
                                   {"SMITH", TablePictures::RoomBusy}}));
}

void TestTableEntry::sameNumberTwoAccounts()
{
    TableEntry picker;
    picker.pushButton3->click();
    QCOMPARE(runAndClick(picker, "MARY SMITH"), int(TableEntry::PayTableChosen));
    QCOMPARE(picker.selectedName(), QStringLiteral("MARY SMITH"));
    QCOMPARE(picker.selectedAccount(), 107);

    picker.pushButton3->click();
    QCOMPARE(runAndClick(picker, "JOHN SMITH"), int(TableEntry::PayTableChosen));
    QCOMPARE(picker.selectedName(), QStringLiteral("JOHN SMITH"));
    QCOMPARE(picker.selectedAccount(), 106);
}

void TestTableEntry::resultCodes()
{
    TableEntry picker;
    QCOMPARE(runAndClick(picker, "TABLE 12"), int(TableEntry::TableChosen));
    QCOMPARE(picker.selectedName(), QStringLiteral("TABLE 12"));

    // A pick from the pay list; shown again, the same list answers as a
    // plain choice until Pay Table is pressed again.
    picker.pushButton3->click();
    QCOMPARE(runAndClick(picker, "TABLE 10"), int(TableEntry::PayTableChosen));
    QCOMPARE(runAndClick(picker, "TABLE 10"), int(TableEntry::TableChosen));

    QTimer::singleShot(0, &picker, [&picker] { picker.pushButton4->click(); });
    QCOMPARE(picker.exec(), int(TableEntry::PayByInvoice));
    QTimer::singleShot(0, &picker, [&picker] { picker.pushButton2->click(); });
    QCOMPARE(picker.exec(), int(TableEntry::Rejected));
    QTimer::singleShot(0, &picker, [&picker] { QTest::keyClick(&picker, Qt::Key_Escape); });
    QCOMPARE(picker.exec(), int(TableEntry::Rejected));
    QCOMPARE(picker.selectedName(), QStringLiteral("TABLE 10")); // the last choice stands
}

void TestTableEntry::pendingOfEveryWaiterOutsideTouchMode()
{
    settings->writeEntry(QStringLiteral("/Personal/VendPage/MARY"), false);
    TableEntry picker;
    QCOMPARE(shown(picker), Shown({{"7", TablePictures::TableFree},
                                   {"12", TablePictures::TableBusy},
                                   {"3", TablePictures::RoomFree}}));
}

void TestTableEntry::sizeIsKept()
{
    {
        TableEntry picker;
        picker.show();
        picker.resize(900, 700);
        QCoreApplication::processEvents();
    }
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/TableSelectWidth"), 0), 900);
    TableEntry next;
    QCOMPARE(next.size(), QSize(900, 700));
}

// A waiter named in mixed case with letters beyond ASCII finds her own
// open tables, her bills and her code by her name exactly as it was stored,
// on every engine; a colleague whose name differs only in case or accents
// is someone else.
void TestTableEntry::waiterNamedAsStored()
{
    const QString zoe = QStringLiteral("Zo\u00eb M\u00fcller");
    QVERIFY(TillFixture::addUser(zoe, QStringLiteral("4711")));
    QVERIFY(TillFixture::addUser(QStringLiteral("Zoe Muller"), QStringLiteral("4712")));
    QVERIFY(OrdersFixture::addInvoice(310, 103, "P", zoe));                        // TABLE 9
    QVERIFY(OrdersFixture::addInvoice(311, 2, "P", zoe.toUpper()));                // TABLE 1
    QVERIFY(OrdersFixture::addInvoice(312, 3, "P", QStringLiteral("Zoe Muller"))); // TABLE 2
    QVERIFY(OrdersFixture::addInvoice(313, 108, "C", zoe));                        // TABLE 11, posted
    QVERIFY(OrdersFixture::addJournal(108, "I", 8, 313));
    utility->currentUser = zoe;
    utility->setWaiter(zoe);

    TableEntry picker;
    QCOMPARE(shown(picker), Shown({{"9", TablePictures::TableFree}}));
    picker.pushButton3->click();
    QCOMPARE(shown(picker), Shown({{"10", TablePictures::TableFree},
                                   {"11", TablePictures::TableBusy},
                                   {"12", TablePictures::TableFree},
                                   {"4", TablePictures::RoomFree},
                                   {"SMITH", TablePictures::RoomFree},
                                   {"SMITH", TablePictures::RoomFree}}));

    const InvoiceRecords::Waiter waiter = InvoiceRecords::waiterOf(310);
    QCOMPARE(waiter.name, zoe);
    QCOMPARE(waiter.code, QStringLiteral("4711"));
    QCOMPARE(InvoiceRecords::waiterOf(312).code, QStringLiteral("4712"));
    // Her posted bill is hers to find, not her namesake's.
    QCOMPARE(InvoiceReopening::postedAccount(313, zoe), std::optional<int>(108));
    QCOMPARE(InvoiceReopening::postedAccount(313, QStringLiteral("Zoe Muller")), std::optional<int>(-1));
    QCOMPARE(InvoiceReopening::postedAccount(313, zoe.toUpper()), std::optional<int>(-1));
}

QTEST_MAIN(TestTableEntry)
#include "tst_tableentry.moc"
