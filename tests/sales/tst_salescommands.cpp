/*
 * Qt Test cases that drive one till sales window per test through its commands and check the
 * widgets, the status bar, the message box history and the rows written to the test database. Each
 * test builds a fresh TillWindowFixture, calls setUp with an engine name, and only then touches
 * the window or inserts rows. Commands that open modal dialogs are handled by a QTimer that polls
 * QApplication::activeModalWidget() every 10 ms and closes what it finds, or by ModalAnswerer and
 * PreviewAnswerer, which take queued answers. The global utility object and MessageBox's static
 * history and answers are shared across tests, so tests clear the history before counting and
 * restore auto-answer after turning it off.
 */
#include "OtherTill.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/widgets/NumEntry.h"
#include "documents/DocPrint.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>

#include "catalogue/VendTable.h"
#include "core/widgets/DateDialog.h"
#include "prefs/Prefs.h"
#include "sales/HelpViewer.h"
#include "stock/Stock.h"
#include "stock/Supplier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

// The window's commands that need no second till: the entry-area resets,
// the serial-number search, the touch pad refresh after the managers, help
// and about, and the table list that loads a client only when chosen.
class TestSalesCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so setUpTestApplication precedes every fixture built below.
    void initTestCase() { setUpTestApplication(); }

    void priceTierNames_data();
    void priceTierNames();
    void resetsWriteLocaleZeros();
    void clientLockFollowsOrderLines();
    // The test fetches an engineName column, so these rows must supply one.
    void categorySwitchesEntryArea_data() { TillFixture::addEngineRows(); }
    void categorySwitchesEntryArea();
    void itemCleanupOnlyWhileTyping();
    void serialSearch_data();
    void serialSearch();
    void departmentRefreshKeepsOrder_data() { TillFixture::addEngineRows(); }
    void departmentRefreshKeepsOrder();
    void inventoryManagerIsKept();
    void stockCommandsOpenTheirWindows();
    void helpOpensOnce();
    void aboutNamesUserAndCashAccount();
    void tableListLoadsOnChoiceOnly();
    void waiterAddedInThePreferences();
    void statusTextAroundCommand();
    void changeInvoiceKeyOnEveryPage();
    void utilityMembersReachTheirWork();
    void commandsAskForTheirClient_data() { TillFixture::addEngineRows(); }
    void commandsAskForTheirClient();
};

// Returns the combo box texts in index order; an empty box gives an empty list, which lets
// QCOMPARE check both the names and their order.
static QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Three rows per engine, each named with the engine so a failure shows which database it came
// from. The expected lists say how the names are read: an empty base name becomes "Base" and empty
// tier names are left out, so ("", "", "Staff") gives {"Base", "Staff"}.
void TestSalesCommands::priceTierNames_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("tier1");
    QTest::addColumn<QString>("tier2");
    QTest::addColumn<QStringList>("expected");

    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QString e = engine.name;
        QTest::addRow("all named, %s", qPrintable(e)) << e << "Retail"
                                                      << "Trade"
                                                      << "Staff" << QStringList{"Retail", "Trade", "Staff"};
        QTest::addRow("only tier 2, %s", qPrintable(e)) << e << ""
                                                        << ""
                                                        << "Staff" << QStringList{"Base", "Staff"};
        QTest::addRow("none named, %s", qPrintable(e)) << e << ""
                                                       << ""
                                                       << "" << QStringList{"Base"};
    }
}

// The names are written after setUp, so loadPriceTierNames has to be called again to read them;
// both price combo boxes must end up with the same list.
void TestSalesCommands::priceTierNames()
{
    QFETCH(QString, engineName);
    QFETCH(QString, base);
    QFETCH(QString, tier1);
    QFETCH(QString, tier2);
    QFETCH(QStringList, expected);

    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    // The UPDATE has no WHERE, so it sets the names on every SysInfo row.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE SysInfo SET BaseName=?, Tier1Name=?, Tier2Name=?"),
                               {base, tier1, tier2}));
    till.window->loadPriceTierNames();
    QCOMPARE(items(till.window->comboBox20), expected);
    QCOMPARE(items(till.window->PriceComboBox), expected);
}

