/*
 * Exercises payments through the Sales window and ReceiptStore for each engine row, each test with
 * its own TillWindowFixture whose database the helpers read through TestDatabase and write through
 * SqlStatement. postBill seeds a client, an invoice with status C and its 'I' ledger row;
 * loadPanel selects the account in utility and in the receipt panel; printReceiptsTo points the
 * receipt printer at a file; checkPaidOnce asserts one receipt, one 'R' row and the invoice's
 * CrossRef. The concurrency tests open cloned connections on threads of their own and swap
 * SqlStatement's reporter for the run, then restore the one that sends failures to
 * utility->sqlError.
 */
#include "ServerOutage.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/widgets/NumEntry.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>

#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "sales/tender/ReceiptStore.h"

#include <QCheckBox>
#include <QFile>
#include <QSemaphore>
#include <QStatusBar>
#include <QThread>
#include <QTreeWidget>

#include <functional>

// Taking payments through the receipt tab of the real window, on every
// engine: the Receipt row, its ledger row and the settled invoices; the
// withdrawn receipt whose number comes back; two tills paying one bill; a
// payment the engine breaks off to end a deadlock; the payment's row in the
// action log from the moment it is logged.
class TestPayment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void tenderCases_data() { TestEnvironment::addEngineRows(); }
    void tenderCases();
    void cancelledPreviewKeepsTheNumber_data() { TestEnvironment::addEngineRows(); }
    void cancelledPreviewKeepsTheNumber();
    void twoTillsPayOneBill_data() { TestEnvironment::addEngineRows(); }
    void twoTillsPayOneBill();
    void deadlockedPaymentIsTakenAgain_data() { TestEnvironment::addEngineRows(); }
    void deadlockedPaymentIsTakenAgain();
    void logRowsStandAtOnce_data() { TestEnvironment::addEngineRows(); }
    void logRowsStandAtOnce();
    void serverOutOfReachIsSaid_data() { TestEnvironment::addEngineRows(); }
    void serverOutOfReachIsSaid();

private:
    // A zero field means the insert behind it did not succeed, which is why callers check invoice
    // > 0.
    struct Bill
    {
        int account = 0;
        int invoice = 0;
    };
    // A client account owing one posted bill.
    static Bill postBill(const QString& name, double amount);
    // The bill paid by `receipt`, the one receipt there is, posted once.
    static void checkPaidOnce(const Bill& bill, int receipt);
    void printReceiptsTo(const QString& file, bool preview);
    void loadPanel(Sales* window, int account);

    QTemporaryDir m_dir;
};

TestPayment::Bill TestPayment::postBill(const QString& name, double amount)
{
    Bill bill;
    SqlStatement client(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {name});
    if (!client.exec())
        return bill;
    // The account is read back by name, so each name is used once within a test.
    bill.account =
        TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name})
            .toString()
            .toInt();
    SqlStatement invoice(
        QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status) VALUES (?, ?, 'C')"),
        {QStringLiteral("2026-12-12 12:00:00"), bill.account});
    if (!invoice.exec())
        return bill;
    // MAX picks the invoice just added, because the account is new and has only this one.
    bill.invoice =
        TestDatabase::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=?"),
                             {bill.account})
            .toString()
            .toInt();
    // The amount goes in as text with two decimals, so 80 is written as "80.00".
    SqlStatement::run(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (?, 'I', '2026-12-12 12:00:00', ?, ?)"),
        {bill.account, QString::number(amount, 'f', 2), bill.invoice});
    return bill;
}

void TestPayment::checkPaidOnce(const Bill& bill, int receipt)
{
    // These counts cover whole tables, so checkPaidOnce fits only tests that post a single
    // payment.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString(),
             QStringLiteral("1"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toString(),
        QStringLiteral("1"));
    // The invoice's 'I' row carries the number of the receipt that settled it in CrossRef, and 0
    // while it is unsettled.
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"),
                 {bill.invoice})
                 .toString(),
             QString::number(receipt));
}

void TestPayment::printReceiptsTo(const QString& file, bool preview)
{
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), file);
    // The entry is ON for a preview and empty for none.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"),
                         preview ? QStringLiteral("ON") : QString());
    // Reset after the entries are written, so the printer that is made again sees them.
    utility->resetDocPrint();
}

