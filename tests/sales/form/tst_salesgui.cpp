// The main window's form, driven as a user drives it: real widgets, real key
// presses on the shown window, offscreen.

#include "core/base/MessageBox.h"
#include "sales/form/SalesGui.h"
#include "TestEnvironment.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Records the commands the form's keys, buttons and boxes reach. The
// navigation handlers keep the form's own behaviour after recording.
class RecordingGui : public SalesGui
{
public:
    // Names of the handlers reached, in the order they ran, one entry per call. Tests clear it
    // after setup, so only the key or click under test is compared. Handlers that take an argument
    // append it after a colon, for example touchButton:7.
    QStringList calls;

protected:
    // Records the new page by its object name, or none for a null page, then runs the form's own
    // handler. Tests can then see both the call and its effect, such as CashAmountEdit taking
    // focus when tab_4 is shown.
    void tabChanged(QWidget* page) override
    {
        calls << QStringLiteral("tabChanged:") + (page ? page->objectName() : QStringLiteral("none"));
        SalesGui::tabChanged(page);
    }
    // F1 through F11 record first and then run the base handler. When the base switches pages, the
    // switch shows as a following entry: F2 from the receipt page gives F2 then tabChanged:tab.
    void F1() override
    {
        calls << QStringLiteral("F1");
        SalesGui::F1();
    }
    void F2() override
    {
        calls << QStringLiteral("F2");
        SalesGui::F2();
    }
    void F3() override
    {
        calls << QStringLiteral("F3");
        SalesGui::F3();
    }
    void F9() override
    {
        calls << QStringLiteral("F9");
        SalesGui::F9();
    }
    void F10() override
    {
        calls << QStringLiteral("F10");
        SalesGui::F10();
    }
    void F11() override
    {
        calls << QStringLiteral("F11");
        SalesGui::F11();
    }
    // From here on the overrides only record and never call the base handler. These commands
    // therefore have no side effects in the tests, and each key press that reaches one adds
    // exactly one entry.
    void F12() override { calls << QStringLiteral("F12"); }
    void previewInvoice() override { calls << QStringLiteral("previewInvoice"); }
    void refreshReceipt() override { calls << QStringLiteral("refreshReceipt"); }
    void F5clearAll() override { calls << QStringLiteral("F5clearAll"); }
    void F6DeleteItem() override { calls << QStringLiteral("F6DeleteItem"); }
    void cashDrawer() override { calls << QStringLiteral("cashDrawer"); }
    void orderInvoice() override { calls << QStringLiteral("orderInvoice"); }
    void processInvoice() override { calls << QStringLiteral("processInvoice"); }
    void processReceipt() override { calls << QStringLiteral("processReceipt"); }
    void vendAddItem() override { calls << QStringLiteral("vendAddItem"); }
    void vendRemoveItem() override { calls << QStringLiteral("vendRemoveItem"); }
    void find() override { calls << QStringLiteral("find"); }
    void clear() override { calls << QStringLiteral("clear"); }
    // The id is the one buttonGroup1 assigns to the clicked button. touchPadButtonsSendTheirIds
    // checks that this id and the object name agree.
    void touchButton(int id) override { calls << QStringLiteral("touchButton:%1").arg(id); }
    void clientDetails() override { calls << QStringLiteral("clientDetails"); }
    // Recorded apart from the overload without an argument, so a test can tell which clientDetails
    // was reached.
    void clientDetails(int index) override { calls << QStringLiteral("clientDetails:%1").arg(index); }
    void itemSelected(const QString& text) override { calls << QStringLiteral("itemSelected:") + text; }
    void vendItemChanged(const QString& text) override { calls << QStringLiteral("vendItemChanged:") + text; }
    // Swallowed without recording, so edits to the tender fields leave calls unchanged.
    void amountTenderedChanged(const QString&) override {}
};

// Returns the visible caption of a button, label, group box or action, tried in that order; any
// other kind yields an empty string. The caption test only compares when its row gives a caption
// other than "-".
QString captionOf(QObject* object)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(object))
        return box->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    return QString();
}

// Flattens a menu into its entry texts, writing "-" for each separator, so menu order, separators
// included, compares as one string list.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// Each test function builds its own SalesGui or RecordingGui. Settings go to a temporary folder
// set up once for the run, and the message box hooks are reset before and after every test
// function.
class TestSalesGui : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void objectNameDefaultsToClassName();
    void widgetsExistWithKindAndCaption_data();
    void widgetsExistWithKindAndCaption();
    void initialStateOfTheForm();
    void languageChangeRebuildsItemsAndKeepsPictures();

    void functionKeysInTouchMode_data();
    void functionKeysInTouchMode();
    void keysActOnceWithTheMenuBarShown();
    void keysActWhereverTheCursorIsOnThePage();
    void pageKeysNeedTheirButtonShownAndEnabled();
    void tabKeyFollowsTheFocusChain_data();
    void tabKeyFollowsTheFocusChain();
    void labelMnemonicsFocusTheirBuddies_data();
    void labelMnemonicsFocusTheirBuddies();

    void touchPadButtonsSendTheirIds_data();
    void touchPadButtonsSendTheirIds();
    void tabChangesReachTabChanged();
    void f10TendersTheOutstandingAmountOnTheSecondPress();
    void tableTextAndTaxBoxesReachTheirHandlers();

    void tableBoxLoadsOnChoiceOrReturnOnly();
    void itemBoxReportsOnlyAChoiceFromItsList();

    void menusHoldTheirEntriesInOrder();
    void reportsGroupSwitchesOnlyItsMembers();
    void checkableReportsAreExclusive();

    void placeholderSlotsWarnOrDoNothing();
    void menuEntryReachesItsSlot();

private:
    // Keyboard focus and shortcuts only reach the active window, so every key or focus test calls
    // this before pressing anything.
    void showActive(QWidget& window);

    // Lives as long as the test object, so the redirected settings folder outlasts every test
    // function.
    QTemporaryDir m_settingsDir;
};

// Fails the whole run if the temporary folder cannot be made, before any settings are pointed at
// it.
void TestSalesGui::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    TestEnvironment::isolateSettings(m_settingsDir.path());
}

// Runs before every test function: clears hooks left by earlier tests, then sets the automatic
// answer to true so slots that raise a box can run offscreen.
void TestSalesGui::init()
{
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

// Resets again after each test, so boxes recorded by one test never appear in the next test's
// history.
void TestSalesGui::cleanup()
{
    MessageBox::resetTestHooks();
}

// QVERIFY only returns from this helper, so a caller keeps running after a failure here; the
// failure is still reported for the current test.
void TestSalesGui::showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The second constructor argument names the object, and without it the name is the class name. The
// size check needs at least 811 by 712, and no narrower than the form's own minimum size hint.
void TestSalesGui::objectNameDefaultsToClassName()
{
    SalesGui unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("SalesGui"));
    SalesGui named(nullptr, "sales");
    QCOMPARE(named.objectName(), QStringLiteral("sales"));
    QCOMPARE(named.windowTitle(), QStringLiteral("Brovanel"));
    QVERIFY(named.width() >= 811 && named.height() >= 712);
    QVERIFY(named.width() >= named.minimumSizeHint().width());
}

