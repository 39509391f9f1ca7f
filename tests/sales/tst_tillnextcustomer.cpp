/*
 * Tests the Sales window's sequence that readies the till for the next customer: after a login it
 * asks for a waiter code on the keypad and, in touch mode, for a table in a picker. Each test
 * builds a TillWindowFixture, most with a waiter Ann added, and scripts the modal dialogs through
 * a ModalAnswerer, with codes for keypads and picks for pickers, before it calls logout(), clear
 * or the F5 button. The checks then read the window's fields, the utility state and how many
 * keypads and pickers were shown. Message box hooks are reset before and after every test so that
 * answers and history do not carry over.
 */
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/widgets/NumEntry.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

// The whole window readied for the next customer: after a login, by Clear
// All and F5 Clear All, for Admin, and when the window goes meanwhile.
class TestTillNextCustomer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::resetTestHooks(); }
    void cleanup() { MessageBox::resetTestHooks(); }

    // One row per engine, in a column named "engine".
    void loginAsksWaiterThenTable_data() { TestEnvironment::addEngineRows("engine"); }
    void loginAsksWaiterThenTable();
    void loginWithoutTouchModeAsksWaiterOnly();
    void adminClosesTill();
    void adminCodeAtWaiterPromptLogsOut_data();
    void adminCodeAtWaiterPromptLogsOut();
    void clearAllKeepsLinesOnNo();
    void f5ClearAllAsksNothing();
    void windowGoesAtWaiterPrompt();
    void logoutLeavesNoCustomerBehind();

private:
    // Adds Ann with code 1111 and writes her per-user VendPage setting from touchMode; false gives
    // the flow without the picker.
    static TestStep setUpWithAnn(TillWindowFixture<Sales>& till, const QString& engine,
                                 bool touchMode = true);
};

TestStep TestTillNextCustomer::setUpWithAnn(TillWindowFixture<Sales>& till, const QString& engine,
                                            bool touchMode)
{
    return till.setUp(engine, [touchMode] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Ann"), QStringLiteral("1111")));
        settings->writeEntry(QStringLiteral("/Personal/VendPage/Ann"), touchMode);
    });
}

// In touch mode: the login, an unknown waiter code asked again, a cancelled
// picker that starts over from the waiter, then a free table.
void TestTillNextCustomer::loginAsksWaiterThenTable()
{
    QFETCH(QString, engine);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, engine));
    Sales* w = till.window;

    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    // Codes in order: Ann's login, 999 as an unknown waiter (asked again), Ann as waiter, and Ann
    // once more after the cancelled picker sends the sequence back to the waiter prompt.
    answerer.codes = {QStringLiteral("1111"), QStringLiteral("999"), QStringLiteral("1111"),
                      QStringLiteral("1111")};
    // The empty pick cancels the first picker; NewTable and then TABLE 2 choose the table on the
    // second pass.
    answerer.picks = {QString(), ModalAnswerer::NewTable, QStringLiteral("TABLE 2")};
    w->logout();
    QVERIFY(!answerer.ranOutOfCodes);
    QVERIFY(!answerer.ranOutOfPicks);
    // Four keypads: the login plus three waiter prompts (999, 1111, and 1111 after the cancel);
    // three pickers: the cancelled one and the two that pick the table.
    QCOMPARE(answerer.keypadsShown, 4);
    QCOMPARE(answerer.pickersShown, 3);

    QCOMPARE(utility->currentUser, QStringLiteral("Ann"));
    QCOMPARE(utility->waiter(), QStringLiteral("Ann"));
    QCOMPARE(w->WaiterEdit->text(), QStringLiteral("1111"));
    QCOMPARE(w->NameComboBox->currentText(), QStringLiteral("TABLE 2"));
    // The chosen account must be the number that Clients holds for TABLE 2.
    QCOMPARE(utility->account(),
             TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='TABLE 2'"))
                 .toInt());
    QVERIFY(w->accountFound);
    QVERIFY(w->tab->isEnabled());
}

void TestTillNextCustomer::loginWithoutTouchModeAsksWaiterOnly()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, QStringLiteral("sqlite"), false));
    Sales* w = till.window;

    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    answerer.codes = {QStringLiteral("1111"), QStringLiteral("1111")};
    w->logout();
    QVERIFY(!answerer.ranOutOfCodes);
    QCOMPARE(answerer.keypadsShown, 2);
    // Without touch mode the sequence ends after the waiter, so no picker appears and the label
    // asks for a table instead.
    QCOMPARE(answerer.pickersShown, 0);
    QCOMPARE(utility->waiter(), QStringLiteral("Ann"));
    QCOMPARE(w->invoicedItemLabel->text(), QStringLiteral("<center>Please select table / client</center>"));
}