void TestPayment::loadPanel(Sales* window, int account)
{
    utility->setAccount(account);
    window->refreshReceipt(account);
}

void TestPayment::tenderCases()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* window = till.window;
    printReceiptsTo(m_dir.filePath(engineName + QStringLiteral(".prn")), false);
    // A settled payment readies the till for the next customer, served by ANN.
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("4321")));
    // keypadsShown counts the waiter keypads met so far; below it tells a settled payment from a
    // part payment.
    WaiterAnswerer nextCustomer(QStringLiteral("4321"));
    utility->currentUser = QStringLiteral("ANN");

    // The first five fields are what is typed in; the rest are what must be stored: Receipt
    // columns, the 'R' ledger amount, whether the invoice is settled, and the status bar text.
    struct Case
    {
        const char* name;
        double bill;
        double cash, card, tip;
        bool keepCredit;
        // stored
        double storedCash, tendered, change, storedTip, balance, ledger;
        bool settled;
        const char* status;
    };
    // Worked rows: "cash with tip" tenders 120 on 100 with a tip of 5, storing cash 100, change 15
    // (120 − 100 − 5) and tip 5; "keep credit" stores all 120 as cash with no change, a balance of
    // −20 and a ledger row of −120; "part payment" leaves 40 owed and the invoice open.
    const Case cases[] = {
        {"cash", 100, 120, 0, 0, false, 100, 120, 20, 0, 0, -100, true, "Change due 20.00"},
        {"cash with tip", 100, 120, 0, 5, false, 100, 120, 15, 5, 0, -100, true,
         "Change due 15.00    Tip for ANN 5.00"},
        // The overpaid card is the tip, and the bill is settled at 0.
        {"card over-payment", 100, 0, 110, 0, false, -10, 110, 0, 10, 0, -100, true,
         "Change due 0.00    Tip for ANN 10.00"},
        {"keep credit", 100, 120, 0, 0, true, 120, 120, 0, 0, -20, -120, true, "Change due 0.00"},
        {"part payment", 100, 60, 0, 0, false, 60, 60, 0, 0, 40, -60, false, "Change due 0.00"},
        {"every cent past 10,000", 12345.67, 12345.67, 0, 0, false, 12345.67, 12345.67, 0, 0, 0, -12345.67,
         true, "Change due 0.00"},
    };
    // Each case gets a new client, so the lookups by account see only that case's rows.
    int name = 0;
    for (const Case& c : cases) {
        const Bill bill = postBill(QStringLiteral("CLIENT %1").arg(++name), c.bill);
        QVERIFY2(bill.invoice > 0, c.name);
        loadPanel(window, bill.account);
        // The new bill is the only line in the pay list.
        QCOMPARE(window->PayListView->topLevelItemCount(), 1);
        window->checkBox4->setChecked(c.keepCredit);
        if (c.cash != 0)
            window->CashAmountEdit->setText(utility->formatNumber(c.cash, 2));
        if (c.card != 0)
            window->CardAmountEdit->setText(utility->formatNumber(c.card, 2));
        if (c.tip != 0)
            window->TipAmountEdit->setText(utility->formatNumber(c.tip, 2));
        window->amountTenderedChanged();
        // Taken before processReceipt, so the difference afterwards belongs to this payment alone.
        const int waiterPrompts = nextCustomer.keypadsShown;
        window->processReceipt();
        // Settled, the till is handed to the next customer: the waiter's
        // code, then a table from the picker.
        QCOMPARE(nextCustomer.keypadsShown - waiterPrompts, c.settled ? 1 : 0);
        if (c.settled) {
            QCOMPARE(utility->waiter(), QStringLiteral("ANN"));
            QCOMPARE(window->NameComboBox->currentText(), QStringLiteral("TABLE 2"));
            QCOMPARE(window->PayListView->topLevelItemCount(), 0);
        }

        const QString number =
            TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Receipt WHERE AccountNumber=?"),
                                 {bill.account})
                .toString();
        QVERIFY2(number.toInt() > 0, c.name);
        // Reads one Receipt column of this receipt as a double; an empty value reads as 0.
        const auto stored = [&](const char* column) {
            return TestDatabase::scalar(
                       QStringLiteral("SELECT %1 FROM Receipt WHERE MyNumber=?").arg(QLatin1String(column)),
                       {number})
                .toString()
                .toDouble();
        };
        QCOMPARE(stored("CashAmount"), c.storedCash);
        QCOMPARE(stored("CardAmount"), c.card);
        QCOMPARE(stored("Tendered"), c.tendered);
        QCOMPARE(stored("ChangeDue"), c.change);
        QCOMPARE(stored("TipAmount"), c.storedTip);
        QCOMPARE(stored("Balance"), c.balance);
        QCOMPARE(
            TestDatabase::scalar(
                QStringLiteral("SELECT Amount FROM Journal WHERE Description='R' AND MyNumber=?"), {number})
                .toString()
                .toDouble(),
            c.ledger);
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT TipAmount FROM Journal WHERE Description='R' AND MyNumber=?"),
                     {number})
                     .toString()
                     .toDouble(),
                 c.storedTip);
        const int crossRef =
            TestDatabase::scalar(QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' "
                                                "AND MyNumber=?"),
                                 {bill.invoice})
                .toString()
                .toInt();
        // Only a settled case marks the invoice with the receipt number; a part payment leaves
        // CrossRef at 0.
        QCOMPARE(crossRef, c.settled ? number.toInt() : 0);
        QCOMPARE(utility->balance(bill.account, true), c.balance);
        QCOMPARE(window->statusBar()->currentMessage(), QString::fromLatin1(c.status));
        if (!c.settled) // the panel is reloaded with what is still owed
            QCOMPARE(window->CurBalEdit->text(), utility->formatNumber(c.bill + c.ledger, 2));
        // Cleared after every case so neither the keep-credit box nor the tender fields carry into
        // the next one.
        window->checkBox4->setChecked(false);
        window->clearTenderFields();
    }

    // A credit of 12.50 is paid out in cash: a refund receipt that posts +12.50.
    SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES ('IN CREDIT')"));
    // A bare 'R' row of −12.50 puts this account in credit; loading it fills the cash field with
    // −12.50, which the receipt pays out.
    const int credit =
        TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='IN CREDIT'"))
            .toInt();
    SqlStatement::run(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (?, 'R', '2026-12-01', -12.50, 0)"),
        {credit});
    loadPanel(window, credit);
    QCOMPARE(window->CashAmountEdit->text(), utility->formatNumber(-12.5, 2));
    window->processReceipt();
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT CashAmount FROM Receipt WHERE AccountNumber=?"), {credit})
            .toDouble(),
        -12.5);
    QCOMPARE(utility->balance(credit, true), 0.0);

    // Nothing tendered against an account that owes nothing: a receipt of 0.
    SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES ('SQUARE')"));
    const int square =
        TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='SQUARE'")).toInt();
    loadPanel(window, square);
    // Cleared so nothing is tendered; with nothing owed, the receipt still goes through and posts
    // one 'R' row.
    window->CashAmountEdit->clear();
    window->processReceipt();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' AND "
                                                 "AccountNumber=?"),
                                  {square})
                 .toInt(),
             1);

    // Nothing tendered against an account that owes: refused, nothing written.
    const Bill owing = postBill(QStringLiteral("OWING"), 35);
    loadPanel(window, owing.account);
    // Cleared so the single message counted is this refusal.
    MessageBox::clearHistory();
    window->processReceipt();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).text,
             QStringLiteral("The amount tendered for this receipt is zero"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE AccountNumber=?"),
                                  {owing.account})
                 .toString(),
             QStringLiteral("0"));
}