// Fills the tender and client fields and hides ChangeEdit, then checks that the two clear methods
// empty the texts, uncheck the box, show ChangeEdit again and write zero amounts in the current
// locale.
void TestSalesCommands::resetsWriteLocaleZeros()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    // Set after setUp and before the clears, so the zeros must be formatted with the locale in
    // force at clear time: de_DE writes "0,00" with a comma, not "0.00".
    utility->setLocale(QStringLiteral("de_DE"));
    w->CashAmountEdit->setText(QStringLiteral("12"));
    w->TipAmountEdit->setText(QStringLiteral("3"));
    w->SetNameEdit->setText(QStringLiteral("Someone"));
    w->CheckBox2->setChecked(true);
    w->ChangeEdit->hide();

    w->clearTenderFields();
    w->clearClientForm();

    QCOMPARE(w->CurBalEdit->text(), QStringLiteral("0,00"));
    QCOMPARE(w->ChangeEdit->text(), QStringLiteral("0,00"));
    QCOMPARE(w->SetDiscountAEdit->text(), QStringLiteral("0,00"));
    QVERIFY(w->CashAmountEdit->text().isEmpty());
    QVERIFY(w->TipAmountEdit->text().isEmpty());
    QVERIFY(!w->ChangeEdit->isHidden());
    QVERIFY(w->SetNameEdit->text().isEmpty());
    QVERIFY(!w->CheckBox2->isChecked());
    QCOMPARE(w->OutBalEdit->palette().color(QPalette::Base), QColor(Qt::blue));
}

// With no order lines the client can still be chosen and pushButton30 is off; once a line exists
// the two swap.
void TestSalesCommands::clientLockFollowsOrderLines()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    w->updateClientLock();
    QVERIFY(!w->pushButton30->isEnabled());
    // isEnabledTo(GroupBox1) checks only the widgets up to the group box, so the result does not
    // depend on whether the group box or the window itself is enabled.
    QVERIFY(w->NameComboBox->isEnabledTo(w->GroupBox1));

    // Passing the view as parent appends the item as a top-level row owned by the view, which is
    // enough for updateClientLock to see an order line.
    new QTreeWidgetItem(w->VendListView, QStringList{QStringLiteral("1"), QStringLiteral("Soup")});
    w->updateClientLock();
    QVERIFY(w->pushButton30->isEnabled());
    QVERIFY(!w->NameComboBox->isEnabledTo(w->GroupBox1));
}

// Category 2 swaps the item combo box for the notes field and takes the discount from
// clientOtherDiscount ("7"); category 0 brings the item entry back with clientMerchDiscount ("5").
void TestSalesCommands::categorySwitchesEntryArea()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    // Written before categoryChanged, which reads the tax names: a named tax 1 shows tax1_tb, and
    // the empty tax 2 name hides tax2_tb.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE SysInfo SET Tax1Name='VAT', Tax2Name=''")));
    w->clientMerchDiscount = QStringLiteral("5");
    w->clientOtherDiscount = QStringLiteral("7");

    w->categoryChanged(2);
    QVERIFY(!w->NotesEdit->isHidden());
    QVERIFY(w->ItemComboBox->isHidden());
    QCOMPARE(w->NotesEdit->palette().color(QPalette::Base), QColor(Qt::blue));
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Notes DO NOT appear on the Invoice"));
    QCOMPARE(w->LessEdit->text(), QStringLiteral("7"));

    w->categoryChanged(0);
    QVERIFY(w->NotesEdit->isHidden());
    QVERIFY(!w->ItemComboBox->isHidden());
    QVERIFY(!w->tax1_tb->isHidden());
    QVERIFY(w->tax2_tb->isHidden());
    QCOMPARE(w->LessEdit->text(), QStringLiteral("5"));
}