void TestTillNextCustomer::adminClosesTill()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;

    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    answerer.codes = {QStringLiteral("wyb")};
    w->logout();
    QCOMPARE(answerer.keypadsShown, 1); // the login only: no waiter for Admin
    QCOMPARE(answerer.pickersShown, 0);
    // Admin gets a closed till: the first two tabs are disabled and no waiter is filled in.
    QCOMPARE(w->invoicedItemLabel->text(), QStringLiteral("<center>Admin Mode - Till Closed</center>"));
    QVERIFY(!w->TabWidget2->isTabEnabled(0));
    QVERIFY(!w->TabWidget2->isTabEnabled(1));
    QVERIFY(w->WaiterEdit->text().isEmpty());
}

void TestTillNextCustomer::adminCodeAtWaiterPromptLogsOut_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("stored"); // Admin's code in Personel
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        // Two rows per engine: the stored code in lower case and in capitals.
        QTest::addRow("%s, as installed", name.constData()) << engine.name << QStringLiteral("wyb");
        QTest::addRow("%s, in capitals", name.constData()) << engine.name << QStringLiteral("WYB");
    }
}

// In touch mode, where the menu bar is hidden, Admin's code typed as the
// waiter logs the till out, whichever case the code is stored in; the login
// that follows readies the till once for the new user, without a second
// sequence inside the first.
void TestTillNextCustomer::adminCodeAtWaiterPromptLogsOut()
{
    QFETCH(QString, engine);
    QFETCH(QString, stored);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, engine));
    Sales* w = till.window;
    // Admin's code is stored in the row's case while the keypad is given "wyb", so a match in both
    // rows means the comparison ignores case.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"), {stored}));

    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    answerer.codes = {QStringLiteral("1111"), QStringLiteral("wyb"), QStringLiteral("1111"),
                      QStringLiteral("1111")};
    // The picks are used only after the logout, by Ann's second waiter prompt.
    answerer.picks = {ModalAnswerer::NewTable, QStringLiteral("TABLE 1")};
    w->logout();
    QVERIFY(!answerer.ranOutOfCodes);
    QVERIFY(!answerer.ranOutOfPicks);
    // Ann's login, Admin's code as waiter, Ann's login again, Ann as waiter.
    QCOMPARE(answerer.keypadsShown, 4);
    QCOMPARE(answerer.pickersShown, 2);
    // The menu bar is hidden in touch mode, so this logout can only come from the waiter prompt.
    QVERIFY(w->menuBar()->isHidden());
    QCOMPARE(utility->currentUser, QStringLiteral("Ann"));
    QCOMPARE(utility->waiter(), QStringLiteral("Ann"));
    QCOMPARE(w->NameComboBox->currentText(), QStringLiteral("TABLE 1"));
    // Exactly one LOGOUT row: the one from the waiter prompt, with no second sequence nested
    // inside it.
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGOUT'")).toInt(),
        1);
}

void TestTillNextCustomer::clearAllKeepsLinesOnNo()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, QStringLiteral("sqlite")));
    Sales* w = till.window;
    // Ann is serving TABLE 1 before the line is added, so Clear All has a customer to keep.
    till.logInAsWaiter(QStringLiteral("1111"), QStringLiteral("TABLE 1"));
    const int table = utility->account();
    // A single made-up line so that Clear All has something to ask about.
    w->VendListView->setCurrentItem(new QTreeWidgetItem(w->VendListView, QStringList{"1", "SOUP"}));

    MessageBox::setAutoAnswer(true);
    // Index 1 is No among the Yes and No buttons checked below.
    MessageBox::setNextAnswer(1); // No
    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    // clear is invoked by name, as Clear All would invoke it.
    QMetaObject::invokeMethod(w, "clear");
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().buttons, QStringList({"Yes", "No"}));
    // On No nothing is cleared and no keypad opens; the line and the account both stay.
    QCOMPARE(answerer.keypadsShown, 0);
    QCOMPARE(w->VendListView->topLevelItemCount(), 1);
    QCOMPARE(utility->account(), table);
}

// F5 Clear All drops the lines without asking and serves the next customer.
void TestTillNextCustomer::f5ClearAllAsksNothing()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, QStringLiteral("sqlite")));
    Sales* w = till.window;
    till.logInAsWaiter(QStringLiteral("1111"), QStringLiteral("TABLE 1"));
    w->VendListView->setCurrentItem(new QTreeWidgetItem(w->VendListView, QStringList{"1", "SOUP"}));

    MessageBox::setAutoAnswer(true);
    ModalAnswerer answerer;
    answerer.cancelsExtraPickers = true;
    // One waiter code for the next customer, then the picks that choose a new table.
    answerer.codes = {QStringLiteral("1111")};
    answerer.picks = {ModalAnswerer::NewTable, QStringLiteral("TABLE 2")};
    // PushButton3 is the button driven here as F5 Clear All.
    w->PushButton3->click();
    // No box at all, unlike Clear All, even with a line in the list.
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(answerer.keypadsShown, 1);
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    QCOMPARE(w->NameComboBox->currentText(), QStringLiteral("TABLE 2"));
}