void TestPayment::cancelledPreviewKeepsTheNumber()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* window = till.window;
    printReceiptsTo(m_dir.filePath(engineName + QStringLiteral("-preview.prn")), true);
    // A settled payment readies the till for the next customer, served by ANN.
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("4321")));
    WaiterAnswerer nextCustomer(QStringLiteral("4321"));
    const Bill bill = postBill(QStringLiteral("PREVIEWED"), 50);
    loadPanel(window, bill.account);
    window->CashAmountEdit->setText(utility->formatNumber(50, 2));

    // The cashier closes the preview: the receipt is withdrawn, rows and all.
    auto* closer = new QTimer(window);
    // Fires inside the modal loop of the preview and, once the preview is the active modal widget,
    // stops and presses its pushButton4.
    QObject::connect(closer, &QTimer::timeout, window, [closer] {
        if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
            closer->stop();
            preview->pushButton4->click();
        }
    });
    closer->start(10);
    window->processReceipt();
    delete closer;
    // The withdrawn receipt's number, kept for the next attempt; -1 after the printed run means it
    // has been used.
    const int held = window->keptReceiptNumber;
    QVERIFY(held > 0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString(),
             QStringLiteral("0"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toString(),
        QStringLiteral("0"));
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"),
                 {bill.invoice})
                 .toString(),
             QStringLiteral("0"));
    QCOMPARE(window->CashAmountEdit->text(), utility->formatNumber(50, 2)); // the figures stay

    // F8 again, printed this time: the receipt keeps its number.
    printReceiptsTo(m_dir.filePath(engineName + QStringLiteral("-preview.prn")), false);
    // Preview is now off, so this F8 prints and posts under the kept number.
    window->processReceipt();
    QCOMPARE(window->keptReceiptNumber, -1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Receipt")).toString(),
             QString::number(held));
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"),
                 {bill.invoice})
                 .toString(),
             QString::number(held));
    // Later receipts are numbered on from there.
    const Bill next = postBill(QStringLiteral("NEXT"), 10);
    loadPanel(window, next.account);
    window->CashAmountEdit->setText(utility->formatNumber(10, 2));
    window->processReceipt();
    QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Receipt WHERE AccountNumber=?"),
                                 {next.account})
                .toString()
                .toInt() > held);
}

