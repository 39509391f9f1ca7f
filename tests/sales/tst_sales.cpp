/*
 * Drives the Sales main window through a per-test fixture that gives it fresh settings and a fresh
 * database. The tests check its state after construction, log-out and log-in, a lost session,
 * rights changed from a second connection, upkeep ticks, each user's saved layout and the question
 * asked on close. Several tests stop upkeepTimer and call checkGuiPerms by hand so they can count
 * ticks: rights are reread only on some ticks, so effects appear only after a given count. Engine
 * rows run the same checks on each configured database engine.
 */
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/widgets/NumEntry.h"
#include "core/widgets/ScreenFit.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

// The main window's life: construction, log-out and log-in, the personal
// layout, the close question, the session check and the user's rights.
class TestSales : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void startsInWaitingLayout_data();
    void startsInWaitingLayout();
    // Adds an "engine" column with one row per database engine, which logoutAndLogin fetches.
    void logoutAndLogin_data() { TestEnvironment::addEngineRows("engine"); }
    void logoutAndLogin();
    void badLoginAsksAgain();
    void lostSessionEndsProgram_data();
    void lostSessionEndsProgram();
    void rightsFollowPersonel_data() { TestEnvironment::addEngineRows("engine"); }
    void rightsFollowPersonel();
    void adminKeepsPreferences();
    void forcedTickCountsTowardsFive();
    void unreadableRightsAreWithheldUntilRead();
    void upkeepFollowsSiteAndSettings();
    void personalLayoutPerUser();
    void closeAsksAboutCashUp_data();
    void closeAsksAboutCashUp();

private:
};

void TestSales::startsInWaitingLayout_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("touchPage");
    QTest::addColumn<QString>("eftCaption");
    QTest::addColumn<bool>("cashDrawVisible");

    // An empty key makes the set-up lambda write nothing, so these are the defaults: touch page 1,
    // "EFT" caption, no drawer button.
    QTest::newRow("empty settings") << QString() << QVariant() << 1 << "EFT" << false;
    // "noone" is the user whose personal settings apply before anyone logs in, so this entry alone
    // moves the start page to 0.
    QTest::newRow("item entry page") << "/Personal/VendPage/noone" << QVariant(false) << 0 << "EFT" << false;
    // Turning Semper on renames the EFT assist button to "On Acc".
    QTest::newRow("semper on") << "/Global/Semper/Enabled" << QVariant(true) << 1 << "On Acc" << false;
    QTest::newRow("drawer on slip") << "/Global/CashDraw" << QVariant("SLIP80") << 1 << "EFT" << true;
}

