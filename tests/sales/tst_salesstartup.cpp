/*
 * Runs the whole start-up path end to end on SQLite and checks what it logged. A repeating timer
 * stands in for the user: it waits until the sales window exists, no dialog is modal and Admin is
 * logged in. On its first ready tick it triggers Logout; on its second it stops itself and
 * triggers Exit, with the next message box answered Yes. ModalAnswerer types one login code into
 * each keypad. After run() returns, the test checks the exit status, the tick count, the first
 * caption and the ordered rows of the Actions table.
 */
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/widgets/NumEntry.h"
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

#include "till/Startup.h"

#include <QAction>

// The whole program on SQLite: start-up with the main window, the first
// login on the keypad, File > Logout and a second login, then File > Exit
// answered Yes, which ends the event loop and logs the shut-down.
class TestSalesStartup : public QObject
{
    Q_OBJECT

private slots:
    // Exit ends the event loop entered by Startup::run only because closing the last window quits
    // the application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(true); }
    void startLogoutAndShutDown();
};

void TestSalesStartup::startLogoutAndShutDown()
{
    // The temporary directory holds both the isolated settings and the database file, and is
    // removed when the test returns.
    QTemporaryDir dir;
    TestEnvironment::isolateSettings(dir.path());

    TestDatabaseInfo info;
    QString error;
    QVERIFY2(
        TestDatabase::create(TestEnvironment::sqlite(), dir.path(), QStringLiteral("setup"), &info, &error),
        qPrintable(error));
    // The setup connection is dropped before Startup opens its own connection from the settings
    // written next.
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    TestDatabase::writeConnectionSettings(info);
    {
        // The braces end the QSettings object's life, so its values are written out before Startup
        // reads them.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                        QStringLiteral("Brovanel"));
        // Action logging has to be on, or the Actions table would hold none of the rows compared
        // at the end.
        store.setValue(QStringLiteral("Global/LogActions"), true);
        store.setValue(QStringLiteral("Global/InstallDir"), qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    }
    // A lost session fails the test at once rather than letting the run carry on unnoticed.
    TillWindow::setSessionLostHandler([] { QFAIL("the session was reported lost"); });
    MessageBox::resetTestHooks();
    // With auto-answer on, message boxes return a set answer instead of blocking the timer-driven
    // run.
    MessageBox::setAutoAnswer(true);

    ModalAnswerer answerer;
    // One code for each login: the first at start-up, the second after Logout.
    answerer.codes = {QStringLiteral("wyb"), QStringLiteral("wyb")};
    int step = 0;
    QStringList captions;
    QTimer driver;
    // The timer has to be started before run(), because its ticks are only delivered by the event
    // loop that run() enters.
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
        auto* window = qobject_cast<Sales*>(salesWindow);
        // Ticks are skipped until the window exists, nothing is modal and Admin is logged in, so
        // each action fires only after the login before it has finished.
        if (!window || QApplication::activeModalWidget() || utility->currentUser != QLatin1String("Admin"))
            return;
        captions << window->windowTitle();
        // step is 0 on the first ready tick (Logout) and 1 on the second (Exit); the
        // post-increment leaves it at 2, the value checked after run().
        if (step++ == 0) {
            window->fileLogoutAction->trigger();
        } else {
            // The timer is stopped before Exit so it cannot fire again while the window closes.
            driver.stop();
            MessageBox::setNextAnswer(0); // "Have you done your cash up ?" Yes
            window->fileExitAction->trigger();
        }
    });
    driver.start();

    Startup startup([] { return new Sales(nullptr, "sales"); });
    QCOMPARE(startup.run(), 0);
    QCOMPARE(step, 2);
    QCOMPARE(answerer.keypadsShown, 2);
    QVERIFY(captions.first().startsWith(QStringLiteral("Brovanel - Admin Logged in at ")));
    // Exit must leave no sales window behind.
    QVERIFY(salesWindow == nullptr);

    {
        // A separate connection under its own name reads the file that the run wrote.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(info.databaseName);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT Action FROM Actions ORDER BY id")));
        QStringList actions;
        while (query.next())
            actions << query.value(0).toString();
        // Each login readies the till for the next customer, which loads
        // Admin's cash account (Admin has the sticky cash right).
        const QStringList cashAccount = {"SEARCH FOR TABLE BY ACC#", "FOUND CLIENT MATCH"};
        // The log in order: START UP, LOGIN with the two cash-account rows, LOGOUT, the second
        // LOGIN with the same two rows, then SHUT DOWN last.
        QCOMPARE(actions, QStringList({"START UP", "LOGIN"}) + cashAccount +
                              QStringList({"LOGOUT", "LOGIN"}) + cashAccount + QStringList({"SHUT DOWN"}));
    }
    // The connection is removed only after the braces have destroyed the database and query
    // objects that used it.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // The handler and the hooks are cleared so later code does not inherit them.
    TillWindow::setSessionLostHandler({});
    MessageBox::resetTestHooks();
}

QTEST_MAIN(TestSalesStartup)
#include "tst_salesstartup.moc"