// Checks that the item field clears its looked-up item only when the user edits it, and not when
// code sets its text.
void TestSalesCommands::itemCleanupOnlyWhileTyping()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    // Stopped so its timeouts cannot change the fields between the steps and checks below.
    w->upkeepTimer->stop();
    // The window must be shown and active, because Qt gives keyboard focus and key events only to
    // widgets in the active window.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->tabWidget3->setCurrentIndex(0);
    w->tax1_tb->setEnabled(true);
    w->tax1_tb->setChecked(false);
    w->tax2_tb->setEnabled(false);
    w->tax2_tb->setChecked(true);

    // Set from code while another field has the focus: nothing else changes.
    w->PriceEdit->setFocus();
    w->PriceEdit->setText(QStringLiteral("12.50"));
    w->itemLoaded = true;
    // Goes through setText with PriceEdit focused, so the price and itemLoaded must survive.
    w->itemLineEdit->setText(QStringLiteral("COLA"));
    QCOMPARE(w->PriceEdit->text(), QStringLiteral("12.50"));
    QVERIFY(w->itemLoaded);

    // Typing drops the looked-up item; a weight barcode's quantity stays.
    w->QuantityEdit->setText(QStringLiteral("0.750"));
    w->quantityFromBarcode = true;
    w->ItemComboBox->setFocus();
    QTRY_VERIFY(w->ItemComboBox->hasFocus());
    // Selecting all and pressing Backspace is a user edit that empties the field. It must clear
    // the price and itemLoaded and reset the tax toggles to tax 1 on and tax 2 off, even though
    // tax2_tb was disabled and checked.
    w->itemLineEdit->selectAll();
    QTest::keyClick(w->itemLineEdit, Qt::Key_Backspace);
    QVERIFY(w->PriceEdit->text().isEmpty());
    QVERIFY(!w->itemLoaded);
    QVERIFY(w->tax1_tb->isChecked());
    QVERIFY(!w->tax2_tb->isChecked());
    QCOMPARE(w->QuantityEdit->text(), QStringLiteral("0.750"));

    // Without the barcode flag the same kind of edit (typing "A", then Backspace) resets the
    // quantity and its label to "1".
    w->quantityFromBarcode = false;
    QTest::keyClicks(w->itemLineEdit, QStringLiteral("A"));
    QTest::keyClick(w->itemLineEdit, Qt::Key_Backspace);
    QCOMPARE(w->QuantityEdit->text(), QStringLiteral("1"));
    QCOMPARE(w->QtyLabel->text(), QStringLiteral("1"));
}

void TestSalesCommands::serialSearch_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("expectedInvoice"); // 0: not found

    // Fixture: open lines and archived lines, see serialSearch().
    const struct
    {
        const char* name;
        const char* serial;
        int invoice;
    } cases[] = {
        {"open line wins over archive", "SN-1", 11},
        {"only archived", "SN-2", 22},
        {"open line without invoice", "SN-3", 33},
        {"apostrophe", "O'SN-4", 44},
        {"unknown", "SN-9", 0},
    };
    // Five cases for each engine; every row runs against the database layout inserted in
    // serialSearch().
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const auto& c : cases)
            QTest::addRow("%s, %s", c.name, qPrintable(engine.name))
                << engine.name << QString::fromLatin1(c.serial) << c.invoice;
    }
}

// SN-1 is open on 11 and archived on 99, so 11 means open lines are searched first. SN-2 is only
// archived. SN-3 has an open line with no invoice number and an archived one on 33, so an open
// line without an invoice must be passed over. O'SN-4 checks that a quote in the serial does not
// break the lookup.
void TestSalesCommands::serialSearch()
{
    QFETCH(QString, engineName);
    QFETCH(QString, serial);
    QFETCH(int, expectedInvoice);

    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    const QString open =
        QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Description, SerialNo) VALUES (?, 'x', ?)");
    const QString archived = QStringLiteral(
        "INSERT INTO InvoiceItemArchive (InvoiceNumber, Description, SerialNo) VALUES (?, 'x', ?)");
    QVERIFY(TestDatabase::exec(open, {11, "SN-1"}));
    QVERIFY(TestDatabase::exec(archived, {99, "SN-1"}));
    QVERIFY(TestDatabase::exec(archived, {22, "SN-2"}));
    // A QVariant made from an int QMetaType with no value is a null int, so the open SN-3 line is
    // stored with a NULL InvoiceNumber.
    QVERIFY(TestDatabase::exec(open, {QVariant(QMetaType(QMetaType::Int)), "SN-3"}));
    QVERIFY(TestDatabase::exec(archived, {33, "SN-3"}));
    QVERIFY(TestDatabase::exec(open, {44, "O'SN-4"}));
    // Invoice 11 is stored with status 'P' and the others with 'C'; the test checks afterwards
    // that the reprint left 11 at 'P'.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status) VALUES (11, 1, 'P')")));
    for (int posted : {22, 33, 44})
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status) VALUES (?, 1, 'C')"),
            {posted}));

    // The reprint's preview is closed; its document names the invoice.
    QStringList reprinted;
    QTimer previews;
    // The timer fires inside the modal loops that serialSearch starts. When the active modal
    // widget is a DocPrint preview, it records docName and clicks pushButton4 to close it;
    // anything else is left alone.
    QObject::connect(&previews, &QTimer::timeout, &previews, [&reprinted] {
        if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
            reprinted << preview->docName;
            preview->pushButton4->click();
        }
    });
    previews.start(10);

    // The expectations below show what the search does with it: a reprint ends with documentMode
    // 0, and a serial that is not found leaves it at 1.
    utility->setQuoteMode(true);
    MessageBox::clearHistory();
    // Answers the serial number prompt with the row's serial; answers are taken from inputs in
    // order.
    ModalAnswerer answerer;
    answerer.inputs = {serial};
    till.window->serialSearch();

    if (expectedInvoice == 0) {
        // Not found: exactly one message, its text ending with the serial typed, and no preview.
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().text,
                 QStringLiteral("Could not find any matching serial number %1").arg(serial));
        QCOMPARE(utility->documentMode, 1);
        QVERIFY(reprinted.isEmpty());
    } else {
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(reprinted.size(), 1);
        // The document name must end in "_Invoice" or "_Invoiceexc" followed by the number. For 11
        // it matches "x_Invoice11" and "x_Invoiceexc11", but the $ anchor rejects "x_Invoice110".
        const QRegularExpression bill(QStringLiteral("_Invoice(exc)?%1$").arg(expectedInvoice));
        QVERIFY2(bill.match(reprinted.first()).hasMatch(), qPrintable(reprinted.first()));
        QCOMPARE(utility->documentMode, 0);
    }
    QVERIFY(till.window->statusBar()->currentMessage().isEmpty());
    // A reprint leaves the open invoice open and posts nothing.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=11")).toString(),
             QStringLiteral("P"));
    // The scalar is compared as text, so the check holds whatever integer type an engine returns
    // for COUNT(*).
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toString(),
             QStringLiteral("0"));

    // Cancel runs no search and leaves no status text.
    MessageBox::clearHistory();
    // A null string stands for the user pressing Cancel on the prompt.
    answerer.inputs = {QString()};
    till.window->serialSearch();
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(till.window->statusBar()->currentMessage().isEmpty());
}