void TestSales::startsInWaitingLayout()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, touchPage);
    QFETCH(QString, eftCaption);
    QFETCH(bool, cashDrawVisible);

    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [&] {
        if (key.isEmpty())
            return;
        // The Bool rows are written as booleans and every other value as a string, so the stored
        // types match what the window reads.
        if (value.typeId() == QMetaType::Bool)
            settings->writeEntry(key, value.toBool());
        else
            settings->writeEntry(key, value.toString());
    }));
    Sales* w = till.window;

    QCOMPARE(w->objectName(), QStringLiteral("sales"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Brovanel"));
    // 30, 46, 800 x 600, moved onto the test screen where it does not fit,
    // with room for a frame: none is known before a window is shown
    const QRect screen = w->screen()->availableGeometry();
    // The expected rectangle is the default 30, 46, 800 x 600 fitted to the screen less a typical
    // frame.
    QCOMPARE(w->geometry(), ScreenFit::fitted(QRect(30, 46, 800, 600), screen - ScreenFit::typicalFrame()));
    QVERIFY(screen.contains(w->geometry() + ScreenFit::typicalFrame()));
    QCOMPARE(w->tabWidget3->currentIndex(), touchPage);
    QVERIFY(w->menuBar()->isHidden());
    QVERIFY(w->GroupBox1->isHidden());
    QVERIFY(!w->logoLabel->isHidden());
    QCOMPARE(w->EFTAssistPushButton->text(), eftCaption);
    // The drawer button is visible only when a cash drawer is configured.
    QCOMPARE(!w->pushButton23->isHidden(), cashDrawVisible);
    QCOMPARE(w->tabWidget3->tabText(0), QStringLiteral("F2"));
    QVERIFY(w->invoicedItemLabel->text().isEmpty());

    // The order list carries eleven hidden data columns after its four.
    QCOMPARE(w->VendListView->columnCount(), 15);
    // Columns 0 to 3 are shown and 4 to 14 are hidden.
    for (int column = 0; column < 15; ++column)
        QCOMPARE(w->VendListView->isColumnHidden(column), column >= 4);
    QCOMPARE(w->VendListView->columnWidth(0), 75);
    QCOMPARE(w->VendListView->columnWidth(1), 195);

    // Before any log-in, no invoice, receipt or account is held, and each reads -1.
    QCOMPARE(w->keptInvoiceNumber, -1);
    QCOMPARE(w->keptReceiptNumber, -1);
    QCOMPARE(utility->account(), -1);
    QVERIFY(!w->WaiterEdit->isEnabled());
    QCOMPARE(w->clockDisplay->digitCount(), 17);

    // Quantity and discount fields take numbers in their ranges only.
    int pos = 0;
    // The same pos is reused for both checks; either result other than Acceptable passes.
    QString text = QStringLiteral("1000000");
    QVERIFY(w->QuantityEdit->validator()->validate(text, pos) != QValidator::Acceptable);
    text = QStringLiteral("100.5");
    QVERIFY(w->LessEdit->validator()->validate(text, pos) != QValidator::Acceptable);
}

void TestSales::logoutAndLogin()
{
    QFETCH(QString, engine);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engine, [] {
        // An apostrophe in the name tests that queries on the user's name still work.
        QVERIFY(TillFixture::addUser(QStringLiteral("O'Brien"), QStringLiteral("1234")));
        settings->writeEntry(QStringLiteral("/Personal/VendPage/O'Brien"), false);
    }));
    Sales* w = till.window;

    // Start-up's first log-out: nobody to log out, so no log-out row.
    till.logInAsWaiter(QStringLiteral("1234"));
    QCOMPARE(utility->currentUser, QStringLiteral("O'Brien"));
    QVERIFY2(w->windowTitle().startsWith(QStringLiteral("Brovanel - O'Brien Logged in at ")),
             qPrintable(w->windowTitle()));
    // Logging in records a Login row for this till's host name.
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Host FROM Login WHERE Name=?"), {"O'Brien"}).toString(),
        utility->hostName);
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGOUT'")).toString(),
        QStringLiteral("0"));
    // Not in touch mode: menu bar and client box shown, logo hidden.
    QVERIFY(!w->menuBar()->isHidden());
    QVERIFY(!w->GroupBox1->isHidden());
    QVERIFY(w->logoLabel->isHidden());
    // The rights of a name with an apostrophe were read and applied.
    QVERIFY(w->fileCashUpAction->isEnabled());
    QVERIFY(!w->PriceEdit->isEnabled());

    // "wyb" logs Admin in; O'Brien's log-out first removes his Login row and records one LOGOUT
    // action.
    till.logInWith({QStringLiteral("wyb")});
    QCOMPARE(utility->currentUser, QStringLiteral("Admin"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toString(),
             QStringLiteral("0"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGOUT'")).toString(),
        QStringLiteral("1"));
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Brovanel - Admin Logged in at ")));
    QVERIFY(!w->menuBar()->isHidden());
    // Admin gets the menu bar but not the client box.
    QVERIFY(w->GroupBox1->isHidden());

    // Admin has no Login row; logging out still logs the log-out.
    till.logInAsWaiter(QStringLiteral("1234"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGOUT'")).toString(),
        QStringLiteral("2"));
    // O'Brien's own Login row is back, while Admin left none behind.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toString(),
             QStringLiteral("1"));
}

void TestSales::badLoginAsksAgain()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    ModalAnswerer answerer;
    // A wrong code and an empty one are both refused, so the third keypad, with "wyb", logs Admin
    // in.
    answerer.codes = {QStringLiteral("999"), QString(), QStringLiteral("wyb")};
    till.window->logout();
    QCOMPARE(answerer.keypadsShown, 3);
    QCOMPARE(utility->currentUser, QStringLiteral("Admin"));
    // The waiting state showed the site and "Till Closed" in the message band.
    QVERIFY(till.window->invoicedItemLabel->text().contains(QStringLiteral("Till Closed")));
}