// Each row's tag is the object name looked up. A caption of "-" means the caption is not checked,
// while an empty QString() demands a caption that really is empty.
void TestSalesGui::widgetsExistWithKindAndCaption_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");

    // The default caption "-" lets rows for layouts, edits and lists give only a name and a kind.
    const auto row = [](const char* name, const char* kind, const QString& caption = QStringLiteral("-")) {
        QTest::newRow(name) << QString::fromLatin1(kind) << caption;
    };
    // Top band
    row("qt_central_widget", "QWidget");
    row("SalesGuiLayout", "QGridLayout");
    row("layout14", "QVBoxLayout");
    // The logo is a picture label, so its text must be empty; initialStateOfTheForm checks the
    // picture itself.
    row("logoLabel", "QLabel", QString());
    row("GroupBox1", "QGroupBox", "Client");
    row("PriceComboBox", "QComboBox");
    row("textLabel4", "QLabel", "Pricing");
    row("AccEdit", "QLineEdit");
    row("WaiterEdit", "QLineEdit");
    row("TextLabel5", "QLabel", "&Waiter #");
    row("TextLabel2", "QLabel", "F1 &Table");
    row("NameComboBox", "QComboBox");
    // The line break is part of the caption and is compared literally.
    row("pushButton30", "QPushButton", "Transfer\nTable");
    row("TotalLCD", "QLabel");
    row("invoicedItemLabel", "QLabel");
    row("TabWidget2", "QTabWidget");
    // Sales page
    row("tab", "QWidget");
    row("tabLayout", "QGridLayout");
    row("splitter1", "QSplitter");
    row("tabWidget3", "QTabWidget");
    row("tab_2", "QWidget");
    row("tabLayout_2", "QGridLayout");
    row("layout8", "QVBoxLayout");
    row("AddButton", "QPushButton", QString());
    row("RemoveButton", "QPushButton", QString());
    row("GroupBox3", "QGroupBox", QString());
    row("CodeLabel", "QLabel", "Code");
    row("codeLabel", "QLabel", QString());
    row("TextLabel14", "QLabel", "&Cat.");
    row("tax1_tb", "QCheckBox", "VAT");
    row("tax2_tb", "QCheckBox", "PST");
    row("TextLabel8", "QLabel", "Waiter");
    row("stockLevelLabel", "QLabel");
    row("QuantityEdit", "QLineEdit");
    row("TextLabel16", "QLabel", "%");
    row("SalesGuiPersonEdit", "QLineEdit");
    row("TotalEdit", "QLineEdit");
    row("LessLabel", "QLabel", "Less");
    row("ItemComboBox", "QComboBox");
    row("TypeComboBox", "QComboBox");
    row("NotesEdit", "QTextEdit");
    row("PriceLabel", "QLabel", "Unit Price.");
    row("LessEdit", "QLineEdit");
    row("ItemLabel", "QLabel", "F2 &Item");
    row("TextLabel12", "QLabel", "Total.");
    row("PriceEdit", "QLineEdit");
    row("QuantityLabel", "QLabel", "Qty.");
    row("StockLabel", "QLabel", "Stock");
    row("tab_3", "QWidget");
    row("tabLayout_3", "QGridLayout");
    // A button group is a plain QObject, not a widget, which is why the lookup uses
    // findChild<QObject*>.
    row("buttonGroup1", "QButtonGroup");
    row("toolButton1", "QToolButton", "Top Level");
    row("toolButton2", "QToolButton", "Delete");
    row("toolButton3", "QToolButton", "Prev");
    row("toolButton4", "QToolButton", "Next");
    row("toolButton21", "QToolButton", "Qty");
    row("toolButton20", "QToolButton", QString());
    row("QtyLabel", "QLabel", QString());
    row("GroupBox2", "QGroupBox", "Invoiced Items");
    row("VendListView", "QTreeWidget");
    row("layout14_2", "QVBoxLayout");
    row("PreviewPushButton", "QPushButton", "F3 Preview");
    row("PushButton3", "QPushButton", "F5 Clear All");
    row("PushButton4", "QPushButton", "F6 Delete");
    row("EditPushButton", "QPushButton", "Edit");
    row("PendingLabel", "QLabel", QString());
    row("OrderButton", "QPushButton", "F7 Order");
    row("PushButton5", "QPushButton", "F8 Print Bill");
    // Receipt page
    row("tab_4", "QWidget");
    row("tabLayout_4", "QGridLayout");
    row("Frame4", "QFrame");
    row("Frame4Layout", "QGridLayout");
    row("layout11", "QGridLayout");
    row("layout15", "QGridLayout");
    row("layout12", "QHBoxLayout");
    row("layout7", "QHBoxLayout");
    row("layout15_2", "QVBoxLayout");
    row("TextLabel18", "QLabel", "Balance");
    row("CurBalEdit", "QLineEdit");
    row("TextLabel19", "QLabel", "Outstanding");
    row("OutBalEdit", "QLineEdit");
    row("ChangeDueLabel", "QLabel", "Change Due");
    row("ChangeEdit", "QLineEdit");
    row("checkBox4", "QCheckBox", "Keep Credit");
    row("PayRefLabel", "QLabel", "&Ref Notes");
    row("PayRefEdit", "QLineEdit");
    row("TextLabel17", "QLabel", "F10 Cash");
    row("CashAmountEdit", "QLineEdit");
    row("pushButton32", "QPushButton", QString());
    row("CardAssistPushButton", "QPushButton", "C/Card");
    row("CardAmountEdit", "QLineEdit");
    row("pushButton33", "QPushButton", QString());
    row("ChequeAssistPushButton", "QPushButton", "Cheque");
    row("ChequeAmountEdit", "QLineEdit");
    row("pushButton34", "QPushButton", QString());
    row("textLabel6", "QLabel", "&Coupon");
    row("CouponAmountEdit", "QLineEdit");
    row("pushButton35", "QPushButton", QString());
    row("EFTAssistPushButton", "QPushButton", "EFT");
    row("EFTAmountEdit", "QLineEdit");
    row("pushButton36", "QPushButton", QString());
    row("textLabel1_4", "QLabel", "T&ip");
    row("TipAmountEdit", "QLineEdit");
    row("pushButton37", "QPushButton", QString());
    row("bankNoteButton1", "QPushButton", QString());
    row("bankNoteButton6", "QPushButton", QString());
    row("PayListView", "QTreeWidget");
    row("pushButton37_2", "QPushButton", "F5 Clear All");
    row("PushButton10", "QPushButton", "F3 Refresh");
    row("pushButton23", "QPushButton", "F6 Cash Draw");
    row("pushButton23_2", "QPushButton", "F12 SnapScan");
    row("PushButton11", "QPushButton", "F8 Process");
    // Documents page
    row("tab_5", "QWidget");
    row("tabLayout_5", "QGridLayout");
    row("layout8_2", "QVBoxLayout");
    row("layout12_2", "QVBoxLayout");
    row("InvoiceListView", "QTreeWidget");
    row("ReceiptListView", "QTreeWidget");
    row("QuoteListView", "QTreeWidget");
    row("RefundListView", "QTreeWidget");
    row("PushButton17", "QPushButton", "View Invoice");
    row("PushButton18", "QPushButton", "View Receipt");
    row("PushButton17_2", "QPushButton", "View Quote");
    row("pushButton22", "QPushButton", "Pull Quote");
    row("pushButton21", "QPushButton", "View Return");
    row("pushButton28", "QPushButton", "Void Receipt");
    row("pushButton29", "QPushButton", "Void Invoice");
    row("textLabel1_3", "QLabel", "History Over");
    row("comboBox5", "QComboBox");
    // Client page
    row("tab_6", "QWidget");
    row("tabLayout_6", "QHBoxLayout");
    row("Frame5", "QFrame");
    row("Frame5Layout", "QGridLayout");
    row("Layout13", "QVBoxLayout");
    row("layout38", "QHBoxLayout");
    row("layout7_2", "QGridLayout");
    row("GroupBox1_2", "QGroupBox", "Discount");
    row("TextLabel1_2", "QLabel", "Name");
    row("SetNameEdit", "QLineEdit");
    row("CheckBox2", "QCheckBox", "Bad Debt");
    row("checkBox5", "QCheckBox", "Keep Credit");
    row("TextLabel3_2", "QLabel", "Inventory");
    row("SetDiscountAEdit", "QLineEdit");
    row("TextLabel5_2", "QLabel", "Other");
    row("SetDiscountCEdit", "QLineEdit");
    row("TextLabel2_2", "QLabel", "Email");
    row("SetEmailEdit", "QLineEdit");
    row("textLabel5", "QLabel", "Pricing");
    row("comboBox20", "QComboBox");
    row("TextLabel8_2", "QLabel", "ID#");
    row("SetIdEdit", "QLineEdit");
    row("TextLabel10_2", "QLabel", "Phone");
    row("SetPhoneEdit", "QLineEdit");
    row("textLabel1", "QLabel", "Fax");
    row("SetFaxEdit", "QLineEdit");
    row("textLabel2", "QLabel", "Cell");
    row("SetCellEdit", "QLineEdit");
    // Rich-text captions are compared as raw text, markup included.
    row("textLabel1_2", "QLabel", "<p align=\"right\">Vat#</p>");
    row("SetVatEdit", "QLineEdit");
    row("TextLabel6_2", "QLabel", "Notes");
    row("SetNotesText", "QTextEdit");
    row("TextLabel7_2", "QLabel", "Name\nPostal\nAddress");
    row("SetPostalText", "QTextEdit");
    row("TextLabel9_2", "QLabel", "Home\nAddress");
    row("SetShippingText", "QTextEdit");
    row("PushButton1_2", "QPushButton", "New");
    row("PushButton2_2", "QPushButton", "Update");
    // Menus and actions
    row("menubar", "QMenuBar");
    // Action groups are matched by kind only; their members are checked in the menu and reports
    // tests.
    row("fileMailActionGroup", "QActionGroup");
    row("fileAdminActionGroup", "QActionGroup");
    row("editManageActionGroup", "QActionGroup");
    row("ViewReportsActionGroup", "QActionGroup");
    row("editClientActionGroup", "QActionGroup");
    row("FKeyActionGroup", "QActionGroup");
    row("fileExitAction", "QAction", "E&xit");
    row("fileLogoutAction", "QAction", "&Logout");
    row("fileAdminGroupCash_DateAction", "QAction", "Cash &Date");
    row("editEdit_Bill_CtrlF12Action", "QAction", "Change Invoice");
    row("editSerialSearchAction", "QAction", "&Search on S/N ..");
    row("editPreferencesAction", "QAction", "&Preferences ...");
    row("ViewReportsGroupCommisonsAction", "QAction", "&Commissons");
    row("ViewReportsGroupRecieved_Stock_AuditAction", "QAction", "&Recieved Stock Audit");
    row("ViewReportsGroupPerformance_AnalysisAction", "QAction", "Performance Anal&ysis");
    row("helpContentsAction", "QAction", "&Contents...");
    row("F12Action", "QAction", "Action");
}