// Two tills settle the same bill at the same moment, each on its own
// connection: one payment is taken, the other refused, nothing twice.
void TestPayment::twoTillsPayOneBill()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    const Bill bill = postBill(QStringLiteral("SHARED"), 80);
    // Failures on the tills' threads go to the log, not to a message box.
    SqlStatement::setReporter({});

    // ready holds the main thread until both tills have an open connection and a built receipt; go
    // then releases both together, so their two take calls race.
    QSemaphore ready;
    QSemaphore go;
    ReceiptStore::Result results[2] = {ReceiptStore::Failed, ReceiptStore::Failed};
    int numbers[2] = {-1, -1};
    // Each till clones the default connection under a name of its own. The inner block ends every
    // use of db before removeDatabase is called. A failed open still releases ready, or the main
    // thread would wait for good, and leaves that till's result as Failed.
    auto payOnce = [&](int tillIndex) {
        const QString connection = QStringLiteral("till%1").arg(tillIndex);
        {
            QSqlDatabase db =
                QSqlDatabase::cloneDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection), connection);
            if (!db.open()) {
                ready.release();
                return;
            }
            ReceiptStore::Receipt receipt;
            receipt.when = QDateTime::currentDateTime();
            receipt.account = bill.account;
            receipt.cash = 80;
            receipt.tendered = 80;
            ReceiptStore store(db);
            QString text;
            ready.release();
            go.acquire();
            // Called with -1 here, where the deadlock test passes a kept number and gets that
            // number back.
            results[tillIndex] = store.take(
                receipt, -1, {bill.invoice}, [](int) { return QStringLiteral("doc"); }, &numbers[tillIndex],
                &text);
        }
        QSqlDatabase::removeDatabase(connection);
    };
    QThread* first = QThread::create(payOnce, 0);
    QThread* second = QThread::create(payOnce, 1);
    first->start();
    second->start();
    ready.acquire(2);
    go.release(2);
    QVERIFY(first->wait(60000));
    QVERIFY(second->wait(60000));
    delete first;
    delete second;
    SqlStatement::setReporter([](const QSqlQuery& failed) { utility->sqlError(failed); });

    // Each comparison adds 0 or 1, so taken is the number of tills whose take returned Taken.
    const int taken = (results[0] == ReceiptStore::Taken) + (results[1] == ReceiptStore::Taken);
    QCOMPARE(taken, 1);
    const int winner = results[0] == ReceiptStore::Taken ? numbers[0] : numbers[1];
    checkPaidOnce(bill, winner);
    // Stops after a failed check so the balance comparison does not add a second failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(utility->balance(bill.account, true), 0.0);
}