// After both managers close, the touch pad is rebuilt from Departments in Rank order. So "Starters
// & Soups" (rank 1) goes on toolButton5 and "Mains" (rank 2) on toolButton6, and toolButton7 is
// hidden because only two departments exist. The order line must survive with no REMOVE ITEM
// logged, and each manager logs one MANAGE row, two in all.
void TestSalesCommands::departmentRefreshKeepsOrder()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Departments (Department, Rank, Image) VALUES ('Mains', 2, ''), "
                       "('Starters & Soups', 1, '')")));
    new QTreeWidgetItem(w->VendListView, QStringList{QStringLiteral("1"), QStringLiteral("Soup")});
    w->VendListView->setCurrentItem(w->VendListView->topLevelItem(0));

    // The managers are closed as soon as they show.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        // done(0) ends the manager's exec, so control returns to the command, which then refreshes
        // the pad.
        if (auto* manager = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            manager->done(0);
    });
    closer.start();
    w->manageDepartments();
    w->manageCompositions();
    closer.stop();

    // In button text a single & marks a shortcut letter, so the refresh has to double it for the
    // name to show with its ampersand.
    QCOMPARE(w->toolButton5->text(), QStringLiteral("Starters && Soups")); // an & shows as itself
    QCOMPARE(w->toolButton6->text(), QStringLiteral("Mains"));
    QVERIFY(!w->toolButton6->isHidden());
    QVERIFY(w->toolButton7->isHidden());
    QVERIFY(!w->toolButton4->isEnabled());
    QCOMPARE(w->VendListView->topLevelItemCount(), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='REMOVE ITEM'"))
                 .toString(),
             QStringLiteral("0"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info='MANAGE'")).toString(),
        QStringLiteral("2"));
}

// One inventory manager for the whole run, opened on the inventory; after
// the department manager its department boxes follow the changes.
void TestSalesCommands::inventoryManagerIsKept()
{
    // The first editInventory creates vendTable, whose pointer is kept. The second call, made
    // after the department manager, must reuse the same object, and its department box must now
    // list GRILL.
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Departments (Department, Rank, Image) VALUES ('BAR', 0, '')")));
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Inventory (Code, Description, Department) VALUES ('1', 'COLA', 'BAR')")));

    QStringList shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&shown] {
        // Checked for VendTable before the else branch, so any other modal dialog is taken to be
        // the department manager, which gets GRILL inserted before it closes.
        auto* manager = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!manager)
            return;
        if (auto* inventory = qobject_cast<VendTable*>(manager)) {
            shown << inventory->tableName + QLatin1Char(':') +
                         QString::number(inventory->ListView->topLevelItemCount());
        } else {
            // A department added while the department manager is open.
            TestDatabase::exec(
                QStringLiteral("INSERT INTO Departments (Department, Rank, Image) VALUES ('GRILL', 1, '')"));
        }
        manager->done(0);
    });
    closer.start();
    w->editInventory();
    VendTable* kept = w->vendTable;
    w->manageDepartments();
    w->editInventory();
    closer.stop();

    // Each showing records the table name and its one row, COLA.
    QCOMPARE(shown, (QStringList{"Inventory:1", "Inventory:1"}));
    QCOMPARE(w->vendTable, kept);
    QCOMPARE(kept->DepartmentComboBox->findText(QStringLiteral("GRILL")) >= 0, true);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='INVENTORY' AND "
                                                 "Info='MANAGE'"))
                 .toString(),
             QStringLiteral("2"));
}

