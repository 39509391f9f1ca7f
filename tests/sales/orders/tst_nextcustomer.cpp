/*
 * Tests NextCustomer against a real SalesGui, once for each engine row. init adds the waiter MARY
 * with code 1234 and builds the window and a status bar. It then hands NextCustomer hooks that
 * only append a name to m_calls, so each test can check which steps ran. While clear() or
 * transferTable() blocks, a TillAnswerer answers each modal keypad or table picker from its queues
 * and counts how many came up.
 */
#include "OrdersFixture.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/widgets/NumEntry.h"
#include "sales/form/SalesGui.h"
#include "sales/orders/NextCustomer.h"
#include "sales/orders/TableEntry.h"
#include "till/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// Answers the waiter keypad and the table picker as they come up: one code
// per keypad, one table name per picker (a null name cancels the picker).
class TillAnswerer : public QObject
{
public:
    // The 10 ms timer is a child of the answerer, so it stops when the answerer goes out of scope.
    // A modal dialog runs its own event loop, so the timer still fires while the tested call waits
    // inside it.
    TillAnswerer()
    {
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, &TillAnswerer::poll);
        timer->start();
    }
    // Taken from the front. Once empty, every keypad gets 1234, MARY's code from init.
    QStringList codes;
    // Taken from the front. Once empty, every picker gets TABLE 1. A null entry cancels, and "new"
    // presses pushButton1 unless some table's tooltip is literally "new".
    QStringList tables;
    // Counts of each dialog seen, which the tests compare to show how often they were raised.
    int keypads = 0;
    int pickers = 0;

private:
    void poll()
    {
        // Only the active modal widget is looked at. Any other dialog is left alone and tried
        // again on the next tick.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* pad = qobject_cast<NumEntry*>(modal)) {
            ++keypads;
            pad->lineEdit1->setText(codes.isEmpty() ? QStringLiteral("1234") : codes.takeFirst());
            pad->pushButton11->click();
        } else if (auto* picker = qobject_cast<TableEntry*>(modal)) {
            ++pickers;
            const QString table = tables.isEmpty() ? QStringLiteral("TABLE 1") : tables.takeFirst();
            // A null name skips the search. Tables are matched by item tooltip, and a match is
            // chosen by calling tableSelected directly.
            for (int row = 0; !table.isNull() && row < picker->iconView1->count(); ++row) {
                if (picker->iconView1->item(row)->toolTip() == table) {
                    picker->tableSelected(picker->iconView1->item(row));
                    return;
                }
            }
            if (table == QLatin1String("new")) {
                picker->pushButton1->click();
                return;
            }
            // Any name that matches neither a tooltip nor "new", the null one included, rejects
            // the picker.
            picker->reject();
        }
    }
};

// Next customer, the waiter's code and the table picker, on every engine.
class TestNextCustomer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void withoutTouchMode_data() { TillFixture::addEngineRows(); }
    void withoutTouchMode();
    void touchModePicksTable_data() { TillFixture::addEngineRows(); }
    void touchModePicksTable();
    void adminClosesTill_data() { TillFixture::addEngineRows(); }
    void adminClosesTill();
    void transferKeepsLines_data() { TillFixture::addEngineRows(); }
    void transferKeepsLines();

private:
    TillFixture m_fixture;
    SalesGui* m_gui = nullptr;
    NextCustomer* m_desk = nullptr;
    QStatusBar* m_statusBar = nullptr;
    // These four are passed to NextCustomer when it is built. touchModePicksTable expects
    // m_touchOffset to go from 3 to 0, and no hook writes it.
    bool m_clientSelected = false;
    bool m_cashOnlyLock = false;
    bool m_stickyCash = false;
    int m_touchOffset = 3;
    QStringList m_calls;
};

void TestNextCustomer::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    QVERIFY(TestDatabase::exec("INSERT INTO Personel (Name, SP, Code) VALUES ('MARY', 'MA', '1234')"));
    // Puts the till in waiter mode. adminClosesTill replaces this before calling clear().
    utility->currentUser = QStringLiteral("MARY");
    m_gui = new SalesGui;
    m_statusBar = new QStatusBar;
    m_calls.clear();
    m_clientSelected = false;
    NextCustomer::Hooks hooks;
    // Builds a hook that only logs its name. The lambda keeps the pointer, so name must be a
    // literal.
    const auto record = [this](const char* name) { return [this, name] { m_calls << QLatin1String(name); }; };
    hooks.resetOrderEntry = [this] {
        m_calls << QStringLiteral("reset");
        m_gui->VendListView->clear();
    };
    hooks.pendingTotal = record("pendingTotal");
    hooks.touchButton = [this](int id) { m_calls << QStringLiteral("touch%1").arg(id); };
    // Logs both flags as 0 or 1 plus the combo text, for example "search 0 1 TABLE 2", and marks a
    // client as chosen.
    hooks.stickyClientSearch = [this](bool sticky, bool gui) {
        m_calls
            << QStringLiteral("search %1 %2 %3").arg(sticky).arg(gui).arg(m_gui->NameComboBox->currentText());
        m_clientSelected = true;
    };
    hooks.searchInvoiceNumber = [] { return false; };
    hooks.historyPeriod = record("history");
    hooks.logout = record("logout");
    hooks.clearClientForm = record("clearClientForm");
    hooks.clearTenderFields = record("clearTenderFields");
    hooks.clearDocumentLists = record("clearDocumentLists");
    hooks.updateClientLock = record("updateClientLock");
    // Logs the account and reports success without touching the database.
    hooks.putBackTakenOrder = [this](int account) {
        m_calls << QStringLiteral("putBack %1").arg(account);
        return true;
    };
    m_desk = new NextCustomer(*m_gui, m_statusBar,
                              {m_clientSelected, m_cashOnlyLock, m_stickyCash, m_touchOffset}, hooks);
}