// Another till holds the bill's ledger row while this till's payment takes
// its receipt number and then waits for that row; the other till then
// wants the same receipt number. The engine breaks the payment off to end
// the deadlock (the other till has written more, so MariaDB spares it, and
// the payment waited first, so PostgreSQL finds the deadlock there); the
// payment is taken again, unseen, once the other till gives up.
void TestPayment::deadlockedPaymentIsTakenAgain()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    if (SqlDialect::fromDatabase().isSqlite())
        QSKIP("SQLite locks the whole file: a till waits for it and never deadlocks");
    const Bill bill = postBill(QStringLiteral("SHARED"), 80);
    // The receipt number both sides want: the payment passes it to take, and the other till
    // inserts it itself.
    const int held = 500;
    QStringList shown;
    // Every failure SqlStatement reports during the run is collected here, and the payment that is
    // taken again must leave none.
    SqlStatement::setReporter([&shown](const QSqlQuery& failed) { shown << failed.lastError().text(); });

    QAtomicInt holdsTheRow;
    QAtomicInt gotTheNumber;
    QThread* other = QThread::create([&] {
        const QString connection = QStringLiteral("otherTill");
        {
            QSqlDatabase db =
                QSqlDatabase::cloneDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection), connection);
            if (db.open() && db.transaction()) {
                // Twenty inserts into Actions make the other transaction the larger writer before
                // it locks the invoice's 'I' row with an update that changes nothing.
                for (int row = 0; row < 20; ++row) {
                    SqlStatement(
                        QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                       "VALUES ('2026-12-12 12:00:00', 'Add Item', 'OTHER', '', '0')"),
                        {}, db)
                        .exec();
                }
                SqlStatement(
                    QStringLiteral("UPDATE Journal SET Status=Status WHERE Description='I' AND MyNumber=?"),
                    {bill.invoice}, db)
                    .exec();
                holdsTheRow = 1;
                QThread::msleep(300); // the payment now waits for the row
                SqlStatement wants(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber) "
                                                  "VALUES (?, '2026-12-12 12:00:00', ?)"),
                                   {held, bill.account}, db);
                // 1 when the other till's insert of the kept number went through, 2 when it was
                // refused.
                gotTheNumber = wants.exec() ? 1 : 2;
                QThread::msleep(200);
                // The rollback frees the kept number and the row lock, so the payment can then be
                // taken.
                db.rollback();
            }
            // Raised again on every way out, so the main thread's wait also ends when open or
            // transaction fails.
            holdsTheRow = 1;
        }
        QSqlDatabase::removeDatabase(connection);
    });
    other->start();
    while (holdsTheRow == 0)
        QThread::msleep(5);

    ReceiptStore::Receipt receipt;
    receipt.when = QDateTime::currentDateTime();
    receipt.account = bill.account;
    receipt.cash = 80;
    receipt.tendered = 80;
    int number = -1;
    QString text;
    // Runs on the main thread's default connection and waits on the row the other till has locked.
    const ReceiptStore::Result result = ReceiptStore().take(
        receipt, held, {bill.invoice}, [](int) { return QStringLiteral("doc"); }, &number, &text);
    QVERIFY(other->wait(60000));
    delete other;
    SqlStatement::setReporter([](const QSqlQuery& failed) { utility->sqlError(failed); });

    // The other till's insert must have succeeded, so the payment was the one broken off; the
    // message names the outcome seen when this check fails.
    QVERIFY2(gotTheNumber == 1, "the other till was broken off, not the payment");
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
    QCOMPARE(result, ReceiptStore::Taken);
    QCOMPARE(number, held);
    checkPaidOnce(bill, held);
}

namespace {

// Runs `seen` when a waiter keypad is about to show, before anyone can
// answer it.
class KeypadWatch : public QObject
{
public:
    explicit KeypadWatch(std::function<void()> seen) : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~KeypadWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes before the keypad waits for input, so m_seen runs while the payment
        // is waiting for the waiter's code.
        if (event->type() == QEvent::Show && qobject_cast<NumEntry*>(watched))
            m_seen();
        // Returning false lets every event through unchanged.
        return false;
    }

private:
    std::function<void()> m_seen;
};

} // namespace