void TestSales::lostSessionEndsProgram_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ends");

    // Each engine gets its own rows, and engine.name becomes the row-name prefix as Latin-1 bytes.
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        // Deleting this till's Login row ends the session.
        QTest::newRow(name + " row deleted") << engine.name << "1234"
                                             << "DELETE FROM Login" << true;
        // A Login row now claimed by another host also ends it.
        QTest::newRow(name + " other till") << engine.name << "1234"
                                            << "UPDATE Login SET Host='till-two'" << true;
        if (engine.name == QLatin1String("sqlite")) // the servers' users may not rename tables
            QTest::newRow(name + " statement fails") << engine.name << "1234"
                                                     << "ALTER TABLE Login RENAME TO LoginAway" << false;
        // Admin keeps no Login row, so deleting all rows leaves an Admin session running.
        QTest::newRow(name + " admin unwatched") << engine.name << "wyb"
                                                 << "DELETE FROM Login" << false;
    }
}

void TestSales::lostSessionEndsProgram()
{
    QFETCH(QString, engine);
    QFETCH(QString, code);
    QFETCH(QString, statement);
    QFETCH(bool, ends);

    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(
        engine, [] { QVERIFY(TillFixture::addUser(QStringLiteral("O'Brien"), QStringLiteral("1234"))); }));
    till.logInAsWaiter(code);
    // sessionEnds counts the calls to the session-lost handler, so 0 means the session is still
    // running.
    QCOMPARE(till.sessionEnds, 0);

    // The statement runs on a second connection, as another till's change would.
    QVERIFY(till.runElsewhere({statement}));
    if (ends) {
        // The window's own one-second timer notices it, also with no command
        // running (a busy machine may take a few ticks).
        QTRY_COMPARE_WITH_TIMEOUT(till.sessionEnds, 1, 30000);
        return;
    }
    // Six hand-made ticks are more than the five after which rights are reread, so any check tied
    // to that cycle has run.
    for (int tick = 0; tick < 6; ++tick)
        till.window->checkGuiPerms();
    QCOMPARE(till.sessionEnds, 0);
    // The table is renamed back so that later rows and the fixture's teardown find Login again.
    if (statement.contains(QLatin1String("RENAME")))
        QVERIFY(till.runElsewhere({QStringLiteral("ALTER TABLE LoginAway RENAME TO Login")}));
}