void TestNextCustomer::cleanup()
{
    // The desk goes first because it was built on the window and status bar deleted after it.
    delete m_desk;
    delete m_gui;
    delete m_statusBar;
    m_desk = nullptr;
    m_gui = nullptr;
    m_statusBar = nullptr;
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestNextCustomer::withoutTouchMode()
{
    settings->writeEntry(QStringLiteral("/Personal/VendPage/MARY"), false);
    TillAnswerer answerer;
    // Expects three keypads: 999 and the empty code are refused before 1234 is accepted. Without
    // VendPage no picker appears, and the account stays -1.
    answerer.codes = QStringList{"999", "", "1234"}; // unknown, empty, then MARY's
    QVERIFY(m_desk->clear());
    QCOMPARE(answerer.keypads, 3);
    QCOMPARE(answerer.pickers, 0);
    QCOMPARE(utility->waiter(), QStringLiteral("MARY"));
    QCOMPARE(m_gui->SalesGuiPersonEdit->text(), QStringLiteral("MA"));
    QCOMPARE(m_gui->invoicedItemLabel->text(),
             QStringLiteral("<center>Please select table / client</center>"));
    QCOMPARE(utility->account(), -1);
    QVERIFY(m_calls.contains("touch0"));
}

void TestNextCustomer::touchModePicksTable()
{
    TillAnswerer answerer;
    // Cancel the first picker: everything is cleared and asked again, then
    // TABLE 2 is chosen from the free list.
    answerer.tables = QStringList{QString(), "new", "TABLE 2"};
    // A pending line makes clear() ask whether to drop it. Answer 0 is Yes, so the list is
    // expected to end empty.
    m_gui->VendListView->setCurrentItem(new QTreeWidgetItem(m_gui->VendListView, QStringList{"1", "SOUP"}));
    MessageBox::setNextAnswer(0); // Yes, clear the lines
    QVERIFY(m_desk->clear());
    // The cancelled first picker brings the keypad back, hence two keypads. The second picker gets
    // "new", which presses pushButton1, and the third picks TABLE 2.
    QCOMPARE(answerer.keypads, 2);
    QCOMPARE(answerer.pickers, 3);
    QCOMPARE(m_touchOffset, 0);
    QCOMPARE(m_calls.filter("search").last(), QStringLiteral("search 0 1 TABLE 2"));
    QVERIFY(m_calls.contains("history"));
    QCOMPARE(m_gui->VendListView->topLevelItemCount(), 0);
}

void TestNextCustomer::adminClosesTill()
{
    // Admin gets no keypad; both tabs are expected to be disabled.
    utility->currentUser = QStringLiteral("Admin");
    TillAnswerer answerer;
    QVERIFY(m_desk->clear());
    QCOMPARE(answerer.keypads, 0);
    QCOMPARE(m_gui->invoicedItemLabel->text(), QStringLiteral("<center>Admin Mode - Till Closed</center>"));
    QVERIFY(!m_gui->TabWidget2->isTabEnabled(0));
    QVERIFY(!m_gui->TabWidget2->isTabEnabled(1));
}

void TestNextCustomer::transferKeepsLines()
{
    m_gui->NameComboBox->addItem(QStringLiteral("TABLE 1"));
    new QTreeWidgetItem(m_gui->VendListView, QStringList{"2", "BEER"});
    TillAnswerer answerer;
    // The first picker gets "new", the second TABLE 2. The BEER line must survive and no Invoice
    // row may be written.
    answerer.tables = QStringList{"new", "TABLE 2"};
    QSignalSpy status(m_statusBar, &QStatusBar::messageChanged);
    m_desk->transferTable();
    QCOMPARE(status.first().first().toString(), QStringLiteral("Transfer from Table TABLE 1"));
    QCOMPARE(m_statusBar->currentMessage(), QStringLiteral("Now process pending order"));
    QCOMPARE(m_gui->VendListView->topLevelItemCount(), 1);
    QCOMPARE(m_calls.filter("search").last(), QStringLiteral("search 0 1 TABLE 2"));
    QCOMPARE(TestDatabase::scalar("SELECT COUNT(*) FROM Invoice").toInt(), 0);
}

QTEST_MAIN(TestNextCustomer)
#include "tst_nextcustomer.moc"