// Receive Stock, Suppliers, Orders and Received Stock Audit open the stock
// windows and documents, each after its log row; the receiving dialog gets
// the user's price rights.
void TestSalesCommands::stockCommandsOpenTheirWindows()
{
    // Each stock command is triggered through its action while the timer records what opens: for
    // Stock the state of checkBox2, for any other dialog its class name.
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    till.logInWith({QStringLiteral("wyb")});
    // With price adjustment refused for Admin, the receiving dialog's checkBox2 must be unchecked;
    // arg() formats the false as "0".
    QVERIFY(
        TestDatabase::exec(QStringLiteral("UPDATE Personel SET StockPriceAdjust='N' WHERE Name='Admin'")));

    QStringList shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&shown] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window)
            return;
        if (auto* receiving = qobject_cast<Stock*>(window))
            shown << QStringLiteral("Stock adjust %1").arg(receiving->checkBox2->isChecked());
        else
            shown << QString::fromLatin1(window->metaObject()->className());
        window->done(0);
    });
    closer.start();
    w->fileReceiveStockAction->trigger();
    w->editManageGroupSuppliersAction->trigger();
    w->ViewReportsGroupRecieved_Stock_AuditAction->trigger();
    // Answers the message box that Orders raises; Orders opens no dialog, which is why three
    // entries are shown, and its last message is "Operation cancelled".
    MessageBox::setNextAnswer(1);
    w->editManageGroupOrdersAction->trigger();
    closer.stop();

    QCOMPARE(shown, (QStringList{"Stock adjust 0", "Supplier", "DateDialog"}));
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation cancelled"));
    // The action names must be spelled exactly as logged, including STOCK RECEIEVED. ORDER BY
    // Action sorts STOCK RECEIEVED, STOCK TRACE, SUPPLIERS, which fixes the order of the expected
    // rows.
    QSqlQuery log(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action IN ('STOCK RECEIEVED', "
                                 "'SUPPLIERS', 'STOCK TRACE') ORDER BY Action"));
    QStringList rows;
    while (log.next())
        rows << log.value(0).toString() + QLatin1Char(':') + log.value(1).toString();
    QCOMPARE(rows, (QStringList{"STOCK RECEIEVED:", "STOCK TRACE:REPORT", "SUPPLIERS:MANAGE"}));
}

// Checks that the help viewer opens on index.html, that a second Contents while it is open does
// not move it back there, and that Escape and the Close button each close it.
void TestSalesCommands::helpOpensOnce()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    QVERIFY(!w->helpClient->isOpen());
    w->helpContents();
    QVERIFY(w->helpClient->isOpen());
    QVERIFY(w->helpClient->currentPage().endsWith(QStringLiteral("/share/Brovanel/help/index.html")));
    QVERIFY(w->helpClient->browser()->toPlainText().contains(QStringLiteral("Brovanel help")));

    // A second Contents while the viewer is open leaves it on its page.
    const QString login =
        QFileInfo(w->helpClient->currentPage()).absolutePath() + QStringLiteral("/login.html");
    w->helpClient->browser()->setSource(QUrl::fromLocalFile(login));
    w->helpContents();
    QVERIFY(w->helpClient->currentPage().endsWith(QStringLiteral("/login.html")));

    // Escape closes it, and so does its Close button.
    QVERIFY(QTest::qWaitForWindowActive(w->helpClient));
    QTest::keyClick(w->helpClient->browser(), Qt::Key_Escape);
    QVERIFY(!w->helpClient->isOpen());
    w->helpContents();
    QVERIFY(w->helpClient->isOpen());
    QPushButton* close = nullptr;
    // The Close button is found by its text; if several matched, the last one found would be used.
    for (QPushButton* button : w->helpClient->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Close"))
            close = button;
    }
    QVERIFY(close);
    close->click();
    QVERIFY(!w->helpClient->isOpen());
}