// findChild searches all descendants, so nested layouts and actions are found. className gives the
// most derived class, so a subclass of the expected kind would fail this row.
void TestSalesGui::widgetsExistWithKindAndCaption()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    SalesGui window;
    QObject* object = window.findChild<QObject*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(object, QTest::currentDataTag());
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), kind);
    if (caption != QStringLiteral("-"))
        QCOMPARE(captionOf(object), caption);
}

// Checks the form as constructed, before any data is loaded.
void TestSalesGui::initialStateOfTheForm()
{
    SalesGui window;
    QCOMPARE(window.TabWidget2->count(), 4);
    const QStringList pages = {QStringLiteral("F9 Sales"), QStringLiteral("F10 Receipt"),
                               QStringLiteral("&Documents"), QStringLiteral("Client")};
    for (int index = 0; index < pages.size(); ++index)
        QCOMPARE(window.TabWidget2->tabText(index), pages.at(index));
    // The form opens on the sales page, with its inner item entry page shown.
    QCOMPARE(window.TabWidget2->currentWidget(), window.tab);
    QCOMPARE(window.tabWidget3->currentWidget(), window.tab_2);
    QCOMPARE(window.tabWidget3->tabText(1), QStringLiteral("F11 Department Selection"));

    QVERIFY(!window.GroupBox1->isEnabled());
    QVERIFY(!window.tax1_tb->isEnabled() && !window.tax2_tb->isEnabled());
    QVERIFY(!window.checkBox4->isEnabled());
    // Balances and the account field are shown but not typed into.
    for (QLineEdit* readOnly : {window.AccEdit, window.CurBalEdit, window.OutBalEdit, window.ChangeEdit})
        QVERIFY(readOnly->isReadOnly());
    QVERIFY(window.NameComboBox->isEditable());
    // With NoInsert, text typed into the table box never becomes a list entry (see
    // tableBoxLoadsOnChoiceOrReturnOnly).
    QCOMPARE(window.NameComboBox->insertPolicy(), QComboBox::NoInsert);
    QCOMPARE(window.PayListView->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(window.InvoiceListView->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(window.VendListView->columnCount(), 4);
    QCOMPARE(window.VendListView->headerItem()->text(2), QStringLiteral("Disc.%"));
    QCOMPARE(window.InvoiceListView->headerItem()->text(3), QStringLiteral("Receipt #"));
    // Both pricing boxes start empty; only the category and history boxes come with fixed entries.
    QCOMPARE(window.PriceComboBox->count(), 0);
    QCOMPARE(window.comboBox20->count(), 0);
    QCOMPARE(window.TypeComboBox->currentText(), QStringLiteral("Inventory"));
    QCOMPARE(window.comboBox5->currentText(), QStringLiteral("Today"));
    QVERIFY(window.TotalLCD->text().isEmpty());

    // Pictures at their fixed sizes; the tender pad picture on all six pad buttons.
    QCOMPARE(window.logoLabel->pixmap().size(), QSize(353, 100));
    QCOMPARE(window.PendingLabel->pixmap().size(), QSize(32, 32));
    QCOMPARE(window.AddButton->iconSize(), QSize(16, 17));
    // pushButton37 stands for the six tender pad buttons: 36 by 36 icons in a button at most 40
    // wide.
    QCOMPARE(window.pushButton37->iconSize(), QSize(36, 36));
    QCOMPARE(window.pushButton37->maximumWidth(), 40);
    QCOMPARE(window.SetDiscountAEdit->maximumWidth(), 48);
    QCOMPARE(window.PushButton10->maximumHeight(), 100);
    QVERIFY(!window.windowIcon().isNull());
}

// Exercises languageChange, which rebuilds the combo box items and leaves the pictures as they
// are.
void TestSalesGui::languageChangeRebuildsItemsAndKeepsPictures()
{
    SalesGui window;
    window.TypeComboBox->setCurrentIndex(2);
    window.comboBox5->setCurrentIndex(4);
    // invokeMethod by name returns false unless languageChange is an invokable slot or method. It
    // is called twice, so items appended rather than replaced would show as 6 and 10 entries
    // instead of 3 and 5.
    QVERIFY(QMetaObject::invokeMethod(&window, "languageChange"));
    QVERIFY(QMetaObject::invokeMethod(&window, "languageChange"));

    QCOMPARE(window.TypeComboBox->count(), 3);
    // The rebuild puts the category box back on its first entry, even though index 2 was chosen
    // before.
    QCOMPARE(window.TypeComboBox->currentIndex(), 0);
    QCOMPARE(window.TypeComboBox->itemText(2), QStringLiteral("Pvt. Notes"));
    QCOMPARE(window.comboBox5->count(), 5);
    QCOMPARE(window.comboBox5->itemText(4), QStringLiteral("Forever"));
    QVERIFY(!window.logoLabel->pixmap().isNull());
    QVERIFY(!window.PendingLabel->pixmap().isNull());
    QVERIFY(!window.AddButton->icon().isNull());
    QVERIFY(!window.RemoveButton->icon().isNull());
    QVERIFY(window.logoLabel->text().isEmpty());
}

// page is the TabWidget2 index (0 sales, 1 receipt, 2 documents, 3 client). innerPage is the
// tabWidget3 index (0 item entry, 1 touch pad). expected is the exact calls list after one press.
void TestSalesGui::functionKeysInTouchMode_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("innerPage");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");

    // Stored as int because the columns are int; the test converts them back to Qt::Key and
    // Qt::KeyboardModifiers.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("F1 on the client page") << 3 << 0 << int(Qt::Key_F1) << none << QStringList{"F1"};
    QTest::newRow("F2 from the receipt page")
        << 1 << 0 << int(Qt::Key_F2) << none << QStringList{"F2", "tabChanged:tab"};
    QTest::newRow("F3 on the sales page previews")
        << 0 << 0 << int(Qt::Key_F3) << none << QStringList{"previewInvoice"};
    QTest::newRow("F3 on the receipt page refreshes")
        << 1 << 0 << int(Qt::Key_F3) << none << QStringList{"refreshReceipt"};
    QTest::newRow("F3 on the documents page") << 2 << 0 << int(Qt::Key_F3) << none << QStringList{"F3"};
    // An empty list means the press reached no recorded handler at all.
    QTest::newRow("F4 is bound to nothing") << 0 << 0 << int(Qt::Key_F4) << none << QStringList{};
    QTest::newRow("F5 on the sales page") << 0 << 0 << int(Qt::Key_F5) << none << QStringList{"F5clearAll"};
    QTest::newRow("F5 on the receipt page") << 1 << 0 << int(Qt::Key_F5) << none << QStringList{"F5clearAll"};
    QTest::newRow("F5 on the documents page") << 2 << 0 << int(Qt::Key_F5) << none << QStringList{};
    QTest::newRow("F6 on the sales page deletes")
        << 0 << 0 << int(Qt::Key_F6) << none << QStringList{"F6DeleteItem"};
    QTest::newRow("F6 on the receipt page opens the drawer")
        << 1 << 0 << int(Qt::Key_F6) << none << QStringList{"cashDrawer"};
    QTest::newRow("F7 on the sales page") << 0 << 0 << int(Qt::Key_F7) << none << QStringList{"orderInvoice"};
    QTest::newRow("F7 over the touch pad")
        << 0 << 1 << int(Qt::Key_F7) << none << QStringList{"orderInvoice"};
    QTest::newRow("F7 on the receipt page") << 1 << 0 << int(Qt::Key_F7) << none << QStringList{};
    QTest::newRow("F7 on the client page") << 3 << 0 << int(Qt::Key_F7) << none << QStringList{};
    QTest::newRow("F8 on the sales page prints the bill")
        << 0 << 0 << int(Qt::Key_F8) << none << QStringList{"processInvoice"};
    QTest::newRow("F8 on the receipt page processes")
        << 1 << 0 << int(Qt::Key_F8) << none << QStringList{"processReceipt"};
    QTest::newRow("F8 on the client page") << 3 << 0 << int(Qt::Key_F8) << none << QStringList{};
    QTest::newRow("F9 from the documents page")
        << 2 << 0 << int(Qt::Key_F9) << none << QStringList{"F9", "tabChanged:tab"};
    QTest::newRow("F10 from the sales page")
        << 0 << 0 << int(Qt::Key_F10) << none << QStringList{"F10", "tabChanged:tab_4"};
    QTest::newRow("F11 on the sales page") << 0 << 0 << int(Qt::Key_F11) << none << QStringList{"F11"};
    QTest::newRow("F12 on the client page") << 3 << 0 << int(Qt::Key_F12) << none << QStringList{"F12"};
    QTest::newRow("F12 on the receipt page acts once")
        << 1 << 0 << int(Qt::Key_F12) << none << QStringList{"F12"};
    QTest::newRow("Ctrl+A in the item field adds")
        << 0 << 0 << int(Qt::Key_A) << ctrl << QStringList{"vendAddItem"};
    // Over the touch pad Ctrl+A reaches nothing, while Ctrl+A in the item field adds an item.
    QTest::newRow("Ctrl+A over the touch pad") << 0 << 1 << int(Qt::Key_A) << ctrl << QStringList{};
    QTest::newRow("Ctrl+A on the receipt page") << 1 << 0 << int(Qt::Key_A) << ctrl << QStringList{};
    QTest::newRow("Ctrl+R in the item field removes")
        << 0 << 0 << int(Qt::Key_R) << ctrl << QStringList{"vendRemoveItem"};
    QTest::newRow("Ctrl+R over the touch pad") << 0 << 1 << int(Qt::Key_R) << ctrl << QStringList{};
    QTest::newRow("Ctrl+F on the documents page") << 2 << 0 << int(Qt::Key_F) << ctrl << QStringList{"find"};
    QTest::newRow("Ctrl+L on the client page") << 3 << 0 << int(Qt::Key_L) << ctrl << QStringList{"clear"};
}

// Touch mode: the menu bar is hidden, and every key still reaches the slot
// the page gives it, pressed where the user's cursor is.
void TestSalesGui::functionKeysInTouchMode()
{
    // Exercises the rows above in touch mode.
    QFETCH(int, page);
    QFETCH(int, innerPage);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);

    // Hiding the menu bar is what makes this touch mode for the test.
    RecordingGui window;
    window.menubar->hide();
    showActive(window);
    window.TabWidget2->setCurrentIndex(page);
    window.tabWidget3->setCurrentIndex(innerPage);
    // Picks the widget the user's cursor would be in, indexed by page. On the sales page it
    // depends on the inner page: item box or touch pad button. For example, page 1 focuses
    // CashAmountEdit.
    QWidget* const cursorIn[] = {innerPage == 0 ? static_cast<QWidget*>(window.ItemComboBox)
                                                : window.toolButton5,
                                 window.CashAmountEdit, window.InvoiceListView, window.SetNameEdit};
    cursorIn[page]->setFocus();
    // QTRY waits, because focus moves through the event loop after setFocus on a shown window.
    QTRY_COMPARE(QApplication::focusWidget() != nullptr, true);
    // Cleared after the page changes, so the tabChanged entries the setup itself causes are not
    // compared.
    window.calls.clear();

    // Sent to whatever widget actually holds focus, so any focus move the page switch makes is the
    // one a user would see.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.calls, expected);
}