// A settled payment hands the till to the next customer, whose waiter may
// come minutes later: the payment's row stands in the log, seen from
// another till's connection, while the keypad waits, and a row the other
// till logs meanwhile comes after it.
void TestPayment::logRowsStandAtOnce()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* window = till.window;
    utility->logActions = true;
    printReceiptsTo(m_dir.filePath(engineName + QStringLiteral("-log.prn")), false);
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("4321")));
    WaiterAnswerer nextCustomer(QStringLiteral("4321"));
    utility->currentUser = QStringLiteral("ANN");
    const Bill bill = postBill(QStringLiteral("CLIENT 1"), 100);
    loadPanel(window, bill.account);
    window->CashAmountEdit->setText(utility->formatNumber(100, 2));
    window->amountTenderedChanged();

    const QString otherName = QStringLiteral("logOtherTill");
    {
        // A second connection, standing for another till, that sees only what the payment has
        // committed.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), otherName);
        QVERIFY(other.open());
        int seenWhileWaiting = -1;
        KeypadWatch watch([&] {
            // Only the first keypad shown is acted on.
            if (seenWhileWaiting >= 0)
                return;
            QSqlQuery seen(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='PROCESS RECEIPT'"),
                           other);
            // Stays at -1 if the query fails, which then fails the comparison below.
            seenWhileWaiting = seen.next() ? seen.value(0).toInt() : -1;
            // The other till logs its own row while the keypad waits; the order by id checked
            // below must put it after the payment's row.
            QSqlQuery insert(other);
            insert.prepare(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                          "VALUES (?,'OTHER TILL','BOB : T2','','0')"));
            insert.addBindValue(SqlDialect::dateTimeText(QDateTime::currentDateTime()));
            QVERIFY(insert.exec());
        });
        window->processReceipt();
        QCOMPARE(nextCustomer.keypadsShown, 1);
        QCOMPARE(seenWhileWaiting, 1);
    }
    QSqlDatabase::removeDatabase(otherName);
    // Ordering by id gives the order the rows were written in.
    QSqlQuery order(
        QStringLiteral("SELECT Action FROM Actions WHERE Action IN ('PROCESS RECEIPT','OTHER TILL') "
                       "ORDER BY id"));
    QStringList actions;
    while (order.next())
        actions << order.value(0).toString();
    QCOMPARE(actions, (QStringList{QStringLiteral("PROCESS RECEIPT"), QStringLiteral("OTHER TILL")}));
}

// F8 Process while the database server cannot be reached: the payment is
// not taken, the till says so in plain words, once, and the panel keeps
// its figures; once the server is back, the same F8 takes it.
void TestPayment::serverOutOfReachIsSaid()
{
    QFETCH(QString, engineName);
    if (engineName == QLatin1String("sqlite"))
        QSKIP("SQLite has no server to lose");
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* window = till.window;
    printReceiptsTo(m_dir.filePath(engineName + QStringLiteral("-outage.prn")), false);
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("4321")));
    WaiterAnswerer nextCustomer(QStringLiteral("4321"));
    utility->currentUser = QStringLiteral("ANN");
    const Bill bill = postBill(QStringLiteral("CLIENT 1"), 100);
    loadPanel(window, bill.account);
    window->CashAmountEdit->setText(utility->formatNumber(100, 2));
    window->amountTenderedChanged();

    ServerOutage outage(till.info());
    QVERIFY(outage.takeDown());
    MessageBox::clearHistory();
    window->processReceipt();
    QStringList texts;
    for (const MessageBox::Record& record : MessageBox::history())
        texts << record.text;
    // The failure must be said exactly once; any other count lists every message.
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(QLatin1Char('|'))));
    // Either plain text: the server out of reach, or the connection lost.
    QVERIFY2(texts.first().contains(QLatin1String("database server cannot be reached")) ||
                 texts.first().contains(QLatin1String("connection to the database server was lost")),
             qPrintable(texts.first()));
    // The tendered figures stay in the panel for the second F8.
    QCOMPARE(window->CashAmountEdit->text(), utility->formatNumber(100, 2));

    outage.bringBack();
    QCoreApplication::processEvents(); // the action is over
    MessageBox::clearHistory();
    window->processReceipt();
    texts.clear();
    for (const MessageBox::Record& record : MessageBox::history())
        texts << record.text;
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('|'))));
    // The number the store chose is read back, since this is the only receipt there is.
    checkPaidOnce(bill, TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt());
}

QTEST_MAIN(TestPayment)
#include "tst_payment.moc"