// ModalAnswerer records the text of each message it answers; exactly one is expected, naming the
// logged-in user and the cash account. The host name is matched HTML-escaped because the message
// is rich text.
void TestSalesCommands::aboutNamesUserAndCashAccount()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    till.logInWith({QStringLiteral("wyb")});
    ModalAnswerer answerer;
    till.window->helpAbout();
    QCOMPARE(answerer.messages.size(), 1);
    const QString text = answerer.messages.first();
    QVERIFY(text.contains(QStringLiteral("You are <b><em>Admin</em></b>")));
    QVERIFY(text.contains(utility->hostName.toHtmlEscaped()));
    QVERIFY(text.contains(QStringLiteral("Your Cash account is <b><em>CASH</em></b>")));
}

// The administrator adds a waiter in the preferences, which the window opens
// only for a user with the right; the site is reloaded when they close, and
// the new waiter logs in with the code typed in small letters.
void TestSalesCommands::waiterAddedInThePreferences()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    till.logInWith({QStringLiteral("wyb")});

    // Counts how often the preferences open. The driver is still running during the second call
    // below, so a second opening would make the count 2.
    int opened = 0;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, &driver, [&opened] {
        auto* prefs = qobject_cast<Prefs*>(QApplication::activeModalWidget());
        if (!prefs)
            return;
        ++opened;
        // Local to the lambda, so its answers cover only the prompts raised by the two clicks: the
        // name, short code and login code of the new waiter.
        ModalAnswerer answerer;
        answerer.inputs = {QStringLiteral("Ann"), QStringLiteral("AN"), QStringLiteral("ab12")};
        prefs->PushButton16->click();
        prefs->ALINE1->setText(QStringLiteral("Ann's Diner"));
        // After this click preferences() returns, and the reloaded utility->aline1 must hold the
        // new site name.
        prefs->PushButton12->click();
    });
    driver.start();
    w->preferences();
    QCOMPARE(opened, 1);
    QCOMPARE(utility->aline1, QStringLiteral("Ann's Diner"));

    till.logInAsWaiter(QStringLiteral("ab12"));
    QCOMPARE(utility->currentUser, QStringLiteral("Ann"));
    // With the Preferences right removed from Ann, the command must refuse with one message and
    // never open the dialog.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET Preferences='N' WHERE Name='Ann'")));
    MessageBox::clearHistory();
    w->preferences();
    driver.stop();
    QCOMPARE(opened, 1);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("You do not have the right to use this command."));
}

// Emitting highlighted imitates moving over a table without choosing it; no message recorded
// during that may mention clientDetails.
void TestSalesCommands::tableListLoadsOnChoiceOnly()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    w->NameComboBox->addItems({QStringLiteral("TABLE 1"), QStringLiteral("TABLE 2")});
    MessageBox::clearHistory();
    emit w->NameComboBox->highlighted(1);
    for (const MessageBox::Record& record : MessageBox::history())
        QVERIFY2(!record.text.contains(QLatin1String("clientDetails")), qPrintable(record.text));
}

void TestSalesCommands::statusTextAroundCommand()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    till.logInWith({QStringLiteral("wyb")});
    // The status text stands while the command runs and is gone afterwards.
    QString shownDuringRun;
    // A zero-time single shot runs at the first event loop pass, which happens inside cashUp's
    // mode box, so it reads the status text while the command is still running.
    QTimer::singleShot(0, till.window, [&] { shownDuringRun = till.window->statusBar()->currentMessage(); });
    ModalAnswerer answerer;
    // Turned off so the mode box takes the queued Cancel. It is turned back on afterwards because
    // MessageBox's setting is shared with later tests.
    MessageBox::setAutoAnswer(false);
    MessageBox::setNextAnswer(2); // Cancel in the cash up's mode box
    till.window->cashUp();
    MessageBox::setAutoAnswer(true);
    QCOMPARE(shownDuringRun, QStringLiteral("Performing Cash Up ..."));
    QVERIFY(till.window->statusBar()->currentMessage().isEmpty());
}