// With the menu bar shown (the administrator's layout) the menu entries and
// the window share their actions, so no key is bound twice.
void TestSalesGui::keysActOnceWithTheMenuBarShown()
{
    // Only one entry per key is expected. Qt treats a shortcut bound twice in the same window as
    // ambiguous and triggers neither action.
    RecordingGui window;
    showActive(window);
    QVERIFY(window.menubar->isVisible());
    window.ItemComboBox->setFocus();
    window.calls.clear();
    QTest::keyClick(window.ItemComboBox, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(window.ItemComboBox, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(window.ItemComboBox, Qt::Key_F3);
    QTest::keyClick(window.ItemComboBox, Qt::Key_F12);
    QCOMPARE(window.calls, (QStringList{"find", "clear", "previewInvoice", "F12"}));
}

// Lists and text editors have keys of their own (F2 edits, Ctrl+A selects
// all); on the sales page the window's keys win.
void TestSalesGui::keysActWhereverTheCursorIsOnThePage()
{
    // Checks that the window's keys win over the keys of lists and text editors, with the menu bar
    // hidden.
    RecordingGui window;
    window.menubar->hide();
    showActive(window);
    // Gives the list a row, so its own F2 editing would have something to act on.
    new QTreeWidgetItem(window.VendListView, {QStringLiteral("1"), QStringLiteral("COLA")});
    for (QWidget* cursor :
         {static_cast<QWidget*>(window.VendListView), static_cast<QWidget*>(window.NotesEdit),
          static_cast<QWidget*>(window.QuantityEdit)}) {
        cursor->setFocus();
        QCOMPARE(QApplication::focusWidget(), cursor);
        window.calls.clear();
        QTest::keyClick(cursor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(cursor, Qt::Key_F6);
        QTest::keyClick(cursor, Qt::Key_F2);
        // The same three entries are expected from each of the three widgets: the window's actions
        // take the keys first.
        QCOMPARE(window.calls, (QStringList{"vendAddItem", "F6DeleteItem", "F2"}));
    }
}

// A page's key acts as a click on its button, so a hidden or disabled
// button takes its key with it.
void TestSalesGui::pageKeysNeedTheirButtonShownAndEnabled()
{
    // Checks that a page key acts only while its button is shown and enabled, with the menu bar
    // hidden.
    RecordingGui window;
    window.menubar->hide();
    showActive(window);
    window.TabWidget2->setCurrentWidget(window.tab_4);
    window.CashAmountEdit->setFocus();

    // Hidden button, so F6 on the receipt page must reach nothing.
    window.pushButton23->hide(); // no cash drawer at this till
    window.calls.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(window.calls, QStringList{});

    window.TabWidget2->setCurrentWidget(window.tab);
    window.ItemComboBox->setFocus();
    // Disabling the page disables its buttons, and with them F7 and F8. The keys go to the window
    // because the focused item box is disabled too.
    window.tab->setEnabled(false); // a table name is being typed
    window.calls.clear();
    QTest::keyClick(&window, Qt::Key_F8);
    QTest::keyClick(&window, Qt::Key_F7);
    QCOMPARE(window.calls, QStringList{});

    // Ctrl+A falls back to the editor's select-all while the Add button is away.
    window.tab->setEnabled(true);
    // The client page has no Add button, so Ctrl+A is left to the line edit.
    window.TabWidget2->setCurrentWidget(window.tab_6);
    window.SetNameEdit->setFocus();
    window.SetNameEdit->setText(QStringLiteral("SMITH"));
    // Deselecting first means the selected text below can only come from the editor's own
    // select-all.
    window.SetNameEdit->deselect();
    window.calls.clear();
    QTest::keyClick(window.SetNameEdit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.calls, QStringList{});
    QCOMPARE(window.SetNameEdit->selectedText(), QStringLiteral("SMITH"));
}

// Each chain lists, in order, the widgets Tab should visit, starting from the first one.
void TestSalesGui::tabKeyFollowsTheFocusChain_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("sales page") << 0 << QStringList{"NameComboBox", "ItemComboBox", "QuantityEdit",
                                                    "LessEdit",     "PriceEdit",    "WaiterEdit"};
    QTest::newRow("client page") << 3 << QStringList{"SetNameEdit",      "CheckBox2",    "SetDiscountAEdit",
                                                     "SetDiscountCEdit", "SetEmailEdit", "SetIdEdit"};
}

// Checks each page's Tab order against the chains above.
void TestSalesGui::tabKeyFollowsTheFocusChain()
{
    QFETCH(int, page);
    QFETCH(QStringList, chain);
    SalesGui window;
    // GroupBox1 starts disabled (see initialStateOfTheForm), and Tab skips disabled widgets, so it
    // is enabled before walking the chain.
    window.GroupBox1->setEnabled(true);
    showActive(window);
    window.TabWidget2->setCurrentIndex(page);
    window.findChild<QWidget*>(chain.first())->setFocus();
    for (const QString& name : chain) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // An editable combo box gives focus to its inner line edit, so the parent combo's name is
        // the one compared.
        if (qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        QCOMPARE(focus->objectName(), name);
        // Tab is pressed after every compare, including the last; where that final press lands is
        // not checked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

void TestSalesGui::labelMnemonicsFocusTheirBuddies_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");

    QTest::newRow("Alt+T table") << 0 << int(Qt::Key_T) << "NameComboBox";
    QTest::newRow("Alt+W waiter") << 0 << int(Qt::Key_W) << "WaiterEdit";
    QTest::newRow("Alt+I item") << 0 << int(Qt::Key_I) << "ItemComboBox";
    QTest::newRow("Alt+C category") << 0 << int(Qt::Key_C) << "TypeComboBox";
    QTest::newRow("Alt+R reference") << 1 << int(Qt::Key_R) << "PayRefEdit";
    QTest::newRow("Alt+C coupon") << 1 << int(Qt::Key_C) << "CouponAmountEdit";
    QTest::newRow("Alt+I tip") << 1 << int(Qt::Key_I) << "TipAmountEdit";
}

// Checks that a label's Alt key focuses its buddy, and that Alt+D switches to the documents page.
void TestSalesGui::labelMnemonicsFocusTheirBuddies()
{
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(QString, focused);

    SalesGui window;
    // Enabled as in the Tab test, so the fields it holds can take focus.
    window.GroupBox1->setEnabled(true);
    showActive(window);
    window.TabWidget2->setCurrentIndex(page);
    // Focuses the page itself, so the field that ends up focused can only come from the mnemonic.
    window.TabWidget2->currentWidget()->setFocus();
    QTest::keyClick(&window, Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget());
    QWidget* focus = QApplication::focusWidget();
    // An editable combo box hands its focus to its line edit.
    if (qobject_cast<QComboBox*>(focus->parentWidget()))
        focus = focus->parentWidget();
    QCOMPARE(focus->objectName(), focused);

    // The tab title "&Documents" carries its own mnemonic, so Alt+D switches to tab_5 from either
    // page.
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(window.TabWidget2->currentWidget(), window.tab_5);
}

// Tags are the object names. The first five buttons have ids 0 to 4, so toolButton21 is id 4,
// while toolButton5 to toolButton20 carry ids equal to their number.
void TestSalesGui::touchPadButtonsSendTheirIds_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("toolButton1") << 0;
    QTest::newRow("toolButton2") << 1;
    QTest::newRow("toolButton3") << 2;
    QTest::newRow("toolButton4") << 3;
    QTest::newRow("toolButton21") << 4;
    for (int id = 5; id <= 20; ++id)
        QTest::addRow("toolButton%d", id) << id;
}

// Clicks each touch pad button and expects its id in the recorded call.
void TestSalesGui::touchPadButtonsSendTheirIds()
{
    QFETCH(int, id);
    RecordingGui window;
    showActive(window);
    // Shows the touch pad page, so the click lands on a visible button.
    window.tabWidget3->setCurrentWidget(window.tab_3);
    auto* button = window.findChild<QToolButton*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(button);
    QCOMPARE(window.buttonGroup1->button(id), button);
    window.calls.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.calls, QStringList{QStringLiteral("touchButton:%1").arg(id)});
}

// Checks that page changes reach tabChanged, and where focus lands after some of them.
void TestSalesGui::tabChangesReachTabChanged()
{
    RecordingGui window;
    showActive(window);

    window.TabWidget2->setCurrentWidget(window.tab_4);
    // last() is used because showing the window may already have recorded entries.
    QCOMPARE(window.calls.last(), QStringLiteral("tabChanged:tab_4"));
    QCOMPARE(QApplication::focusWidget(), window.CashAmountEdit);

    window.SetNameEdit->setFocus();
    window.TabWidget2->setCurrentWidget(window.tab_5);
    QCOMPARE(window.calls.last(), QStringLiteral("tabChanged:tab_5"));

    window.TabWidget2->setCurrentWidget(window.tab);
    QCOMPARE(window.calls.last(), QStringLiteral("tabChanged:tab"));
    // Returning to the sales page puts the cursor in the item box.
    QCOMPARE(QApplication::focusWidget(), window.ItemComboBox);

    const int changes = window.calls.size();
    // Setting the page that is already current emits no change, so nothing is recorded.
    window.TabWidget2->setCurrentWidget(window.tab); // no change, no call
    QCOMPARE(window.calls.size(), changes);
}

// Uses the plain form, so the real F1 and F10 handlers run, with the menu bar hidden.
void TestSalesGui::f10TendersTheOutstandingAmountOnTheSecondPress()
{
    SalesGui window;
    window.menubar->hide();
    showActive(window);
    // The balance is set as already formatted text; the second F10 is expected to copy it
    // verbatim, space and comma included.
    window.CurBalEdit->setText(QStringLiteral("1 234,50"));

    QTest::keyClick(&window, Qt::Key_F10);
    QCOMPARE(window.TabWidget2->currentWidget(), window.tab_4);
    QVERIFY(window.CashAmountEdit->text().isEmpty());

    // The tendered text is left selected, so typing an amount replaces it.
    QTest::keyClick(&window, Qt::Key_F10);
    QCOMPARE(window.CashAmountEdit->text(), QStringLiteral("1 234,50"));
    QCOMPARE(window.CashAmountEdit->selectedText(), QStringLiteral("1 234,50"));
    QCOMPARE(QApplication::focusWidget(), window.CashAmountEdit);

    // F1 clears the waiter and the band, leaves the page alone.
    window.WaiterEdit->setText(QStringLiteral("12"));
    window.invoicedItemLabel->setText(QStringLiteral("COLA"));
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(window.WaiterEdit->text().isEmpty());
    QVERIFY(window.invoicedItemLabel->text().isEmpty());
    // F1 leaves the receipt page showing.
    QCOMPARE(window.TabWidget2->currentWidget(), window.tab_4);
}

// Checks that typing in the table box and clicking a tax box reach their handlers.
void TestSalesGui::tableTextAndTaxBoxesReachTheirHandlers()
{
    RecordingGui window;
    window.GroupBox1->setEnabled(true);
    showActive(window);
    window.invoicedItemLabel->setText(QStringLiteral("<center>TABLE 1</center>"));
    window.NameComboBox->setFocus();
    // One typed letter is enough: the sales page is disabled and the band label cleared.
    QTest::keyClicks(window.NameComboBox, QStringLiteral("T"));
    QVERIFY(!window.tab->isEnabled());
    QVERIFY(window.invoicedItemLabel->text().isEmpty());

    window.tab->setEnabled(true);
    window.tax1_tb->setEnabled(true);
    window.tax1_tb->setChecked(true);
    window.calls.clear();
    QTest::mouseClick(window.tax1_tb, Qt::LeftButton);
    // The box was checked, so this click unchecks it; the recorded text is "0".
    QCOMPARE(window.calls, QStringList{QStringLiteral("vendItemChanged:0")});
}

// The table box loads an account when an entry is chosen from its list or
// Return is pressed in it: not while the pointer passes over the list, and
// not when the cursor merely leaves the box.
void TestSalesGui::tableBoxLoadsOnChoiceOrReturnOnly()
{
    RecordingGui window;
    window.GroupBox1->setEnabled(true);
    showActive(window);
    QComboBox* combo = window.NameComboBox;
    combo->addItems({QStringLiteral("TABLE 1"), QStringLiteral("TABLE 10"), QStringLiteral("SMITH")});
    combo->setCurrentIndex(0);
    combo->setFocus();

    // Emitted directly, as the list does while the pointer passes over an entry; no load may
    // follow.
    emit combo->highlighted(2);
    QCOMPARE(window.calls, QStringList{});

    // Typing is taken as typed: nothing completes "TABLE 1" into "TABLE 10".
    combo->clearEditText();
    QTest::keyClicks(combo, QStringLiteral("TABLE 1"));
    // No completion: "TABLE 1" stays as typed even though "TABLE 10" is in the list.
    QCOMPARE(combo->currentText(), QStringLiteral("TABLE 1"));

    combo->setEditText(QStringLiteral("SMITH"));
    window.calls.clear();
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(window.calls, QStringList{QStringLiteral("clientDetails")});
    // Text matching an entry selects that entry: SMITH is index 2.
    QCOMPARE(combo->currentIndex(), 2);

    combo->setEditText(QStringLiteral("JONES"));
    window.calls.clear();
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(window.calls, QStringList{QStringLiteral("clientDetails")});
    // A name not in the list still loads, and with NoInsert the list and current index stay as
    // they were.
    QCOMPARE(combo->currentIndex(), 2);

    combo->clearEditText();
    window.calls.clear();
    QTest::keyClick(combo, Qt::Key_Return);
    // Return on an empty box loads nothing.
    QCOMPARE(window.calls, QStringList{});

    combo->setEditText(QStringLiteral("TABLE 10"));
    window.calls.clear();
    window.WaiterEdit->setFocus();
    // Moving focus out of the box does not load the account.
    QCOMPARE(window.calls, QStringList{});

    // Emitted directly, as a choice from the open list does.
    emit combo->textActivated(QStringLiteral("TABLE 10"));
    QCOMPARE(window.calls, QStringList{QStringLiteral("clientDetails")});
}

// Checks that the item box reports a choice made from its list, and not text typed and confirmed
// with Return.
void TestSalesGui::itemBoxReportsOnlyAChoiceFromItsList()
{
    RecordingGui window;
    showActive(window);
    QComboBox* combo = window.ItemComboBox;
    combo->addItems({QStringLiteral("COLA 330ML"), QStringLiteral("DIET COLA")});
    combo->setFocus();

    combo->setEditText(QStringLiteral("DIET COLA"));
    window.calls.clear();
    QTest::keyClick(combo, Qt::Key_Return);
    window.QuantityEdit->setFocus();
    // Only itemSelected entries are compared, so other handlers the box or the focus move reach
    // don't matter.
    QCOMPARE(window.calls.filter(QStringLiteral("itemSelected")), QStringList{});

    // The popup must be visible before its list takes keys; QTRY waits for it.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    list->setCurrentIndex(list->model()->index(1, 0));
    window.calls.clear();
    // Return on row 1 chooses "DIET COLA" from the list, which must report exactly once.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(window.calls.filter(QStringLiteral("itemSelected")),
             QStringList{QStringLiteral("itemSelected:DIET COLA")});
}