void TestSales::rightsFollowPersonel()
{
    QFETCH(QString, engine);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engine, [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Clerk"), QStringLiteral("4321")));
        settings->writeEntry(QStringLiteral("/Personal/VendPage/Clerk"), false);
    }));
    Sales* w = till.window;
    till.logInAsWaiter(QStringLiteral("4321"));

    // A freshly added Clerk starts with cash-up, discount, preferences, the client tab and sticky
    // cash, but not the actions report.
    QVERIFY(w->fileCashUpAction->isEnabled());
    // Without touch mode the order page waits for a table or client after
    // the waiter; the right is the field's own.
    QVERIFY(w->LessEdit->isEnabledTo(w->tab));
    QVERIFY(w->editPreferencesAction->isEnabled());
    QVERIFY(w->TabWidget2->isTabEnabled(3));
    QVERIFY(w->stickyCash);
    QVERIFY(!w->ViewReportsGroupActionsAction->isEnabled());

    // Another till takes rights away; only "Y" grants a right.
    QVERIFY(till.runElsewhere({QStringLiteral(
        "UPDATE Personel SET CashUp='N', Discount='y', VoidInvoice='', ModifyClient='N', Preferences='N', "
        "Reports='N', StickyCash='N', ViewActions='Y' WHERE Name='Clerk'")}));
    // Five ticks are enough for the periodic reread to pick up the new rights.
    for (int tick = 0; tick < 5; ++tick)
        w->checkGuiPerms();

    QVERIFY(!w->fileCashUpAction->isEnabled());
    QVERIFY(!w->LessEdit->isEnabledTo(w->tab));
    QVERIFY(!w->SetDiscountAEdit->isEnabled());
    QVERIFY(!w->SetDiscountCEdit->isEnabled());
    // The rights are applied one by one: pushButton29 and tab 3 are withdrawn, while pushButton28,
    // tab 2, outstanding invoices and backup stay.
    QVERIFY(!w->pushButton29->isEnabled());
    QVERIFY(w->pushButton28->isEnabled());
    QVERIFY(!w->TabWidget2->isTabEnabled(3));
    QVERIFY(w->TabWidget2->isTabEnabled(2));
    QVERIFY(!w->editPreferencesAction->isEnabled());
    QVERIFY(!w->viewReportsNewClientsAction->isEnabled());
    QVERIFY(w->ViewReportsGroupOutstanding_InvoicesAction->isEnabled());
    QVERIFY(w->ViewReportsGroupActionsAction->isEnabled());
    QVERIFY(!w->stickyCash);
    QVERIFY(w->fileBackupAction->isEnabled());

    // The command itself checks the right, whatever the menu shows.
    w->fileCashUpAction->setEnabled(true);
    MessageBox::clearHistory();
    w->cashUp();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("You do not have the right to use this command."));
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
}

void TestSales::adminKeepsPreferences()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        // Admin's Preferences right is withdrawn in the database before the window is built.
        QSqlQuery().exec(QStringLiteral("UPDATE Personel SET Preferences='N' WHERE Name='Admin'"));
    }));
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(till.window->editPreferencesAction->isEnabled());
    MessageBox::clearHistory();
    bool opened = false;
    // Every 10 ms the timer looks for a modal dialog, records whether it is a Prefs, and rejects
    // it so that preferences() returns.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&opened] {
        if (auto* prefs = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = prefs->inherits("Prefs");
            prefs->reject();
        }
    });
    closer.start();
    till.window->preferences();
    QVERIFY(opened);
    // Admin reaches preferences without any message about rights.
    for (const MessageBox::Record& record : MessageBox::history())
        QVERIFY(!record.text.contains(QLatin1String("right")));
}

void TestSales::forcedTickCountsTowardsFive()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Clerk"), QStringLiteral("4321")));
    }));
    Sales* w = till.window;
    w->upkeepTimer->stop();                     // the test counts the ticks itself
    till.logInAsWaiter(QStringLiteral("4321")); // the forced call after login is the first of five
    QVERIFY(w->fileMonthEndAction->isEnabled());

    const auto setMonthEnd = [](const char* value) {
        QSqlQuery query;
        query.prepare(QStringLiteral("UPDATE Personel SET MonthEnd=? WHERE Name='Clerk'"));
        query.addBindValue(QString::fromLatin1(value));
        return query.exec();
    };
    // Counting the forced read at log-in as the first, ticks two to four keep the old right.
    QVERIFY(setMonthEnd("N"));
    for (int tick = 1; tick <= 3; ++tick) {
        w->checkGuiPerms();
        QVERIFY2(w->fileMonthEndAction->isEnabled(), qPrintable(QString::number(tick)));
    }
    // The fifth call rereads the rights and withdraws month end.
    w->checkGuiPerms();
    QVERIFY(!w->fileMonthEndAction->isEnabled());

    // After a reread the count starts again: four ticks keep the right withdrawn and the fifth
    // grants it back.
    QVERIFY(setMonthEnd("Y"));
    for (int tick = 1; tick <= 4; ++tick) {
        w->checkGuiPerms();
        QVERIFY(!w->fileMonthEndAction->isEnabled());
    }
    w->checkGuiPerms();
    QVERIFY(w->fileMonthEndAction->isEnabled());
}