// Ctrl+F12 reaches the invoice change from every page, in touch mode with
// the menu bar hidden, wherever the cursor is.
void TestSalesCommands::changeInvoiceKeyOnEveryPage()
{
    TillWindowFixture<Sales> till;
    // The lambda runs inside setUp and adds the waiter Ann with login code 1234, which
    // logInAsWaiter then uses.
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Ann"), QStringLiteral("1234")));
    }));
    Sales* w = till.window;
    till.logInAsWaiter(QStringLiteral("1234"));
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->menuBar()->isHidden());

    // The shortcut is found among the window's children by its key sequence; the spy counts its
    // activations.
    QShortcut* key = nullptr;
    for (QShortcut* shortcut : w->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_F12))
            key = shortcut;
    QVERIFY(key);
    QSignalSpy pressed(key, &QShortcut::activated);

    ModalAnswerer answerer; // cancels the invoice number dialog
    // One field per page of TabWidget2: page 0 ItemComboBox, 1 CashAmountEdit, 2 comboBox5, 3
    // SetNameEdit.
    const QList<QWidget*> fields = {w->ItemComboBox, w->CashAmountEdit, w->comboBox5, w->SetNameEdit};
    for (int page = 0; page < fields.size(); ++page) {
        w->activateWindow(); // back from the number dialog of the last press
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->TabWidget2->setCurrentIndex(page);
        w->tabWidget3->setCurrentIndex(0);
        fields.at(page)->setFocus();
        // Sent to whatever widget holds focus, as a real key press would be, so the shortcut must
        // fire from inside each field; after page p the spy must show p + 1 activations.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(pressed.count(), page + 1);
    }
}

// The window installs the work behind the Utility object's members that
// reach a subsystem: on a fresh window each one comes to its first question
// or dialog (no account is chosen, and every question is declined); the
// month's interest is charged to the current account, a receipt has its
// document and a posted bill is reopened.
void TestSalesCommands::utilityMembersReachTheirWork()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    utility->currentUser = QStringLiteral("Admin");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Each statement binds today's date as its only parameter: a posted bill 301 on account 7 for
    // waiter BOB, its journal line, and receipt 7001.
    for (const QString& statement :
         {QStringLiteral("INSERT INTO Invoice (MyNumber,AccountNumber,Status,Waiter,MyDate) VALUES "
                         "(301,7,'C','BOB',?)"),
          QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) VALUES "
                         "(7,'I',?,30,301)"),
          QStringLiteral("INSERT INTO Receipt (MyNumber,AccountNumber,MyDate,CashAmount,Waiter) VALUES "
                         "(7001,7,?,30,'BOB')")})
        QVERIFY(TestDatabase::exec(statement, {today}));
    const QString noClient = QStringLiteral("You have not selected a valid client.");
    // firstBox is checked when it is not empty; otherwise firstDialog must be the first dialog
    // caught by the timer.
    const struct
    {
        const char* member;
        std::function<void()> call;
        QString firstBox;    // the text of the first message box, if one comes first
        QString firstDialog; // else the title of the first dialog ("preview" for a document)
    } members[] = {
        {"statement", [] { utility->statement(0); }, noClient, {}},
        {"journalTrail", [] { utility->journalTrail(); }, noClient, {}},
        {"auditTrail", [] { utility->auditTrail(); }, noClient, {}},
        {"mailStatements",
         [] { utility->mailStatements(); },
         "Confirm that you wish to print statements for mailing\nThis may take a few minutes",
         {}},
        {"mailRenewals",
         [] { utility->mailRenewals(); },
         "Confirm that you wish to print renewals for mailing\nThis may take a few minutes",
         {}},
        {"cashUp", [] { utility->cashUp(); }, "Please select the mode for cash up", {}},
        {"cashDateReports", [] { utility->cashDateReports(); }, {}, "Cash Date"},
        {"waiterCashUp", [] { utility->waiterCashUp(); }, {}, "Waiter Cash Up"},
        {"monthEnd", [] { utility->monthEnd(); }, {}, "Month End"},
        {"analysis", [] { utility->analysis(); }, {}, "Start Date for Analysis"},
        {"periodReports", [] { utility->periodReports("2026-06-01", "2026-06-30"); }, {}, "preview"},
        {"voidInvoice", [] { utility->voidInvoice(301); }, {}, "Void Invoice"},
        {"voidReceipt", [] { utility->voidReceipt(7001); }, {}, "Void Receipt"},
        {"recordReceipt", [] { utility->recordReceipt(7001, false, 0, 0, 0, false); }, {}, "preview"},
    };

    QStringList dialogs;
    QTimer closer;
    // Rejects every modal dialog as it appears and records its window title, or "preview" for a
    // DocPrint, so each member stops at its first dialog.
    connect(&closer, &QTimer::timeout, &closer, [&dialogs] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << (qobject_cast<DocPrint*>(dialog) ? QStringLiteral("preview") : dialog->windowTitle());
            dialog->reject();
        }
    });
    closer.start(10);
    for (const auto& member : members) {
        MessageBox::clearHistory();
        dialogs.clear();
        // Only the cash up's mode box needs an answer queued; it is answered with Cancel, as in
        // statusTextAroundCommand.
        if (QLatin1String(member.member) == QLatin1String("cashUp"))
            MessageBox::setNextAnswer(2); // Cancel
        member.call();
        if (!member.firstBox.isEmpty()) {
            QVERIFY2(!MessageBox::history().isEmpty(), member.member);
            QCOMPARE(MessageBox::history().first().text, member.firstBox);
        } else {
            QVERIFY2(!dialogs.isEmpty(), member.member);
            QCOMPARE(dialogs.first(), member.firstDialog);
        }
    }

    // A 100 invoice line dated three months back on account 7 is overdue. With 2.0 arrears
    // interest set, updateInterest must add exactly one 'IA' line for the account.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,"
                                              "MyNumber,Rounding,TipAmount,Status,CrossRef) VALUES "
                                              "(7,'I',?,100,1,0,0,'',0)"),
                               {QDate::currentDate().addMonths(-3).toString(Qt::ISODate)}));
    utility->setAccount(7);
    utility->arrearsInterest = 2.0;
    utility->updateInterest();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=7 AND "
                                                 "Description='IA'"))
                 .toInt(),
             1);

    QVERIFY(utility->receiptDocument(7001, false, 0, 0, 0).contains(QLatin1String("number=\"7001\"")));
    // The account is cleared first, so the 7 read afterwards must come from the reopened invoice,
    // as must the waiter BOB.
    utility->setAccount(-1);
    QVERIFY(utility->reopenInvoice(301));
    QCOMPARE(utility->account(), 7);
    QCOMPARE(utility->waiter(), QStringLiteral("BOB"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=301")).toString(),
             QStringLiteral("P"));
    // The bill now has status 'P', so a second reopen returns false.
    QVERIFY(!utility->reopenInvoice(301)); // no longer posted
}