// Checks the order of the menu bar titles, menu entries and submenus, and which actions carry
// keys.
void TestSalesGui::menusHoldTheirEntriesInOrder()
{
    SalesGui window;
    const QList<QAction*> titles = window.menubar->actions();
    QCOMPARE(titles.size(), 4);
    QStringList menuTitles;
    for (QAction* title : titles)
        menuTitles << title->text();
    QCOMPARE(menuTitles, (QStringList{"&File", "&Edit", "&View", "&Help"}));

    QMenu* file = titles.at(0)->menu();
    // File begins with a separator.
    QCOMPARE(menuTexts(file), (QStringList{"-", "&Mail", "-", "&Admin", "&Logout", "-", "E&xit"}));
    // The line above Mail is drawn, not collapsed away as a leading separator.
    file->popup(QPoint());
    QVERIFY(QTest::qWaitForWindowExposed(file));
    // A nonzero height shows that the leading separator takes space in the shown menu.
    QVERIFY(file->actionGeometry(file->actions().at(0)).height() > 0);
    file->hide();
    // Index 1 is the Mail submenu and index 3 the Admin submenu, counting separators.
    QCOMPARE(menuTexts(file->actions().at(1)->menu()), (QStringList{"&Statements", "&Email", "Renewals"}));
    QCOMPARE(menuTexts(file->actions().at(3)->menu()),
             (QStringList{"&Backup", "&Cash Up", "&Month End", "&Receive Stock", "Cash &Date",
                          "Reset Sequence", "Waiter Cash Up"}));
    QMenu* edit = titles.at(1)->menu();
    QCOMPARE(menuTexts(edit),
             (QStringList{"&Find", "&Search on S/N ..", "Change Invoice", "-", "&Clients", "&Manage", "-",
                          "C&lear All", "-", "&Preferences ...", "Returns"}));
    // Index 5 is the Manage submenu.
    QCOMPARE(menuTexts(edit->actions().at(5)->menu()),
             (QStringList{"&Departments", "&Inventory", "&Compositions", "&Orders", "&Suppliers"}));
    QMenu* view = titles.at(2)->menu();
    QCOMPARE(menuTexts(view), (QStringList{"&Statement", "&Journal", "&Audit", "-", "&Reports"}));
    // Only the number of Reports entries is checked, not their texts.
    QCOMPARE(view->actions().at(4)->menu()->actions().size(), 18);
    QCOMPARE(menuTexts(titles.at(3)->menu()), (QStringList{"&Contents...", "-", "&About..."}));

    // Only Find and Clear All show a key; the F-key actions are in no menu.
    QCOMPARE(window.editFindAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(window.editClearAllAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QVERIFY(window.editEdit_Bill_CtrlF12Action->shortcut().isEmpty());
    // associatedObjects lists every menu and widget an action was added to; none may be a menu.
    for (QAction* key : window.FKeyActionGroup->actions()) {
        for (QObject* holder : key->associatedObjects())
            QVERIFY2(!qobject_cast<QMenu*>(holder), qPrintable(key->objectName()));
    }
    QCOMPARE(window.FKeyActionGroup->actions().size(), 7);
    // With no icon text set, QAction derives it from the text without the mnemonic: "E&xit" gives
    // "Exit".
    QCOMPARE(window.fileExitAction->iconText(), QStringLiteral("Exit"));
}

// Checks that disabling the reports group switches only its 8 members.
void TestSalesGui::reportsGroupSwitchesOnlyItsMembers()
{
    SalesGui window;
    QCOMPARE(window.ViewReportsActionGroup->actions().size(), 8);
    // Disabling the group disables only its members; other Reports entries and the Mail entries
    // stay enabled.
    window.ViewReportsActionGroup->setEnabled(false);
    QVERIFY(!window.viewReportsClientDebtAction->isEnabled());
    QVERIFY(!window.ViewReportsGroupSP_PerformanceAction->isEnabled());
    QVERIFY(window.ViewReportsGroupActionsAction->isEnabled());
    QVERIFY(window.ViewReportsGroupPending_OrdersAction->isEnabled());
    QVERIFY(window.ViewReportsGroupVoided_documentsAction->isEnabled());
    QVERIFY(window.fileMailGroupRenewalsAction->isEnabled());
}

// Checks which actions are checkable and that the checkable reports exclude one another.
void TestSalesGui::checkableReportsAreExclusive()
{
    RecordingGui window;
    QVERIFY(!window.viewReportsClientDebtAction->isCheckable());
    QVERIFY(!window.fileBackupAction->isCheckable());
    // An exclusive group unchecks Commissons when SP_Performance is triggered.
    window.ViewReportsGroupCommisonsAction->trigger();
    window.ViewReportsGroupSP_PerformanceAction->trigger();
    QVERIFY(!window.ViewReportsGroupCommisonsAction->isChecked());
    QVERIFY(window.ViewReportsGroupSP_PerformanceAction->isChecked());
    // Triggering the checked member again leaves it checked, because an exclusive group cannot be
    // left with none checked.
    window.ViewReportsGroupSP_PerformanceAction->trigger();
    QVERIFY(window.ViewReportsGroupSP_PerformanceAction->isChecked());
}

// A form with nothing behind it: exactly the warning slots warn, each with
// its own text; every other slot does nothing visible.
void TestSalesGui::placeholderSlotsWarnOrDoNothing()
{
    // Keys are method signatures as the meta-object writes them; values are the text before " Not
    // Implemented". Note "cashUp()" has no space.
    const QHash<QByteArray, QString> warnings = {
        {"categoryChanged(int)", "categoryChanged ()"},
        {"preferences()", "preferences ()"},
        {"serialSearch()", "serialSearch ()"},
        {"logout()", "logout ()"},
        {"merchandiseReport()", "merchandiseReport ()"},
        {"newClientsReport()", "newClientsReport ()"},
        {"clientPurchasesReport()", "clientPurchasesReport ()"},
        {"clientExpenditureReport()", "clientExpenditureReport ()"},
        {"clientDebtReport()", "clientDebtReport ()"},
        {"editInventory()", "editInventory ()"},
        {"cashUp()", "cashUp()"},
        {"monthEnd()", "monthEnd ()"},
        {"receiveStock()", "receiveStock ()"},
        {"mailStatements()", "mailStatements ()"},
        {"emailRun()", "emailRun ()"},
        {"auditTrail()", "auditTrail ()"},
        {"journalTrail()", "journalTrail ()"},
        {"viewStatement()", "viewStatement ()"},
        {"helpAbout()", "helpAbout ()"},
        {"helpContents()", "helpContents ()"},
        {"purgeClient()", "purgeClient ()"},
        {"mergeClient()", "mergeClient ()"},
        {"backup()", "backup ()"},
        {"F5clearAll()", "F5clearAll ()"},
        {"clear()", "clear ()"},
        {"quoteInvoice()", "quoteInvoice ()"},
        {"processInvoice()", "processInvoice ()"},
        {"newAccount()", "newAccount ()"},
        {"updateAccount()", "updateAccount ()"},
        {"itemSelected(QString)", "itemSelected ()"},
        {"clientSearch()", "clientSearch ()"},
        {"clientDetails()", "clientDetails ()"},
        {"clientDetails(int)", "clientDetails (int)"},
        {"vendAddItem()", "vendAddItem ()"},
        {"vendRemoveItem()", "vendRemoveItem ()"},
        {"amountTenderedChanged(QString)", "amountTenderedChanged ()"},
        {"commissionReport()", "commissionReport ()"},
        {"cardAssist()", "cardAssist ()"},
        {"chequeAssist()", "chequeAssist ()"},
        {"eftAssist()", "eftAssist ()"},
        {"badDebtAssist()", "badDebtAssist ()"},
    };
    // A duplicate key in the initializer keeps only one value, so a smaller count shows a lost
    // entry.
    QCOMPARE(warnings.size(), 41);

    // A plain SalesGui, so the form's own slots run, not the recording overrides.
    SalesGui window;
    const QMetaObject& form = SalesGui::staticMetaObject;
    int slotCount = 0;
    // Starting at methodOffset skips the slots inherited from QWidget and QObject, leaving only
    // those SalesGui declares.
    for (int index = form.methodOffset(); index < form.methodCount(); ++index) {
        const QMetaMethod slot = form.method(index);
        if (slot.methodType() != QMetaMethod::Slot)
            continue;
        ++slotCount;
        int number = 0;
        bool flag = false;
        QString text;
        QWidget* page = nullptr;
        QTreeWidgetItem* item = nullptr;
        // Each parameter gets a neutral value: 0, false, an empty string or a null pointer.
        QList<QGenericArgument> arguments;
        for (const QByteArray& type : slot.parameterTypes()) {
            if (type == "int")
                arguments << Q_ARG(int, number);
            else if (type == "bool")
                arguments << Q_ARG(bool, flag);
            else if (type == "QString")
                arguments << Q_ARG(QString, text);
            else if (type == "QWidget*")
                arguments << Q_ARG(QWidget*, page);
            else
                arguments << QGenericArgument("QTreeWidgetItem*", &item);
        }
        // invoke is called with three arguments; empty QGenericArgument entries stand for none.
        while (arguments.size() < 3)
            arguments << QGenericArgument();

        // Cleared per slot, so each slot is judged only by the boxes it raises itself.
        MessageBox::clearHistory();
        QVERIFY2(
            slot.invoke(&window, Qt::DirectConnection, arguments.at(0), arguments.at(1), arguments.at(2)),
            slot.methodSignature().constData());
        const auto boxes = MessageBox::history();
        const auto expected = warnings.constFind(slot.methodSignature());
        if (expected == warnings.cend()) {
            // A slot with no entry in the table must raise no box at all.
            QVERIFY2(boxes.isEmpty(), slot.methodSignature().constData());
            continue;
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(boxes.first().caption, QStringLiteral("Brovanel Sales"));
        // For example, "logout ()" plus " Not Implemented" gives the expected text.
        QCOMPARE(boxes.first().text, *expected + QStringLiteral(" Not Implemented"));
    }
    // A lower bound, so the loop is known to have walked the form's own slots rather than an empty
    // range.
    QVERIFY(slotCount >= 112);
}

// Checks a menu entry reaching its slot, and Exit closing the window.
void TestSalesGui::menuEntryReachesItsSlot()
{
    SalesGui window;
    window.fileMailEmailAction->trigger();
    // init reset the history, so this one box comes from the Email entry alone.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("emailRun () Not Implemented"));

    // Exit asks the window to close.
    window.show();
    QVERIFY(window.isVisible());
    window.fileExitAction->trigger();
    // Closing hides the window, so it is no longer visible.
    QVERIFY(!window.isVisible());
}

// QTEST_MAIN creates the application object and runs every private slot above as a test.
QTEST_MAIN(TestSalesGui)
#include "tst_salesgui.moc"