// The application right after a login must not leave the widgets as the
// last user had them: rights that cannot be read then are withheld, and
// applied at the first tick that can read them.
void TestSales::unreadableRightsAreWithheldUntilRead()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Clerk"), QStringLiteral("4321")));
    }));
    Sales* w = till.window;
    w->upkeepTimer->stop(); // the test counts the ticks itself
    till.logInAsWaiter(QStringLiteral("4321"));
    QVERIFY(w->fileMonthEndAction->isEnabled());
    QVERIFY(w->LessEdit->isEnabled());
    QVERIFY(w->stickyCash);

    // Renaming Personel from another connection makes the rights unreadable.
    QVERIFY(till.runElsewhere({QStringLiteral("ALTER TABLE Personel RENAME TO PersonelAway")}));
    // The forced update withholds every right it cannot read, rather than keeping the last user's
    // state.
    w->updateGuiControls(true);
    QVERIFY(!w->fileMonthEndAction->isEnabled());
    QVERIFY(!w->LessEdit->isEnabled());
    QVERIFY(!w->TabWidget2->isTabEnabled(3));
    QVERIFY(!w->stickyCash);
    w->checkGuiPerms();
    QVERIFY(!w->fileMonthEndAction->isEnabled());
    // Unreadable rights alone do not end the session.
    QCOMPARE(till.sessionEnds, 0);

    QVERIFY(till.runElsewhere({QStringLiteral("ALTER TABLE PersonelAway RENAME TO Personel")}));
    // One tick is enough once the table is back, without waiting for the five-tick cycle.
    w->checkGuiPerms();
    QVERIFY(w->fileMonthEndAction->isEnabled());
    QVERIFY(w->LessEdit->isEnabled());
    QVERIFY(w->stickyCash);
}

void TestSales::upkeepFollowsSiteAndSettings()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    w->upkeepTimer->stop();
    const QString picture =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QStringLiteral("/share/Brovanel/dep.png");
    // Note 1 has a readable picture and note 2 an unreadable path, while note 3 has none and is
    // hidden.
    settings->writeEntry(QStringLiteral("/Global/BankNote1Logo"), picture);
    settings->writeEntry(QStringLiteral("/Global/BankNote2Logo"), QStringLiteral("/nonexistent/note.png"));
    settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
    // An empty Tax2Name hides the second tax button.
    QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE SysInfo SET Tax1Name='VAT', Tax2Name=''")));
    till.logInWith({QStringLiteral("wyb")});

    QVERIFY(!w->bankNoteButton1->isHidden());
    QCOMPARE(w->bankNoteButton1->size(), QSize(48, 48));
    QVERIFY(!w->bankNoteButton2->isHidden()); // an unreadable picture takes no room
    QCOMPARE(w->bankNoteButton2->size(), QSize(0, 0));
    QVERIFY(w->bankNoteButton3->isHidden());
    QVERIFY(!w->tax1_tb->isHidden());
    QVERIFY(w->tax2_tb->isHidden());
    QVERIFY(!w->qtyCheck);

    // The FullScreen setting is applied at the next tick, both on and off.
    settings->writeEntry(QStringLiteral("/Global/FullScreen"), true);
    w->checkGuiPerms();
    QVERIFY(w->isFullScreen());
    settings->writeEntry(QStringLiteral("/Global/FullScreen"), false);
    w->checkGuiPerms();
    QVERIFY(!w->isFullScreen());
}