// The administrator's window has no client box: View > Statement and the
// journal ask which client they are for instead of acting on the cash
// account, Cancel does nothing, several matches are offered to choose
// from, and the client chosen stays theirs; Edit > Find asks for a name or
// an account number to search by.
void TestSalesCommands::commandsAskForTheirClient()
{
    // Accounts 7 and 8 both match "smith", so searching by that word offers a choice.
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    for (const auto& [account, name] : {std::pair{7, "JOHN SMITH"}, std::pair{8, "JANE SMITH"}})
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Clients (AccountNumber,Name,PostalAddr,Email) VALUES (?,?,'','')"),
            {account, QString::fromLatin1(name)}));
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(w->GroupBox1->isHidden());
    QVERIFY(!w->menuBar()->isHidden());

    // Counts the previews shown and keeps their documents; the false is passed to its constructor
    // as is.
    PreviewAnswerer close(false);
    ModalAnswerer answerer;
    answerer.inputs = QStringList{QString()}; // Cancel
    w->viewStatement();
    // An empty queue shows the prompt was really asked and took the Cancel.
    QVERIFY(answerer.inputs.isEmpty());
    QCOMPARE(close.shown, 0);

    // The second answer picks from the list of matches, written as the name followed by "(account
    // N)".
    answerer.inputs = QStringList{QStringLiteral("smith"), QStringLiteral("JANE SMITH (account 8)")};
    w->viewStatement();
    QVERIFY(answerer.inputs.isEmpty());
    QCOMPARE(close.shown, 1);
    QVERIFY2(close.documents.first().contains(QLatin1String("JANE SMITH")),
             qPrintable(close.documents.first()));
    QCOMPARE(utility->account(), 8);

    // No answer is queued, so the journal must act on account 8, kept from the statement, without
    // asking again.
    w->journalTrail();
    QCOMPARE(close.shown, 2);
    QVERIFY2(close.documents.last().contains(QLatin1String("JANE SMITH")),
             qPrintable(close.documents.last()));

    // Find takes the account number 7 as its search, fills AccEdit, makes 7 the current account
    // and leaves no status text.
    answerer.inputs = QStringList{QStringLiteral("7")};
    w->find();
    QVERIFY(answerer.inputs.isEmpty());
    QCOMPARE(w->AccEdit->text(), QStringLiteral("7"));
    QCOMPARE(utility->account(), 7);
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
}

QTEST_MAIN(TestSalesCommands)
#include "tst_salescommands.moc"