// The window may go while the waiter keypad is open: the sequence stops
// without touching it.
void TestTillNextCustomer::windowGoesAtWaiterPrompt()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, QStringLiteral("sqlite")));
    till.logInAsWaiter(QStringLiteral("1111"), QStringLiteral("TABLE 1"));
    // The QPointer turns null when the window is deleted, which lets the test see that it went.
    QPointer<Sales> w = till.window;

    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, &closer, [&] {
        // Once the waiter keypad is modal, the window under it is deleted and the fixture's
        // pointer cleared, so teardown does not delete it a second time.
        if (qobject_cast<NumEntry*>(QApplication::activeModalWidget())) {
            closer.stop();
            delete till.window;
            till.window = nullptr;
        }
    });
    closer.start();
    // click() returns only after the sequence ends, and the sequence must stop without touching
    // the deleted window.
    w->PushButton3->click();
    QVERIFY(w.isNull());
    // No keypad is left modal once the window has gone.
    QVERIFY(!QApplication::activeModalWidget());
}

// The customer a waiter was serving, with a bill paid earlier, is gone
// from the window while the login keypad waits for whoever comes next.
void TestTillNextCustomer::logoutLeavesNoCustomerBehind()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(setUpWithAnn(till, QStringLiteral("sqlite")));
    Sales* w = till.window;
    // Invoice 500 for account 2, with status C and a journal entry and a receipt that cancel out,
    // gives TABLE 1 a paid bill to list.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, Waiter, "
                                              "MyDate) VALUES (500, 2, 'C', 'Ann', ?)"),
                               {QDate::currentDate().toString(Qt::ISODate)}));
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, Amount, "
                                          "MyNumber, MyDate, CrossRef) VALUES (2, 'I', 12.5, 500, ?, 900)"),
                           {QDate::currentDate().toString(Qt::ISODate)}));
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, Amount, "
                                          "MyNumber, MyDate, CrossRef) VALUES (2, 'R', -12.5, 900, ?, 0)"),
                           {QDate::currentDate().toString(Qt::ISODate)}));
    till.logInAsWaiter(QStringLiteral("1111"), QStringLiteral("TABLE 1"));
    // A snapshot of the customer fields, the invoice count, the waiter, the fourth tab's caption
    // and the current account.
    const auto shown = [w] {
        return QStringList{w->NameComboBox->currentText(),
                           w->AccEdit->text(),
                           w->SetNameEdit->text(),
                           QString::number(w->InvoiceListView->topLevelItemCount()),
                           w->WaiterEdit->text(),
                           w->TabWidget2->tabText(3),
                           QString::number(utility->account())};
    };
    const QStringList served = shown();
    QCOMPARE(served.at(0), QStringLiteral("TABLE 1"));
    QCOMPARE(served.at(3), QStringLiteral("1"));
    // When the screenshot folder is set in the environment, the window is saved as a picture
    // before and during the logout.
    const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    if (!folder.isEmpty())
        w->grab().save(folder + QStringLiteral("/logout-serving.png"));

    QStringList behindKeypad;
    QTimer poll;
    poll.setInterval(10);
    // The timer's context is the window, so the lambda is not run after the window is gone.
    connect(&poll, &QTimer::timeout, w, [&] {
        auto* pad = qobject_cast<NumEntry*>(QApplication::activeModalWidget());
        if (!pad)
            return;
        // Only the first keypad is recorded: the login keypad that the logout opens.
        if (behindKeypad.isEmpty()) {
            behindKeypad = shown();
            if (!folder.isEmpty())
                w->grab().save(folder + QStringLiteral("/logout-behind-keypad.png"));
        }
        // Admin is answered, so no waiter or table prompt follows and logout() returns.
        pad->lineEdit1->setText(QStringLiteral("wyb")); // Admin: no waiter, no table
        pad->pushButton11->click();
    });
    poll.start();
    w->logout();
    poll.stop();
    // Behind the login keypad every customer field is empty, no invoice is listed, the tab reads
    // &Client and the account is -1.
    QCOMPARE(behindKeypad, (QStringList{QString(), QString(), QString(), QStringLiteral("0"), QString(),
                                        QStringLiteral("&Client"), QStringLiteral("-1")}));
}

QTEST_MAIN(TestTillNextCustomer)
#include "tst_tillnextcustomer.moc"
