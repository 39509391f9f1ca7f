/*
 * Drives the till's Sales window end to end against local test servers, checking how SnapScan
 * payments and Semper room charges turn a bill into receipts, messages and postings, and how the
 * history lists reprint and void. A TLS verify server started once in initTestCase answers
 * SnapScan look-ups with canned JSON, and each test builds its own till window, database and bills
 * through postBill and setUpTill. Modal dialogs block the call that opens them, so each test arms
 * a short polling timer before that call, and the timer finds the active modal widget and answers
 * it.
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

#include "SemperTestServer.h"
#include "VerifyTestServer.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "sales/tender/SemperGui.h"
#include "sales/tender/SnapScanClient.h"

#include <QListWidget>
#include <QStatusBar>
#include <QTreeWidget>

// The payment links through the real window: a verified SnapScan payment
// taken once (never charged to a room as well), its code kept and compared
// as sent, and a room charge picked from the Semper lists and posted,
// refused or abandoned.
class TestPaymentLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void snapScanPaymentIsTakenOnce();
    // The rows added here supply the engineName column that snapScanCodesAsSent fetches, so that
    // test runs once per database engine.
    void snapScanCodesAsSent_data() { TestEnvironment::addEngineRows(); }
    void snapScanCodesAsSent();
    void semperCharge_data();
    void semperCharge();
    void historyReprints();
    void historyVoids();

private:
    // Returns the account the bill was posted to, so a caller can pass it back in to add further
    // bills to the same client.
    int postBill(const QString& name, double amount, int account = 0);
    void setUpTill(TillWindowFixture<Sales>& till);
    // Answers the pick list with `entry` (none: closes it) when it comes up.
    void pickWhenShown(QObject* context, const QString& entry);

    // Holds the certificate, key and printer output files for the whole run, and removes them when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    // Owned here, created in initTestCase and deleted in cleanupTestCase.
    VerifyTestServer* m_verify = nullptr;
    // A port of 0 means the server did not start, and initTestCase fails on that.
    quint16 m_verifyPort = 0;
};

void TestPaymentLinks::initTestCase()
{
    setUpTestApplication();
    // The verify server serves TLS with a certificate made here, and that same file is later given
    // to the SnapScan client as its CA.
    QVERIFY(makeTestCertificate(m_dir.path()));
    m_verify = new VerifyTestServer(m_dir.filePath(QStringLiteral("cert.pem")),
                                    m_dir.filePath(QStringLiteral("key.pem")));
    m_verifyPort = m_verify->startServing();
    QVERIFY(m_verifyPort != 0);
    // Lets the SnapScan client accept the test server's self-made certificate for every test in
    // the run.
    SnapScanClient::setDefaultCaFile(m_dir.filePath(QStringLiteral("cert.pem")));
}

void TestPaymentLinks::cleanupTestCase()
{
    // Undoes initTestCase in reverse order: first the CA setting, then the server.
    SnapScanClient::setDefaultCaFile(QString());
    delete m_verify;
}

// A bill on the account (a new client when account is 0); the account.
int TestPaymentLinks::postBill(const QString& name, double amount, int account)
{
    // An account of 0 creates a client with this name and reads its number back by name, so each
    // new name should be one not already in the Clients table.
    if (account == 0) {
        SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {name});
        account =
            TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name})
                .toString()
                .toInt();
    }
    // The invoice header carries 15% for the first tax and 0 for the second, which the taxed line
    // below uses.
    SqlStatement::run(
        QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status, Tax1, Tax2) VALUES (?, ?, 'C', "
                       "0.15, 0)"),
        {QStringLiteral("2026-12-12 12:00:00"), account});
    // MAX picks the invoice just inserted, the highest number on this account.
    const int invoice =
        TestDatabase::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=?"),
                             {account})
            .toString()
            .toInt();
    // One taxed line for the whole amount: the bill's own totals.
    SqlStatement::run(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Description, "
                                     "Category, Price, Tax1, Tax2) VALUES (?, '2026-12-12 12:00:00', 1, "
                                     "'DINNER', 'Inventory', ?, 'Y', 'N')"),
                      {invoice, QString::number(amount, 'f', 2)});
    // The 'I' journal row carrying the invoice number is what puts the amount on the account's
    // balance, and historyVoids reads this row's Description to see the void.
    SqlStatement::run(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (?, 'I', '2026-12-12 12:00:00', ?, ?)"),
        {account, QString::number(amount, 'f', 2), invoice});
    return account;
}

// Prints slips to a file in the temporary folder, so a test can detect printing by the file
// appearing, and logs in ANN with the PIN that the WaiterAnswerer objects type.
void TestPaymentLinks::setUpTill(TillWindowFixture<Sales>& till)
{
    Q_UNUSED(till)
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"),
                         m_dir.filePath(QStringLiteral("receipts.prn")));
    // Called after the printer settings are written so that document printing uses them.
    utility->resetDocPrint();
    utility->currentUser = QStringLiteral("ANN");
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("4321")));
}

// Polls every 10 ms because the pick list is modal and blocks the call that opens it. The timer is
// parented to context, so it goes away with the window if the list never appears.
void TestPaymentLinks::pickWhenShown(QObject* context, const QString& entry)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, entry] {
        auto* pick = qobject_cast<SemperGui*>(QApplication::activeModalWidget());
        // Any other modal dialog, or none, is ignored and polling simply goes on.
        if (!pick)
            return;
        // Stops before answering, so a later pick list in the same test is not answered by this
        // timer.
        timer->stop();
        timer->deleteLater();
        const QList<QListWidgetItem*> found = pick->listBox1->findItems(entry, Qt::MatchExactly);
        // An empty entry, or one the list does not hold, closes the list the way a user cancelling
        // it would.
        if (entry.isEmpty() || found.isEmpty()) {
            pick->reject();
            return;
        }
        pick->listBox1->setCurrentItem(found.first());
        // Selects the entry and confirms it.
        pick->pushButton3->click();
    });
    timer->start(10);
}

void TestPaymentLinks::snapScanPaymentIsTakenOnce()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    setUpTill(till);
    WaiterAnswerer nextCustomer(QStringLiteral("4321")); // a settled payment brings the next customer
    Sales* window = till.window;
    // Points SnapScan at the local verify server on the port it was given.
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Host"),
                         QStringLiteral("127.0.0.1:%1").arg(m_verifyPort));
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"), QStringLiteral("SHOP 1"));
    // With the room link on, an EFT figure would offer the pick: not for SnapScan.
    settings->writeEntry(QStringLiteral("/Global/Semper/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/Semper/Host"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/Semper/port"), 1); // nothing listens there

    // A new client with a 100.00 bill.
    const int account = postBill(QStringLiteral("SNAPPER"), 100);
    utility->setAccount(account);
    window->refreshReceipt(account);
    // Amounts are in cents: 11000 paid against 10000 required gives the 110.00 EFT amount and the
    // 10.00 tip checked below.
    m_verify->setAnswer(200, "{\"status\":\"completed\",\"total_amount\":11000,\"required_amount\":10000,"
                             "\"auth_code\":\"AUTH-1\"}");
    MessageBox::clearHistory();
    window->F12();
    // The merchant id travels URL-encoded, so its space arrives as %20.
    QVERIFY(m_verify->lastRequest().contains("merchant=SHOP%201&id="));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString(),
             QStringLiteral("1"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT PayRef FROM Receipt")).toString(),
             QStringLiteral("SnapScan Auth: AUTH-1"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT EFTAmount FROM Receipt")).toString().toDouble(),
             110.0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT TipAmount FROM Receipt")).toString().toDouble(),
             10.0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Balance FROM Receipt")).toString().toDouble(), 0.0);
    QCOMPARE(utility->balance(account, true), 0.0);
    QVERIFY(MessageBox::history().size() >= 1);
    // 10.00 of the 110.00 paid is 10 / 110 = 9.09%.
    QCOMPARE(MessageBox::history().at(0).text, QStringLiteral("Patron left 10.00 (9.09%) tip via SnapScan"));
    // No message mentions Semper, which shows the room pick was never offered for a SnapScan
    // payment.
    for (const MessageBox::Record& box : MessageBox::history())
        QVERIFY2(!box.text.contains(QLatin1String("Semper")), qPrintable(box.text));

    // Settled: the next customer was served, on another table.
    QCOMPARE(nextCustomer.keypadsShown, 1);
    QVERIFY(utility->account() != account);

    // The same authorisation again, for a new bill: refused, nothing taken.
    postBill(QString(), 40, account);
    utility->setAccount(account);
    window->refreshReceipt(account);
    MessageBox::clearHistory();
    window->F12();
    // Exactly one message, the refusal, and the receipt count stays at 1.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).text,
             QStringLiteral("SnapScan payment AUTH-1 has already been taken"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString(),
             QStringLiteral("1"));

    // Short of the bill: a part payment without tip.
    m_verify->setAnswer(200, "{\"status\":\"completed\",\"total_amount\":3000,\"required_amount\":4000,"
                             "\"auth_code\":\"AUTH-2\"}");
    MessageBox::clearHistory();
    window->F12();
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT TipAmount FROM Receipt WHERE PayRef='SnapScan Auth: AUTH-2'"))
                 .toString()
                 .toDouble(),
             0.0);
    QCOMPARE(utility->balance(account, true), 10.0);
}

// Codes kept and compared exactly as the service sent them, on every engine:
// a code that differs in letter case or in its last character is another
// payment. A code that cannot be kept whole (too long for the receipt, a NUL
// byte) and an amount beyond what the till keeps are refused, each with its
// own message, before anything is taken.
void TestPaymentLinks::snapScanCodesAsSent()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    setUpTill(till);
    WaiterAnswerer nextCustomer(QStringLiteral("4321"));
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Host"),
                         QStringLiteral("127.0.0.1:%1").arg(m_verifyPort));
    const int account = postBill(QStringLiteral("SNAPPER"), 10);
    // Counts receipts across every payment so far, including the refused ones.
    const auto receipts = [] {
        return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString().toInt();
    };
    // A new bill of 10.00, paid through SnapScan with `code`; the message shown, if any.
    const auto pay = [&](const QByteArray& code, const QByteArray& total = "1000") {
        postBill(QString(), 10, account);
        utility->setAccount(account);
        till.window->refreshReceipt(account);
        m_verify->setAnswer(200, "{\"status\":\"completed\",\"total_amount\":" + total +
                                     ",\"required_amount\":1000,\"auth_code\":\"" + code + "\"}");
        MessageBox::clearHistory();
        till.window->F12();
        return MessageBox::history().isEmpty() ? QString() : MessageBox::history().last().text;
    };

    // A1 and a1 are both taken, so codes are compared with letter case.
    QCOMPARE(pay("A1"), QString());
    QCOMPARE(pay("a1"), QString());
    // Two 49-character codes that differ only in their last character are both taken as separate
    // payments.
    QCOMPARE(pay(QByteArray(48, 'X') + '1'), QString());
    QCOMPARE(pay(QByteArray(48, 'X') + '2'), QString());
    QCOMPARE(receipts(), 4);
    // Ordering by MyNumber lists the references in the order they were paid, and left(3) cuts the
    // long codes down to their first three characters.
    QSqlQuery kept(QStringLiteral("SELECT PayRef FROM Receipt ORDER BY MyNumber"));
    QStringList references;
    while (kept.next())
        references << kept.value(0).toString().remove(QStringLiteral("SnapScan Auth: ")).left(3);
    QCOMPARE(references, QStringList({"A1", "a1", "XXX", "XXX"}));
    // Refused because it matches the earlier a1 exactly.
    QCOMPARE(pay("a1"), QStringLiteral("SnapScan payment a1 has already been taken"));

    const QString unrecorded =
        QStringLiteral("The SnapScan authorisation code cannot be recorded, payment not taken");
    // 49 characters were kept above, but a 50-character code is refused.
    QCOMPARE(pay(QByteArray(49, 'X') + '3'), unrecorded);
    QCOMPARE(pay("A\\u0000B"), unrecorded);
    // 2147483648 is one more than the largest 32-bit signed integer.
    QCOMPARE(pay("B1", "2147483648"),
             QStringLiteral("SnapScan payment amount out of range (2147483648), payment not taken"));
    // Each refused payment left no receipt behind.
    QCOMPARE(receipts(), 4);
}

// Each row gives the list entry to pick (empty closes the list), the Semper reply to the posting,
// whether a receipt is written, and whether the interface failure message must appear.
void TestPaymentLinks::semperCharge_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QByteArray>("postingAnswer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("failureShown");
    // Three comma fields pick a guest; the two-field pick in the unanswered row is an account.
    QTest::newRow("posted") << "101,4711,JONES" << QByteArray("OK") << true << false;
    QTest::newRow("refused") << "101,4711,JONES" << QByteArray("FALSE") << true << true;
    // An empty reply to the posting is shown as a failure, but the receipt is still written.
    QTest::newRow("unanswered") << "12,SMITH" << QByteArray() << true << true;
    // Picking CASH SALE and closing the list both give up the charge: no receipt and no posting.
    QTest::newRow("cash sale") << "CASH SALE" << QByteArray() << false << false;
    QTest::newRow("pick closed") << "" << QByteArray() << false << false;
}

void TestPaymentLinks::semperCharge()
{
    QFETCH(QString, pick);
    QFETCH(QByteArray, postingAnswer);
    QFETCH(bool, taken);
    QFETCH(bool, failureShown);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    setUpTill(till);
    WaiterAnswerer nextCustomer(QStringLiteral("4321")); // a settled payment brings the next customer
    Sales* window = till.window;
    SemperTestServer semper;
    // Replies go out in request order: guest list, account list, then the reply to the posting.
    // The picks in the data rows name entries taken from the first two.
    semper.answers = {"<GST>101,4711,x,JONES,y,In House<EOF>", "<ACC>12,x,SMITH,y<EOF>", postingAnswer};
    settings->writeEntry(QStringLiteral("/Global/Semper/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/Semper/Host"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/Semper/Port"), int(semper.port()));

    const int account = postBill(QStringLiteral("GUEST"), 100);
    // Makes the 100.00 bill read as tax-inclusive, which gives the net and tax figures in the
    // posting.
    utility->taxInclusive = 1;
    utility->setAccount(account);
    window->refreshReceipt(account);
    // An EFT figure is what brings up the room pick when Semper is enabled.
    window->EFTAmountEdit->setText(utility->formatNumber(100, 2));
    MessageBox::clearHistory();
    // Must be armed before processReceipt, which blocks while the pick list is open.
    pickWhenShown(window, pick);
    window->processReceipt();

    QCOMPARE(semper.requests.value(0), QByteArray("<GST><EOF>"));
    QCOMPARE(semper.requests.value(1), QByteArray("<ACC><EOF>"));
    const QString receipts = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString();
    QCOMPARE(receipts, taken ? QStringLiteral("1") : QStringLiteral("0"));
    bool failure = false;
    for (const MessageBox::Record& box : MessageBox::history())
        failure = failure || box.text == QLatin1String("Semper Interface failure, please contact support");
    QCOMPARE(failure, failureShown);
    // Without a charge only the two list requests were made, and no posting was sent.
    if (!taken) {
        QCOMPARE(semper.requests.size(), 2);
        QVERIFY(window->EFTAmountEdit->text().isEmpty()); // the charge is given up
        return;
    }
    const QString number = TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Receipt")).toString();
    const QByteArray posting = semper.requests.value(2);
    // Guests are told from accounts by the number of commas in the picked entry.
    const bool guest = pick.count(QLatin1Char(',')) == 2;
    // Guests are posted by their second field and accounts by name, and each posting ends with the
    // first field of the picked entry.
    QVERIFY2(posting.startsWith(guest ? "<GSTTRN>4711," : "<ACCTRN>SMITH,"), posting);
    QVERIFY2(posting.endsWith(guest ? ",101, 0,0101, 0<EOF>" : ",12, 0,0101, 0<EOF>"), posting);
    // The bill's own totals: 100.00 with 15% tax included is 86.96 net and 13.04 tax.
    QVERIFY2(posting.contains("," + number.toLatin1() + ",86.96,13.04,"), posting);
    // The payment stands either way, and the panel holds nothing to take twice.
    QCOMPARE(utility->balance(account, true), 0.0);
    // An empty EFT box and an empty pay list leave nothing behind that could be taken a second
    // time.
    QVERIFY(window->EFTAmountEdit->text().isEmpty());
    QCOMPARE(window->PayListView->topLevelItemCount(), 0);
}

// Reprints from the history lists write nothing, and a quote reprint
// leaves the document kind at bill.
void TestPaymentLinks::historyReprints()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    setUpTill(till);
    WaiterAnswerer nextCustomer(QStringLiteral("4321")); // a settled payment brings the next customer
    Sales* window = till.window;
    const QString printed = m_dir.filePath(QStringLiteral("reprint.prn"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), printed);
    utility->resetDocPrint();
    const int account = postBill(QStringLiteral("HISTORY"), 25);
    utility->setAccount(account);
    window->refreshReceipt(account);
    // Paying 25.00 in cash settles the bill and writes the one receipt that is reprinted below.
    window->CashAmountEdit->setText(utility->formatNumber(25, 2));
    window->processReceipt();
    const QString number = TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Receipt")).toString();
    // Deleting the first print means the file existing later can only come from the reprint.
    QFile::remove(printed);
    // Baseline, so the next check shows that a call with no selection logs no action.
    const QString actions = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toString();

    window->showPastReceipt(); // no current row: nothing at all
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toString(), actions);

    // The list holds only the receipt number in its first column, which is the column the reprint
    // reads.
    auto* row = new QTreeWidgetItem(window->ReceiptListView, {number});
    window->ReceiptListView->setCurrentItem(row);
    auto* printer = new QTimer(window);
    // Prints from the first preview and then stops polling.
    QObject::connect(printer, &QTimer::timeout, window, [printer] {
        if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
            printer->stop();
            preview->pushButton1->click();
        }
    });
    printer->start(10);
    window->showPastReceipt();
    QVERIFY(QFile::exists(printed));
    // After the reprint there is still one receipt and one 'R' journal row, so the reprint wrote
    // nothing.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toString(),
             QStringLiteral("1"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toString(),
        QStringLiteral("1"));
    // Ordering by id descending reads the action logged most recently.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Action FROM Actions ORDER BY id DESC")).toString(),
             QStringLiteral("VIEW OLD RECEIPT"));

    // The paid bill again as an invoice, a refund and a quote: each preview
    // shows that kind, nothing is posted, and the kind ends at bill.
    const QString invoice =
        TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE AccountNumber=?"), {account})
            .toString();
    const QString journal = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toString();
    QStringList shown;
    auto* closer = new QTimer(window);
    // Never stopped, so it closes all three previews in turn, recording each document name in
    // order.
    QObject::connect(closer, &QTimer::timeout, window, [&shown] {
        if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
            shown << preview->docName;
            preview->pushButton4->click();
        }
    });
    closer->start(10);
    // The same invoice number goes in all three lists, so one bill is shown as each kind.
    window->InvoiceListView->setCurrentItem(new QTreeWidgetItem(window->InvoiceListView, {invoice}));
    window->RefundListView->setCurrentItem(new QTreeWidgetItem(window->RefundListView, {invoice}));
    window->QuoteListView->setCurrentItem(new QTreeWidgetItem(window->QuoteListView, {invoice}));
    window->showPastInvoice();
    window->showPastRefund();
    // Document mode 0 is the bill kind, and it holds after the refund and again after the quote.
    QCOMPARE(utility->documentMode, 0);
    window->showPastQuote();
    QCOMPARE(utility->documentMode, 0);
    QCOMPARE(shown.size(), 3);
    const QStringList kinds = {QStringLiteral("Invoice"), QStringLiteral("Return"), QStringLiteral("Quote")};
    // Each name must end with an underscore, the kind, an optional exc and then the invoice
    // number.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QRegularExpression(QStringLiteral("_%1(exc)?%2$").arg(kinds.at(i), invoice))
                     .match(shown.at(i))
                     .hasMatch(),
                 qPrintable(shown.at(i)));
    // The journal row count is unchanged, so none of the three previews posted anything.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toString(), journal);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Action FROM Actions ORDER BY id DESC")).toString(),
             QStringLiteral("VIEW OLD QUOTE"));
}

// Void Invoice refuses a paid invoice and leaves it alone; an unpaid one is
// voided after the reason is given.
void TestPaymentLinks::historyVoids()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    setUpTill(till);
    WaiterAnswerer nextCustomer(QStringLiteral("4321")); // a settled payment brings the next customer
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("4711")));
    // Grants ANN the right to void invoices, which voidInvoice needs before it will act.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET VoidInvoice='Y' WHERE Name='ANN'")));
    Sales* window = till.window;
    const int account = postBill(QStringLiteral("VOIDS"), 40);
    const QString invoice =
        TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE AccountNumber=?"), {account})
            .toString();
    const QString invoiceRows =
        QStringLiteral("SELECT Description FROM Journal WHERE MyNumber=? AND AccountNumber=?");

    window->voidInvoice(); // no current row: nothing at all
    // Text in the fourth column is what makes voidInvoice treat the invoice as paid; clearing it
    // below makes the invoice unpaid.
    auto* paid =
        new QTreeWidgetItem(window->InvoiceListView, {invoice, QString(), QString(), QStringLiteral("3")});
    window->InvoiceListView->setCurrentItem(paid);
    MessageBox::clearHistory();
    window->voidInvoice();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("You may not Void an Invoice that has been paid.\nUse return instead"));
    // The refused void left the journal row at I.
    QCOMPARE(TestDatabase::scalar(invoiceRows, {invoice, account}).toString(), QStringLiteral("I"));

    paid->setText(3, QString());
    auto* reason = new QTimer(window);
    // Answers the reason prompt and stops polling once it has done so.
    QObject::connect(reason, &QTimer::timeout, window, [reason] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            reason->stop();
            dialog->setTextValue(QStringLiteral("rung up twice"));
            dialog->accept();
        }
    });
    reason->start(10);
    window->voidInvoice();
    // The journal row now reads VI, and the reason is stored in upper case.
    QCOMPARE(TestDatabase::scalar(invoiceRows, {invoice, account}).toString(), QStringLiteral("VI"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Reason FROM Voids WHERE Number=?"), {invoice}).toString(),
        QStringLiteral("RUNG UP TWICE"));
}

QTEST_MAIN(TestPaymentLinks)
#include "tst_paymentlinks.moc"