void TestSales::personalLayoutPerUser()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Ann"), QStringLiteral("1111")));
        QVERIFY(TillFixture::addUser(QStringLiteral("Ben"), QStringLiteral("2222")));
    }));
    Sales* w = till.window;
    // The window is shown so that its geometry and column widths are real.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    till.logInAsWaiter(QStringLiteral("1111"));
    // Ann's changes are read back straight from the settings, so they are saved as she makes them.
    w->setGeometry(40, 50, 700, 500);
    w->splitter1->setSizes({330, 350});
    const QList<int> annPanes = w->splitter1->sizes();
    w->VendListView->setColumnWidth(1, 300);
    // Narrow columns store 0; only the discount column closes at once.
    w->VendListView->setColumnWidth(0, 5);
    w->VendListView->setColumnWidth(2, 7);
    QCOMPARE(w->VendListView->columnWidth(0), 5);
    QCOMPARE(w->VendListView->columnWidth(2), 0);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/QtyWidth/Ann"), -1), 0);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/DescriptionWidth/Ann"), -1), 300);
    // split/Ann1 holds the size of pane 1, and no split/Ann2 entry is written.
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/split/Ann1"), -1), annPanes.at(1));
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/split/Ann2"), -1), -1);

    // The screen may fit the columns to a narrow list; the widths a user
    // has are those his layout saves.
    const auto savedWidths = [w](const QString& user) {
        // doSizeChanges writes the current widths; a key that was never written reads as -1.
        w->doSizeChanges();
        QList<int> widths;
        for (const char* key : {"QtyWidth", "DescriptionWidth", "DiscWidth", "AmountWidth"})
            widths << settings->readNumEntry(QStringLiteral("/Personal/%1/%2").arg(QLatin1String(key), user),
                                             -1);
        return widths;
    };
    till.logInAsWaiter(QStringLiteral("2222"));
    // 30, 46, 800 x 600; the shown window, frame and all, kept on the
    // screen of 800 x 600, which it fills
    const QRect screen = w->screen()->availableGeometry();
    QVERIFY(screen.contains(w->frameGeometry()));
    QVERIFY(w->frameGeometry().height() == screen.height() && w->frameGeometry().width() == screen.width());
    // The widths the restore set are not saved back for Ben.
    QVERIFY(!settings->hasEntry(QStringLiteral("/Personal/QtyWidth/Ben")));
    // Ben has no layout of his own, so the defaults 75, 195, 50, 50 are saved for him.
    QCOMPARE(savedWidths(QStringLiteral("Ben")), QList<int>({75, 195, 50, 50}));

    till.logInAsWaiter(QStringLiteral("1111"));
    // Ann's layout comes back in full: geometry, both zero-width columns and the splitter panes.
    QCOMPARE(w->geometry(), QRect(40, 50, 700, 500));
    QCOMPARE(w->VendListView->columnWidth(0), 0);
    QCOMPARE(w->VendListView->columnWidth(2), 0);
    QCOMPARE(w->splitter1->sizes(), annPanes);
    // The amount column keeps its default 50 because Ann never changed it.
    QCOMPARE(savedWidths(QStringLiteral("Ann")), QList<int>({0, 300, 0, 50}));
}

void TestSales::closeAsksAboutCashUp_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // Answer 1 is "&No" and keeps the window open; answer 0 is "&Yes" and lets it close.
    QTest::newRow("no") << 1 << false;
    QTest::newRow("yes") << 0 << true;
}

void TestSales::closeAsksAboutCashUp()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);

    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Ann"), QStringLiteral("1111")));
    }));
    Sales* w = till.window;
    w->show();
    till.logInAsWaiter(QStringLiteral("1111"));
    // Ann's layout entry may already exist from her log-in, so the check at the end accepts it in
    // either case.
    const bool layoutBefore = settings->hasEntry(QStringLiteral("/Personal/left/Ann"));

    MessageBox::clearHistory();
    MessageBox::setNextAnswer(answer);
    QCOMPARE(w->close(), closes);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("Have you done your cash up ?\nAre you sure you wish to quit ?"));
    QCOMPARE(MessageBox::history().first().buttons, QStringList({"&Yes", "&No"}));

    QCOMPARE(w->isVisible(), !closes);
    // Closing logs Ann out and saves the layout for both Ann and noone; refusing saves neither.
    QCOMPARE(settings->hasEntry(QStringLiteral("/Personal/left/noone")), closes);
    QCOMPARE(settings->hasEntry(QStringLiteral("/Personal/left/Ann")), closes || layoutBefore);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toString(),
             closes ? QStringLiteral("0") : QStringLiteral("1"));
    if (closes) {
        // The width saved for noone is the window's width when it closes.
        QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/width/noone"), -1), w->geometry().width());
        // The width noone chose (no layout of its own), whatever the list
        // at 800x600 shows.
        QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/QtyWidth/noone"), -1), 75);
    }
}

QTEST_MAIN(TestSales)
#include "tst_sales.moc"
