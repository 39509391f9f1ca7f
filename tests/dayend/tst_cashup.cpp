// The cash up as a manager runs it, on every engine: a processed cash up
// over thousands of lines posts the ledger, moves billed lines and settled
// accounts to the archive in passes and marks what it counted; a second
// one right after lists nothing; a preview changes nothing; another till
// ringing up meanwhile loses nothing and has nothing counted twice; a pass
// that fails half-way leaves its tables as they were; a past day replays the
// same before and after its rows were archived; and only one till at a time
// processes a cash up.

#include "DayEndFixture.h"
#include "OtherTill.h"

#include "BackupLine.h"
#include "DatabaseInstaller.h"
#include "InstallSchema.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"
#include "core/widgets/DateDialog.h"
#include "dayend/BackupWriter.h"
#include "dayend/CashUp.h"
#include "dayend/CashUpArchive.h"
#include "dayend/CashUpClaim.h"
#include "sales/Sales.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/InvoiceReopening.h"
#include "sales/orders/OrderSaver.h"
#include "sales/tender/ReceiptStore.h"
#include "till/Utility.h"

#include <QDateEdit>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTemporaryDir>

class TestCashUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void processedCashUpOverThousandsOfLines_data() { TillFixture::addEngineRows(); }
    void processedCashUpOverThousandsOfLines();
    void previewChangesNothing_data() { TillFixture::addEngineRows(); }
    void previewChangesNothing();
    void questionsBeforeTheDocuments();
    void anotherTillRingsUpMeanwhile_data() { TillFixture::addEngineRows(); }
    void anotherTillRingsUpMeanwhile();
    void failedPassLeavesTheTables_data() { TillFixture::addEngineRows(); }
    void failedPassLeavesTheTables();
    void pastDayReplaysAlikeAfterArchiving_data() { TillFixture::addEngineRows(); }
    void pastDayReplaysAlikeAfterArchiving();
    void oneProcessedCashUpAtATime_data() { TillFixture::addEngineRows(); }
    void oneProcessedCashUpAtATime();
    void claimsAtTheSameMoment_data() { TillFixture::addEngineRows(); }
    void claimsAtTheSameMoment();
    void takeOverFromAStoppedTill_data() { TillFixture::addEngineRows(); }
    void takeOverFromAStoppedTill();
    void linesTakenBackAreCountedOnce_data() { TillFixture::addEngineRows(); }
    void linesTakenBackAreCountedOnce();
    void holderKnownToHaveStopped_data() { TillFixture::addEngineRows(); }
    void holderKnownToHaveStopped();
    void filePrinterKeepsEveryDocument_data() { TillFixture::addEngineRows(); }
    void filePrinterKeepsEveryDocument();
    void changedBillCountedByItsDifference_data() { TillFixture::addEngineRows(); }
    void changedBillCountedByItsDifference();
    void openOrderBesideBilledOne_data() { TillFixture::addEngineRows(); }
    void openOrderBesideBilledOne();
    void changedBillClosedAgain_data();
    void changedBillClosedAgain();
    void secondChangeDroppedKeepsTheFirst_data() { TillFixture::addEngineRows(); }
    void secondChangeDroppedKeepsTheFirst();
    void restoredBackupCarriesPendingReversal_data() { TillFixture::addEngineRows(); }
    void restoredBackupCarriesPendingReversal();
    void reversalsOfAnEarlierRelease_data() { TillFixture::addEngineRows(); }
    void reversalsOfAnEarlierRelease();
    void restoredReversalCountsOnce_data() { TillFixture::addEngineRows(); }
    void restoredReversalCountsOnce();
    void restoreOnlyIntoNewDatabase_data() { TillFixture::addEngineRows(); }
    void restoreOnlyIntoNewDatabase();
    void restoreIntoWizardsDatabaseKeepsOneNumbering_data() { TillFixture::addEngineRows(); }
    void restoreIntoWizardsDatabaseKeepsOneNumbering();
    void newBillAfterRestoreHoldsItsOwnRows_data();
    void newBillAfterRestoreHoldsItsOwnRows();
    void resetBillCounterRestoredAsItWas_data();
    void resetBillCounterRestoredAsItWas();
};

namespace {

const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
constexpr int kCash = 1;
constexpr int kSettled = 7;
constexpr int kOwing = 8;

// The day's trading: `billed` cash bills of `lines` lines each, paid; a
// client who paid his bill and one who did not; an order still open; and
// history an earlier cash up posted.
bool addTrading(int billed, int lines)
{
    TransactionGuard transaction;
    if (!DayEndRows::client(kSettled, QStringLiteral("PAID UP")) ||
        !DayEndRows::client(kOwing, QStringLiteral("OWES")))
        return false;
    int line = 1;
    for (int bill = 0; bill < billed; ++bill) {
        const int invoice = 100 + bill;
        if (!DayEndRows::invoice(invoice, kCash, QStringLiteral("C"), kToday))
            return false;
        for (int i = 0; i < lines; ++i) {
            if (!DayEndRows::line(line++, invoice, i % 2 ? QStringLiteral("COLA") : QStringLiteral("CHIPS"),
                                  1, 10.0, 4.0))
                return false;
        }
        if (!DayEndRows::ledger(kCash, QStringLiteral("I"), 10.0 * lines, invoice, kToday) ||
            !DayEndRows::ledger(kCash, QStringLiteral("R"), -10.0 * lines, 5000 + bill, kToday) ||
            !DayEndRows::receipt(5000 + bill, kCash, kToday, {10.0 * lines}))
            return false;
    }
    const bool ok = DayEndRows::invoice(90, kSettled, QStringLiteral("C"), kToday) &&
                    DayEndRows::line(line++, 90, QStringLiteral("STEAK"), 1, 120.0, 50.0) &&
                    DayEndRows::ledger(kSettled, QStringLiteral("I"), 120.0, 90, kToday) &&
                    DayEndRows::ledger(kSettled, QStringLiteral("R"), -120.0, 4000, kToday) &&
                    DayEndRows::receipt(4000, kSettled, kToday, {0, 120.0}) &&
                    DayEndRows::ledger(kSettled, QStringLiteral("I"), 30.0, 80, QStringLiteral("2024-01-05"),
                                       0.0, QStringLiteral("P")) &&
                    DayEndRows::ledger(kSettled, QStringLiteral("R"), -30.0, 3000,
                                       QStringLiteral("2024-01-05"), 0.0, QStringLiteral("P")) &&
                    DayEndRows::invoice(91, kOwing, QStringLiteral("C"), kToday) &&
                    DayEndRows::line(line++, 91, QStringLiteral("STEAK"), 1, 120.0, 50.0) &&
                    DayEndRows::ledger(kOwing, QStringLiteral("I"), 120.0, 91, kToday) &&
                    DayEndRows::invoice(92, 2, QStringLiteral("P"), kToday) &&
                    DayEndRows::line(line++, 92, QStringLiteral("COLA"), 2, 24.0) &&
                    DayEndRows::line(line++, 92, QStringLiteral("WINE"), 1, 80.0);
    return ok && transaction.commit();
}

// Runs a cash up, answering the pending-orders question with Yes, the mode
// box with `mode` (0 process, 1 preview) and the boxes after it with
// `later`; the documents it showed.
QList<PrintedDocument> runCashUp(int mode, const std::function<void(int)>& shown = {},
                                 const QList<int>& later = {})
{
    QList<PrintedDocument> documents;
    QWidget window;
    CashUp cashUp(&window);
    cashUp.setShow([&documents, &shown](const QString& text, bool) {
        documents << PrintedDocument::parse(text);
        if (shown)
            shown(int(documents.size()));
    });
    if (DayEndRows::count(QStringLiteral("Invoice"), QStringLiteral("Status='P'")) > 0)
        MessageBox::setNextAnswer(0);
    MessageBox::setNextAnswer(mode);
    for (int answer : later)
        MessageBox::setNextAnswer(answer);
    cashUp.cashUp();
    return documents;
}

QStringList types(const QList<PrintedDocument>& documents)
{
    QStringList list;
    for (const PrintedDocument& document : documents)
        list << document.type();
    return list;
}

const QStringList kFive = {"cashup1", "cashup2", "cashup3", "cashup4", "cashup5"};

// Items and tails, the heads (with the time of printing) left out.
QList<QList<QMap<QString, QString>>> contents(const QList<PrintedDocument>& documents)
{
    QList<QList<QMap<QString, QString>>> all;
    for (const PrintedDocument& document : documents)
        all << (QList<QMap<QString, QString>>(document.items) << document.tail);
    return all;
}

double quantitySold(const PrintedDocument& itemsSold)
{
    double sum = 0.0;
    for (const QString& quantity : itemsSold.column(QStringLiteral("quantity")))
        sum += utility->toDouble(quantity);
    return sum;
}

// A priced line as item entry makes it, taxed or not.
OrderLine pricedLine(const QString& description, double price, double cost, bool taxed)
{
    OrderLine line;
    line.setText(OrderLine::Quantity, QStringLiteral("1"));
    line.setText(OrderLine::Description, description);
    line.setText(OrderLine::Price, utility->formatNumber(price, 2));
    line.setText(OrderLine::Cost, utility->formatNumber(cost, 2));
    line.setText(OrderLine::Category, QStringLiteral("Inventory"));
    line.setText(OrderLine::MyDate, kToday + QStringLiteral(" 21:00:00"));
    line.setText(OrderLine::Tax1, taxed ? QStringLiteral("Y") : QStringLiteral("N"));
    line.setText(OrderLine::Tax2, QStringLiteral("N"));
    return line;
}

// Change Invoice on a posted bill: reopened, taken onto the screen, saved
// with `added` and billed again (printed to the invoice printer's file and
// posted).
void changeBill(int invoice, int account, double rate1, const OrderLine& added)
{
    int owner = 0;
    QString waiter;
    QCOMPARE(InvoiceReopening::reopen(invoice, &owner, &waiter), InvoiceReopening::Result::Reopened);
    int taken = 0;
    const std::optional<QList<OrderLine>> lines = InvoiceRecords::takeApart(account, &taken, invoice);
    QVERIFY(lines);
    QCOMPARE(taken, invoice);
    OrderSaver::Order order;
    order.account = account;
    order.waiter = waiter;
    order.keptNumber = invoice;
    order.tax1 = rate1;
    order.when = QDateTime::currentDateTime();
    order.lines = *lines;
    order.lines << added;
    int saved = 0;
    bool usedKept = false;
    QCOMPARE(OrderSaver::save(order, &saved, &usedKept), OrderSaver::Saved);
    QCOMPARE(saved, invoice);
    utility->documentMode = 0;
    InvoicePosting posting;
    QVERIFY(posting.printInvoice(invoice, false, nullptr, nullptr, nullptr, false));
}

// A cash sale of `line`, saved and billed as the till does it (printed to
// the invoice printer's file and posted): its invoice number, 0 when not.
int billCashSale(const OrderLine& line)
{
    OrderSaver::Order order;
    order.account = kCash;
    order.when = QDateTime::currentDateTime();
    order.lines = {line};
    order.joinsOpenInvoice = false;
    int saved = 0;
    bool usedKept = false;
    if (OrderSaver::save(order, &saved, &usedKept) != OrderSaver::Saved)
        return 0;
    utility->documentMode = 0;
    InvoicePosting posting;
    return posting.printInvoice(saved, false, nullptr, nullptr, nullptr, false) ? saved : 0;
}

// Bills go to a slip printer's file in `folder`.
void printBillsTo(const QTemporaryDir& folder)
{
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"),
                         folder.filePath(QStringLiteral("bill")));
    utility->resetDocPrint();
}

// Bill 300 of 125.00 to the owing client, which a processed cash up counts.
void billCountedAt125()
{
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    QVERIFY(DayEndRows::invoice(300, kOwing, QStringLiteral("C"), kToday, QStringLiteral("ANN")));
    QVERIFY(DayEndRows::line(1001, 300, QStringLiteral("STEAK"), 1, 125.0, 50.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 125.0, 300, kToday));
    QCOMPARE(runCashUp(0).at(1).column(QStringLiteral("amount")), moneyList({125}));
}

// The whole database as a backup file at `path`, as Backup writes it.
void backUpTo(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    BackupWriter writer;
    for (const QString& table : writer.listedTables()) {
        if (BackupWriter::isBackedUp(table))
            QCOMPARE(writer.writeTable(table, &file), BackupWriter::Outcome::Written);
    }
}

// A day whose bill 300 was counted at 125 and changed to 145 since, backed
// up to `path` while the change's reversal waits for the next cash up.
TestStep backUpPendingReversal(const QString& engineName, const QString& path)
{
    TillFixture till;
    const TestStep ready = till.setUp(engineName);
    if (!ready.ok)
        return ready;
    QTemporaryDir printed;
    printBillsTo(printed);
    billCountedAt125();
    changeBill(300, kOwing, 0.0, pricedLine(QStringLiteral("WINE"), 20.0, 8.0, false));
    if (!QTest::currentTestFailed())
        backUpTo(path);
    return QTest::currentTestFailed() ? TestStep::failed(QStringLiteral("no backup with a pending reversal"))
                                      : TestStep::done();
}

// The rows of every table a backup holds, counted on `connection`.
QMap<QString, qlonglong> rowCounts(const QString& connection = {})
{
    QMap<QString, qlonglong> counts;
    for (const QString& table : InstallSchema::tableNames()) {
        if (BackupWriter::isBackedUp(table))
            counts.insert(
                table, TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, connection)
                           .toLongLong());
    }
    return counts;
}

// Answers the next date dialog with `day`.
void answerDateDialog(const QDate& day)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, day] {
        auto* dialog = qobject_cast<DateDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->deleteLater();
        dialog->dateEdit1->setDate(day);
        dialog->pushButton15->click();
    });
    timer->start(10);
}

// A database the wizard makes, then the wizard run again over it
// (Continue, Restore ticked): the backup's rows in it. Empty when done,
// else why not.
QString restoreIntoWizardsDatabase(const QString& engineName, const QString& folder,
                                   const QString& connection, const QString& backup, TestDatabaseInfo* info)
{
    QString error;
    if (!TestDatabase::create(TestEnvironment::engine(engineName), folder, connection, info, &error))
        return error;
    DatabaseInstaller installer(connection);
    if (installer.run(TestDatabase::restoreRequest(*info, backup)) != DatabaseInstaller::Outcome::Done)
        return QStringLiteral("the restore was not done: ") + installer.fatalText();
    return QString();
}

} // namespace

// 2,500 billed lines move in passes of 1,000; the settled accounts' ledger
// rows go to the archive, the owing account's stay, the open order's lines
// stay in place but are counted; the next cash up lists nothing.
void TestCashUp::processedCashUpOverThousandsOfLines()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(25, 100));

    const QList<PrintedDocument> documents = runCashUp(0);
    QCOMPARE(types(documents), kFive);
    QCOMPARE(documents.at(1).items.size(), 27); // the bills of the day
    QCOMPARE(documents.at(1).tail.value(QStringLiteral("invoiced")), utility->formatNumber(25240, 2));
    QCOMPARE(documents.at(2).tail.value(QStringLiteral("received")), utility->formatNumber(25120, 2));
    QCOMPARE(quantitySold(documents.at(4)), 2505.0); // the open order's lines too

    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem")), 2);
    QCOMPARE(
        DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceNumber=92 AND CashUp=1")), 2);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive")), 2502);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive"), QStringLiteral("CashUp=1")), 2502);
    QCOMPARE(DayEndRows::text(QStringLiteral("SELECT MIN(MyNumber) FROM InvoiceItemArchive")),
             QStringLiteral("1"));
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("Status<>'P'")), 0);
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal")), 1); // the owing client's bill
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("AccountNumber=?"), {kOwing}), 1);
    QCOMPARE(
        DayEndRows::count(QStringLiteral("JournalArchive"), QStringLiteral("AccountNumber=?"), {kSettled}),
        4);
    QCOMPARE(DayEndRows::count(QStringLiteral("JournalArchive"), QStringLiteral("AccountNumber=?"), {kCash}),
             50);
    QCOMPARE(DayEndRows::count(QStringLiteral("Invoice")), 28); // invoices stay

    const QList<PrintedDocument> second = runCashUp(0);
    QCOMPARE(types(second), kFive);
    for (int document : {0, 1, 2, 4})
        QVERIFY2(second.at(document).items.isEmpty(), qPrintable(second.at(document).type()));
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive")), 2502);
    QCOMPARE(DayEndRows::count(QStringLiteral("JournalArchive")), 54);

    // The passes, as the archive counts them, on a shop of the same size.
    if (engineName == QLatin1String("sqlite")) {
        QVERIFY(SqlStatement::run(
            QStringLiteral("INSERT INTO InvoiceItem (MyNumber,MyDate,InvoiceNumber,Quantity,"
                           "Description,Category,Price,Cost,CashUp) SELECT MyNumber+10000,"
                           "MyDate,InvoiceNumber,Quantity,Description,Category,Price,Cost,1 "
                           "FROM InvoiceItemArchive WHERE InvoiceNumber>=100")));
        CashUpArchive archive;
        QVERIFY(archive.archiveLines());
        QCOMPARE(archive.linePasses(), 3);
        QCOMPARE(archive.linesMoved(), 2500);
    }
}

// A preview shows what a processed cash up would and leaves every table as
// it was.
void TestCashUp::previewChangesNothing()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(3, 4));
    const QMap<QString, QStringList> before = DayEndRows::allRows();

    const QList<PrintedDocument> preview = runCashUp(1);
    QCOMPARE(types(preview), kFive);
    QCOMPARE(DayEndRows::allRows(), before);
    QCOMPARE(DayEndRows::text(QStringLiteral("SELECT Info FROM Actions WHERE Action='CASH UP'")),
             QStringLiteral("PREIVIEW"));

    const QList<PrintedDocument> processed = runCashUp(0);
    QCOMPARE(contents(processed), contents(preview));
    QVERIFY(DayEndRows::allRows() != before);
}

// An open order asks first; No ends it there. Cancel on the mode box says
// so. Neither shows a document or logs the cash up.
void TestCashUp::questionsBeforeTheDocuments()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QVERIFY(addTrading(1, 2));
    QWidget window;
    CashUp cashUp(&window);
    int shown = 0;
    cashUp.setShow([&shown](const QString&, bool) { ++shown; });

    MessageBox::clearHistory();
    MessageBox::setNextAnswer(1);
    cashUp.cashUp();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().caption, QStringLiteral("Brovanel"));
    QCOMPARE(MessageBox::history().first().buttons, (QStringList{"&Yes", "&No"}));

    MessageBox::setNextAnswer(0);
    MessageBox::setNextAnswer(2);
    cashUp.cashUp();
    QCOMPARE(MessageBox::history().size(), 4);
    QCOMPARE(MessageBox::history().at(2).buttons, (QStringList{"&Print/Process", "Pre&view", "&Cancel"}));
    QCOMPARE(MessageBox::history().at(3).text, QStringLiteral("Operation cancelled"));
    QCOMPARE(shown, 0);
    QCOMPARE(DayEndRows::count(QStringLiteral("Actions"), QStringLiteral("Action='CASH UP'")), 0);
}

// Another till bills a sale while the first document is on screen and saves
// lines while the archive passes run: none of it is listed, posted, moved
// or counted by this cash up, and the next one takes exactly that.
void TestCashUp::anotherTillRingsUpMeanwhile()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(2, 3));
    utility->currentUser = QStringLiteral("Admin");
    const QStringList sale = {
        "INSERT INTO Invoice (MyNumber,AccountNumber,Status,Waiter,MyDate,Tax1,Tax2) VALUES "
        "(301,1,'C','BOB','" +
            kToday + "',0,0)",
        "INSERT INTO InvoiceItem "
        "(MyNumber,InvoiceNumber,Code,Quantity,Description,Category,Price,Cost,MyDate) "
        "VALUES (9001,301,'K1',3,'BEER','Inventory',30,9,'" +
            kToday + "')",
        "INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,Status) VALUES "
        "(1,'I','" +
            kToday + "',30,301,0,'')",
        "INSERT INTO Receipt (MyNumber,AccountNumber,MyDate,CashAmount,Waiter) VALUES "
        "(7001,1,'" +
            kToday + "',30,'BOB')",
        "INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,Status) VALUES "
        "(1,'R','" +
            kToday + "',-30,7001,0,'')",
    };
    const QStringList order = {
        "INSERT INTO InvoiceItem "
        "(MyNumber,InvoiceNumber,Code,Quantity,Description,Category,Price,Cost,MyDate) "
        "VALUES (9002,301,'K1',2,'BEER','Inventory',20,6,'" +
            kToday + "')",
        "INSERT INTO InvoiceItem "
        "(MyNumber,InvoiceNumber,Code,Quantity,Description,Category,Price,Cost,MyDate) "
        "VALUES (9003,92,'K1',1,'WINE','Inventory',80,30,'" +
            kToday + "')",
    };
    std::unique_ptr<TillHoldingLock> lines;
    PreviewKeeper keeper;
    keeper.shown = [&](int count) {
        if (count == 1)
            QVERIFY(till.runElsewhere(sale));
        if (count == 3) { // the passes run once this document is closed
            lines = std::make_unique<TillHoldingLock>(
                QStringList{"InvoiceItem", "InvoiceItemArchive", "Invoice"}, order);
            lines->start();
        }
    };
    MessageBox::setNextAnswer(0);
    MessageBox::setNextAnswer(0);
    till.window->cashUp();
    QVERIFY(lines);
    lines->wait();
    QVERIFY(!lines->failed);

    QCOMPARE(types(keeper.documents), kFive);
    QVERIFY(!keeper.documents.at(1).column(QStringLiteral("number")).contains(QStringLiteral("301")));
    QVERIFY(!keeper.documents.at(2).column(QStringLiteral("number")).contains(QStringLiteral("7001")));
    QVERIFY(!keeper.documents.at(4).column(QStringLiteral("description")).contains(QStringLiteral("BEER")));
    QCOMPARE(quantitySold(keeper.documents.at(4)), 11.0);
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("Status<>'P'")), 2);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("CashUp=0")), 3);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive"), QStringLiteral("MyNumber>9000")), 0);

    // The next cash up takes exactly what was rung up meanwhile.
    const QList<PrintedDocument> next = runCashUp(0);
    QCOMPARE(next.at(1).column(QStringLiteral("number")), QStringList{"301"});
    QCOMPARE(next.at(2).column(QStringLiteral("number")), QStringList{"7001"});
    QCOMPARE(quantitySold(next.at(4)), 6.0);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive"), QStringLiteral("MyNumber>9000")), 2);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem")), 3); // the open order's
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("CashUp<>1")), 0);
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("Status<>'P'")), 0);
    // Every line was counted once, and is in one place only.
    QCOMPARE(
        DayEndRows::count(QStringLiteral("InvoiceItemArchive"), QStringLiteral("MyNumber IN (SELECT MyNumber "
                                                                               "FROM InvoiceItem)")),
        0);
}

// The delete of a pass fails after its copy: the pass is undone, so the
// archive holds no copy and every line is still in place; the cash up says
// so and goes on. Once the fault is gone the lines move, each once.
void TestCashUp::failedPassLeavesTheTables()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(2, 3));
    QStringList fault;
    if (engineName == QLatin1String("sqlite"))
        fault << "CREATE TRIGGER keep_lines BEFORE DELETE ON InvoiceItem BEGIN SELECT RAISE(ABORT, 'disk "
                 "gone'); END";
    else if (engineName == QLatin1String("mysql"))
        fault << "CREATE TRIGGER keep_lines BEFORE DELETE ON InvoiceItem FOR EACH ROW SIGNAL SQLSTATE "
                 "'45000' SET "
                 "MESSAGE_TEXT='disk gone'";
    else
        fault
            << "CREATE FUNCTION keep_lines() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'disk gone'; END $$ "
               "LANGUAGE plpgsql"
            << "CREATE TRIGGER keep_lines BEFORE DELETE ON InvoiceItem FOR EACH ROW EXECUTE FUNCTION "
               "keep_lines()";
    QVERIFY(TestDatabase::execAsAdministrator(till.info(), fault));

    MessageBox::clearHistory();
    const QList<PrintedDocument> documents = runCashUp(0);
    QCOMPARE(types(documents), kFive);
    bool reported = false;
    for (const MessageBox::Record& box : MessageBox::history())
        reported = reported || box.text.contains(QLatin1String("disk gone"));
    QVERIFY(reported);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive")), 0);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem")), 10);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("CashUp=1")), 10);

    const QString drop =
        QStringLiteral("DROP TRIGGER keep_lines") +
        (engineName == QLatin1String("pgsql") ? QStringLiteral(" ON InvoiceItem") : QString());
    QVERIFY(TestDatabase::execAsAdministrator(till.info(), {drop}));
    const QList<PrintedDocument> next = runCashUp(0);
    QVERIFY(next.at(4).items.isEmpty()); // counted the first time
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive")), 8);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem")), 2);
}

// Cash Date from the Admin menu: the day's five documents, the same before
// and after a processed cash up archived its rows, and nothing written.
void TestCashUp::pastDayReplaysAlikeAfterArchiving()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(2, 3));
    utility->currentUser = QStringLiteral("Admin");
    const auto replay = [&till] {
        PreviewKeeper keeper(true); // Close goes on to the next document
        answerDateDialog(QDate::currentDate());
        till.window->cashDate();
        return keeper.documents;
    };
    const QMap<QString, QStringList> before = DayEndRows::allRows();
    const QList<PrintedDocument> first = replay();
    QCOMPARE(types(first), kFive);
    QCOMPARE(first.at(0).head.value(QStringLiteral("auto")), QStringLiteral("no"));
    QCOMPARE(first.at(1).items.size(), 4);
    QCOMPARE(DayEndRows::allRows(), before);

    runCashUp(0);
    QVERIFY(DayEndRows::count(QStringLiteral("JournalArchive")) > 0);
    QCOMPARE(contents(replay()), contents(first));
}

// Another till's processed cash up holds the claim: this till's is refused
// with a message naming that till, before it writes anything or shows a
// document, while a preview still runs. Once the claim is given up this
// till processes, and the other is refused meanwhile.
void TestCashUp::oneProcessedCashUpAtATime()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(2, 3));
    const QSqlDatabase otherTill = till.openSecondConnection(QStringLiteral("otherTill"));
    const QMap<QString, QStringList> before = DayEndRows::allRows();
    {
        CashUpClaim other(otherTill);
        QCOMPARE(other.tryTake(QStringLiteral("BAR TILL")), CashUpClaim::Attempt::Taken);

        MessageBox::clearHistory();
        QVERIFY(runCashUp(0).isEmpty()); // Cancel in the box that says so
        QVERIFY(MessageBox::history().last().text.startsWith(
            QStringLiteral("A cash up is running on till BAR TILL since ")));
        QCOMPARE(DayEndRows::allRows(), before);
        QCOMPARE(DayEndRows::count(QStringLiteral("Actions"), QStringLiteral("Action='CASH UP'")), 0);

        QCOMPARE(types(runCashUp(1)), kFive);
        QCOMPARE(DayEndRows::allRows(), before);
    }
    QVERIFY(!CashUpClaim::standing());

    CashUpClaim::Attempt refused = CashUpClaim::Attempt::Taken;
    QString holder;
    const QList<PrintedDocument> documents = runCashUp(0, [&](int shown) {
        if (shown != 1)
            return;
        CashUpClaim other(otherTill);
        refused = other.tryTake(QStringLiteral("BAR TILL"));
        holder = other.holder().host;
    });
    QCOMPARE(types(documents), kFive);
    QCOMPARE(refused, CashUpClaim::Attempt::HeldElsewhere);
    QCOMPARE(holder, utility->hostName);
    QVERIFY(!CashUpClaim::standing());
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("Status<>'P'")), 0);
}

// Two tills claim at the same moment, each on its own connection: one gets
// the claim, the other is told it is held, every time.
void TestCashUp::claimsAtTheSameMoment()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    const QSqlDatabase model = QSqlDatabase::database();
    for (int round = 0; round < 5; ++round) {
        QAtomicInt ready;
        QAtomicInt tried;
        QAtomicInt taken;
        QAtomicInt refused;
        QList<QThread*> tills;
        for (int i = 0; i < 2; ++i) {
            tills << QThread::create([&, i] {
                const QString name = QStringLiteral("claimingTill%1").arg(i);
                {
                    QSqlDatabase db = QSqlDatabase::cloneDatabase(model, name);
                    CashUpClaim claim(db);
                    const bool open = db.open();
                    ready.fetchAndAddOrdered(1);
                    while (ready.loadAcquire() < 2)
                        QThread::yieldCurrentThread();
                    const auto attempt = open ? claim.tryTake(name) : CashUpClaim::Attempt::Failed;
                    if (attempt == CashUpClaim::Attempt::Taken)
                        taken.fetchAndAddOrdered(1);
                    else if (attempt == CashUpClaim::Attempt::HeldElsewhere)
                        refused.fetchAndAddOrdered(1);
                    // The claim is held until both have tried.
                    tried.fetchAndAddOrdered(1);
                    while (tried.loadAcquire() < 2)
                        QThread::yieldCurrentThread();
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        for (QThread* thread : tills)
            thread->start();
        for (QThread* thread : tills) {
            thread->wait();
            delete thread;
        }
        QCOMPARE(taken.loadAcquire() + refused.loadAcquire(), 2);
        QCOMPARE(taken.loadAcquire(), 1);
        QVERIFY(!CashUpClaim::standing());
    }
}

// A till stopped during its cash up and left its claim: this till, told
// so, takes it over and cashes up what the stopped one had claimed. The
// stopped till coming back to give up its claim leaves the new one alone.
void TestCashUp::takeOverFromAStoppedTill()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(2, 3));
    const QSqlDatabase otherTill = till.openSecondConnection(QStringLiteral("otherTill"));
    CashUpClaim stopped(otherTill);
    QCOMPARE(stopped.tryTake(QStringLiteral("BAR TILL")), CashUpClaim::Attempt::Taken);
    QVERIFY(CashUpArchive(otherTill).claim()); // what it had begun

    bool stillHeld = false;
    const QList<PrintedDocument> documents = runCashUp(0,
                                                       [&](int shown) {
                                                           if (shown != 1)
                                                               return;
                                                           stopped.release();
                                                           stillHeld = CashUpClaim::standing();
                                                       },
                                                       {1}); // Take Over
    QCOMPARE(types(documents), kFive);
    QVERIFY(stillHeld);
    QVERIFY(!CashUpClaim::standing());
    QCOMPARE(documents.at(1).items.size(), 4); // the bills the stopped till had claimed
    QCOMPARE(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("Status<>'P'")), 0);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("CashUp<>1")), 0);
}

// An order open across a cash up and a bill reopened after the cash up
// archived it are taken apart and saved again with a line added: the bill
// comes back whole, and the next cash up counts the added line alone.
void TestCashUp::linesTakenBackAreCountedOnce()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    QVERIFY(DayEndRows::invoice(300, kOwing, QStringLiteral("C"), kToday));
    // Numbers above those the engine hands out, which ignore given ones.
    QVERIFY(DayEndRows::line(1001, 300, QStringLiteral("COLA"), 2, 24.0));
    QVERIFY(DayEndRows::line(1002, 300, QStringLiteral("WINE"), 1, 80.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 104.0, 300, kToday));
    QVERIFY(DayEndRows::invoice(301, 2, QStringLiteral("P"), kToday));
    QVERIFY(DayEndRows::line(1003, 301, QStringLiteral("COLA"), 1, 12.0));

    QList<PrintedDocument> first = runCashUp(0);
    QCOMPARE(quantitySold(first.at(4)), 4.0);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive"), QStringLiteral("InvoiceNumber=300")), 2);

    int account = 0;
    QString waiter;
    QCOMPARE(InvoiceReopening::reopen(300, &account, &waiter), InvoiceReopening::Result::Reopened);
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItemArchive"), QStringLiteral("InvoiceNumber=300")), 0);
    QCOMPARE(
        DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceNumber=300 AND CashUp=1")),
        2);

    // Each order taken onto the screen and saved again, a new line added.
    for (const auto& [owner, number] : {std::pair{kOwing, 300}, std::pair{2, 301}}) {
        int taken = 0;
        const std::optional<QList<OrderLine>> lines = InvoiceRecords::takeApart(owner, &taken, number);
        QVERIFY(lines);
        QCOMPARE(taken, number);
        OrderSaver::Order order;
        order.account = owner;
        order.keptNumber = number;
        order.when = QDateTime::currentDateTime();
        order.lines = *lines;
        OrderLine added;
        added.setText(OrderLine::Quantity, QStringLiteral("1"));
        added.setText(OrderLine::Description, QStringLiteral("BEER"));
        added.setText(OrderLine::Price, utility->formatNumber(30, 2));
        added.setText(OrderLine::Category, QStringLiteral("Inventory"));
        added.setText(OrderLine::MyDate, kToday + QStringLiteral(" 21:00:00"));
        added.setText(OrderLine::Tax1, QStringLiteral("N"));
        added.setText(OrderLine::Tax2, QStringLiteral("N"));
        order.lines << added;
        int saved = 0;
        bool usedKept = false;
        const auto result = OrderSaver::save(order, &saved, &usedKept);
        if (result != OrderSaver::Saved && !MessageBox::history().isEmpty())
            qWarning("%s", qPrintable(MessageBox::history().last().text));
        QCOMPARE(result, OrderSaver::Saved);
        QCOMPARE(saved, number);
    }
    QCOMPARE(DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceNumber=300")), 3);

    const QList<PrintedDocument> second = runCashUp(0);
    QCOMPARE(second.at(4).column(QStringLiteral("description")), QStringList{"BEER"});
    QCOMPARE(quantitySold(second.at(4)), 2.0);
}

// The claim names its till: while that till runs the question is the one
// above, with Cancel first; once it is known to have stopped the question
// says so and taking over is the default, logged in the action log.
void TestCashUp::holderKnownToHaveStopped()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    utility->logActions = true;
    const QSqlDatabase otherTill = till.openSecondConnection(QStringLiteral("otherTill"));
    TillPresence barTill(QStringLiteral("otherTill"));
    QVERIFY(barTill.ensure());
    CashUpClaim held(otherTill);
    QCOMPARE(held.tryTake(QStringLiteral("BAR TILL")), CashUpClaim::Attempt::Taken);
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE cashupclaim SET Till=?"), {barTill.token()}));

    MessageBox::clearHistory();
    MessageBox::setAutoAnswer(true);
    {
        CashUpClaim mine;
        QVERIFY(!mine.take(nullptr));
    }
    QVERIFY(MessageBox::history().last().text.startsWith(
        QStringLiteral("A cash up is running on till BAR TILL since ")));

    barTill.stop();
    {
        CashUpClaim mine;
        QVERIFY(mine.take(nullptr));
        QVERIFY(mine.isHeld());
    }
    QVERIFY(
        MessageBox::history().last().text.startsWith(QStringLiteral("The cash up on till BAR TILL since ")));
    QCOMPARE(DayEndRows::count(QStringLiteral("Actions"), QStringLiteral("Action='TAKE OVER'")), 1);
    MessageBox::setAutoAnswer(false);
}

// With a file as the Mail printer, every document of a cash up printed
// is kept: a file already at the path stays as it was, and the five
// documents go beside it, numbered, each a PDF of its own.
void TestCashUp::filePrinterKeepsEveryDocument()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addTrading(2, 3));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cashup.pdf"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("yesterday");
    earlier.close();
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("page"));
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), path);

    PreviewAnswerer print(true);
    QWidget window;
    CashUp cashUp(&window);
    MessageBox::setNextAnswer(0); // the open order: go on
    MessageBox::setNextAnswer(0); // process
    cashUp.cashUp();
    QCOMPARE(print.shown, 5);

    QStringList expected = {QStringLiteral("cashup.pdf")};
    for (int number = 2; number <= 6; ++number)
        expected << QStringLiteral("cashup-%1.pdf").arg(number);
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    files.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    QCOMPARE(files, sortedExpected);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("yesterday"));
    // Each file is the document printed in its turn: its title names it.
    for (int number = 2; number <= 6; ++number) {
        QFile printed(folder.filePath(expected.at(number - 1)));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray pdf = printed.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QByteArray title;
        for (const QChar c : kFive.at(number - 2))
            title += QByteArray(1, '\0') + char(c.unicode());
        QVERIFY2(pdf.contains(title), qPrintable(expected.at(number - 1)));
    }
}

// A bill of 125.00 a cash up has counted is changed with Change Invoice and
// billed again at 145.00: the next cash up counts it out as counted and in
// as billed now, 20.00 and its tax in all, and the one after counts
// nothing. A bill changed before any cash up counted it is counted once,
// as billed last. A preview shows the same.
void TestCashUp::changedBillCountedByItsDifference()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QTemporaryDir printed;
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"),
                         printed.filePath(QStringLiteral("bill")));
    utility->resetDocPrint();
    utility->taxInclusive = 1;
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    QVERIFY(DayEndRows::invoice(300, kOwing, QStringLiteral("C"), kToday, QStringLiteral("ANN"), 0.15));
    QVERIFY(DayEndRows::line(1001, 300, QStringLiteral("STEAK"), 1, 115.0, 50.0, QStringLiteral("YN")));
    QVERIFY(DayEndRows::line(1002, 300, QStringLiteral("WATER"), 1, 10.0, 2.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 125.0, 300, kToday));

    const QList<PrintedDocument> first = runCashUp(0);
    QCOMPARE(first.at(1).column(QStringLiteral("amount")), moneyList({125}));
    QCOMPARE(first.at(1).tail.value(QStringLiteral("tax1")), money(15));

    changeBill(300, kOwing, 0.15, pricedLine(QStringLiteral("WINE"), 20.0, 8.0, true));
    if (QTest::currentTestFailed())
        return;
    // Billed and changed between the two cash ups.
    QVERIFY(DayEndRows::invoice(301, kOwing, QStringLiteral("C"), kToday));
    QVERIFY(DayEndRows::line(1003, 301, QStringLiteral("TEA"), 1, 30.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 30.0, 301, kToday));
    changeBill(301, kOwing, 0.0, pricedLine(QStringLiteral("COFFEE"), 10.0, 0.0, false));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(DayEndRows::text(QStringLiteral("SELECT Amount FROM Journal WHERE MyNumber=300")).toDouble(),
             145.0);

    const QList<PrintedDocument> preview = runCashUp(1);
    const QList<PrintedDocument> second = runCashUp(0);
    QCOMPARE(contents(second), contents(preview));
    const PrintedDocument& invoices = second.at(1);
    QCOMPARE(invoices.column(QStringLiteral("number")), (QStringList{"300", "300", "301"}));
    QCOMPARE(invoices.column(QStringLiteral("amount")), moneyList({-125, 145, 40}));
    QCOMPARE(invoices.column(QStringLiteral("cost")), moneyList({-52, 60, 0}));
    QCOMPARE(invoices.column(QStringLiteral("tax1")), moneyList({-15, 17.61, 0}));
    QCOMPARE(invoices.tail.value(QStringLiteral("invoiced")), money(60));
    QCOMPARE(invoices.tail.value(QStringLiteral("cost")), money(8));
    QCOMPARE(invoices.tail.value(QStringLiteral("tax1")), money(2.61));
    QCOMPARE(second.at(0).column(QStringLiteral("invoiced")), moneyList({60}));
    QCOMPARE(second.at(0).column(QStringLiteral("balance")), moneyList({185}));
    QCOMPARE(second.at(0).tail.value(QStringLiteral("invoiced")), money(60));
    QCOMPARE(second.at(4).column(QStringLiteral("description")), (QStringList{"COFFEE", "TEA", "WINE"}));

    const QList<PrintedDocument> third = runCashUp(0);
    for (int document : {0, 1, 2, 4})
        QVERIFY2(third.at(document).items.isEmpty(), qPrintable(third.at(document).type()));
    QCOMPARE(third.at(1).tail.value(QStringLiteral("invoiced")), money(0));
    QCOMPARE(third.at(1).tail.value(QStringLiteral("tax1")), money(0));
}

// The items sold beside a billed BEER: an open order's lines, counted with
// the others, each under its description as written, on every engine. A
// description that differs only by letter case or an accent is an item of
// its own (MariaDB's collation had folded them into the billed ones: BEER 4,
// CAFÉ 2). The next cash up lists none of them again.
void TestCashUp::openOrderBesideBilledOne()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::invoice(500, kCash, QStringLiteral("C"), kToday));
    QVERIFY(DayEndRows::line(1, 500, QStringLiteral("BEER"), 1, 5.0));
    QVERIFY(DayEndRows::line(2, 500, QStringLiteral("CAFÉ"), 1, 3.0));
    QVERIFY(DayEndRows::ledger(kCash, QStringLiteral("I"), 8.0, 500, kToday));
    QVERIFY(DayEndRows::invoice(501, 2, QStringLiteral("P"), kToday));
    QVERIFY(DayEndRows::line(4, 501, QStringLiteral("Beer"), 2, 10.0));
    QVERIFY(DayEndRows::line(5, 501, QStringLiteral("CAFE"), 1, 3.0));
    QVERIFY(DayEndRows::line(6, 501, QStringLiteral("BEER"), 1, 5.0));

    const QMap<QString, QString> expected = {{"BEER", "2"}, {"Beer", "2"}, {"CAFÉ", "1"}, {"CAFE", "1"}};
    for (int mode : {1, 0}) { // the preview, then the cash up
        const QList<PrintedDocument> documents = runCashUp(mode);
        QCOMPARE(types(documents), kFive);
        const PrintedDocument& itemsSold = documents.at(4);
        QMap<QString, QString> sold;
        for (const auto& item : itemsSold.items)
            sold.insert(item.value(QStringLiteral("description")), item.value(QStringLiteral("quantity")));
        QCOMPARE(sold, expected);
        QCOMPARE(itemsSold.items.size(), expected.size());
    }
    QVERIFY(runCashUp(0).at(4).items.isEmpty());
}

void TestCashUp::changedBillClosedAgain_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("cashedUpMeanwhile");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " closed again at once") << engine.name << false;
        QTest::newRow(name + " closed again after a cash up") << engine.name << true;
    }
}

// A bill a cash up has counted is taken back with Change Invoice and then
// dropped from the screen unchanged: it is closed again as it was. Its
// reversal goes with it while no cash up has counted it, so the next cash
// up counts nothing; once a cash up has counted it out, the bill closed
// again is counted in once more. Either way the day counts it once.
void TestCashUp::changedBillClosedAgain()
{
    QFETCH(QString, engineName);
    QFETCH(bool, cashedUpMeanwhile);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    QVERIFY(DayEndRows::invoice(300, kOwing, QStringLiteral("C"), kToday, QStringLiteral("ANN")));
    QVERIFY(DayEndRows::line(1001, 300, QStringLiteral("STEAK"), 1, 125.0, 50.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 125.0, 300, kToday));
    QCOMPARE(runCashUp(0).at(1).column(QStringLiteral("amount")), moneyList({125}));

    int owner = 0;
    QString waiter;
    PostedBill posted;
    QCOMPARE(InvoiceReopening::reopen(300, &owner, &waiter, &posted), InvoiceReopening::Result::Reopened);
    int taken = 0;
    QVERIFY(InvoiceRecords::takeApart(kOwing, &taken, 300));
    QCOMPARE(taken, 300);
    if (cashedUpMeanwhile)
        QCOMPARE(runCashUp(0).at(1).column(QStringLiteral("amount")), moneyList({-125}));
    QCOMPARE(ClaimRecovery::closeChangedBill(posted), OrderSaver::Saved);
    QCOMPARE(DayEndRows::text(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=300")),
             QStringLiteral("C"));

    const PrintedDocument invoices = runCashUp(0).at(1);
    QCOMPARE(invoices.column(QStringLiteral("amount")), cashedUpMeanwhile ? moneyList({125}) : moneyList({}));
    QVERIFY(runCashUp(0).at(1).items.isEmpty());
}

// A bill counted at 125.00 is changed to 145.00 and billed, then taken back
// again and dropped unchanged: the second change made no reversal, and the
// first change's reversal stays, so the next cash up counts the bill by its
// difference (-125.00 and 145.00) and the day counts it once, at 145.00.
void TestCashUp::secondChangeDroppedKeepsTheFirst()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QTemporaryDir printed;
    printBillsTo(printed);
    billCountedAt125();
    changeBill(300, kOwing, 0.0, pricedLine(QStringLiteral("WINE"), 20.0, 8.0, false));
    if (QTest::currentTestFailed())
        return;

    int owner = 0;
    QString waiter;
    PostedBill posted;
    QCOMPARE(InvoiceReopening::reopen(300, &owner, &waiter, &posted), InvoiceReopening::Result::Reopened);
    QVERIFY(posted.reversal.isEmpty()); // no cash up had counted the 145.00
    int taken = 0;
    QVERIFY(InvoiceRecords::takeApart(kOwing, &taken, 300));
    QCOMPARE(ClaimRecovery::closeChangedBill(posted), OrderSaver::Saved);

    const PrintedDocument invoices = runCashUp(0).at(1);
    QCOMPARE(invoices.column(QStringLiteral("amount")), moneyList({-125, 145}));
    QCOMPARE(invoices.tail.value(QStringLiteral("invoiced")), money(20));
    QVERIFY(runCashUp(0).at(1).items.isEmpty());
}

// A backup made while a changed bill's reversal waits for the next cash up
// carries it as a line of the action log, which every installer takes. The
// installer makes the reversal again, so the first cash up after the
// restore counts the bill by its difference. An older backup without the
// line restores as before (the bill is then counted in full again).
void TestCashUp::restoredBackupCarriesPendingReversal()
{
    QFETCH(QString, engineName);
    QTemporaryDir dir;
    const QString withReversal = dir.filePath(QStringLiteral("with.qbk"));
    const QString older = dir.filePath(QStringLiteral("older.qbk"));
    TEST_REQUIRE(backUpPendingReversal(engineName, withReversal));
    QFile file(withReversal);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray olderText;
    QStringList carried;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.contains("'Bill Reversal'"))
            carried << QString::fromUtf8(line.chopped(1));
        else
            olderText += line;
    }
    QCOMPARE(carried.size(), 1);
    QVERIFY2(
        carried.first().startsWith(QLatin1String("REPLACE INTO Actions (MyDate,Action,Who,Info,Status) ")),
        qPrintable(carried.first()));
    QVERIFY(BackupLine::isAccepted(carried.first(), BackupLine::Backslash::Plain));
    QFile olderFile(older);
    QVERIFY(olderFile.open(QIODevice::WriteOnly));
    olderFile.write(olderText);
    olderFile.close();

    const TestEngine engine = TestEnvironment::engine(engineName);
    for (const QString& backup : {withReversal, older}) {
        const bool carries = backup == withReversal;
        TestDatabaseInfo info;
        QString error;
        QVERIFY2(TestDatabase::create(engine, dir.path(), QStringLiteral("restored"), &info, &error, backup),
                 qPrintable(error));
        {
            TillFixture restored;
            TEST_REQUIRE(restored.attach(info, dir.filePath(QStringLiteral("home"))));
            QCOMPARE(DayEndRows::count(QStringLiteral("Actions"), QStringLiteral("Action='Bill Reversal'")),
                     0);
            const PrintedDocument invoices = runCashUp(0).at(1);
            QCOMPARE(invoices.column(QStringLiteral("amount")),
                     carries ? moneyList({-125, 145}) : moneyList({145}));
            QVERIFY(runCashUp(0).at(1).items.isEmpty());
        }
        TestDatabase::release(QStringLiteral("restored"), &info);
    }
}

// A reversal table made before changes were named, with a reversal still
// to be counted: the next cash up counts the reversal all the same and gives
// the table its ChangeId where the till may (a MySQL till has no ALTER
// right); a change taken back and dropped there takes back only its own
// reversal.
void TestCashUp::reversalsOfAnEarlierRelease()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    QVERIFY(DayEndRows::invoice(300, kOwing, QStringLiteral("C"), kToday));
    QVERIFY(DayEndRows::line(1001, 300, QStringLiteral("STEAK"), 1, 145.0, 50.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 145.0, 300, kToday));
    QVERIFY(TestDatabase::exec(QStringLiteral(
        "CREATE TABLE billreversals (InvoiceNumber INTEGER NOT NULL, AccountNumber INTEGER, MyDate date, "
        "Amount DECIMAL(12,2) DEFAULT 0 NOT NULL, Rounding DECIMAL(12,2) DEFAULT 0 NOT NULL, Cost "
        "DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1Price DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax2Price "
        "DECIMAL(12,2) DEFAULT 0 NOT NULL, BothPrice DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1 DECIMAL(10,4) "
        "DEFAULT 0 NOT NULL, Tax2 DECIMAL(10,4) DEFAULT 0 NOT NULL, Status CHAR(1) DEFAULT '' NOT NULL)")));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO billreversals (InvoiceNumber,AccountNumber,MyDate,"
                                              "Amount,Cost) VALUES (300,?,?,125,50)"),
                               {kOwing, kToday}));

    const QList<PrintedDocument> documents = runCashUp(0);
    QCOMPARE(documents.size(), 5);
    QCOMPARE(documents.at(1).column(QStringLiteral("amount")), moneyList({-125, 145}));
    QCOMPARE(DayEndRows::count(QStringLiteral("billreversals"), QStringLiteral("Status='P'")), 1);
    const bool named =
        QSqlDatabase::database().record(QStringLiteral("billreversals")).contains(QStringLiteral("ChangeId"));
    QCOMPARE(named, engineName != QLatin1String("mysql")); // a MySQL till may not ALTER

    int owner = 0;
    QString waiter;
    PostedBill posted;
    QCOMPARE(InvoiceReopening::reopen(300, &owner, &waiter, &posted), InvoiceReopening::Result::Reopened);
    QCOMPARE(posted.reversal.size(), named ? 36 : 1);
    int taken = 0;
    QVERIFY(InvoiceRecords::takeApart(kOwing, &taken, 300));
    QCOMPARE(ClaimRecovery::closeChangedBill(posted), OrderSaver::Saved);
    QVERIFY(runCashUp(0).at(1).items.isEmpty());
    QCOMPARE(DayEndRows::count(QStringLiteral("billreversals")), 1);
}

// A backup with a pending reversal, its change named or not (a backup of a
// table an earlier release made), restored into a database whose reversal
// table an earlier release made: the day counts the changed bill by its
// difference. Restored a second time over its database, it is refused and
// the day counts the same.
void TestCashUp::restoredReversalCountsOnce()
{
    QFETCH(QString, engineName);
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("named.qbk"));
    const QString unnamed = dir.filePath(QStringLiteral("unnamed.qbk"));
    TEST_REQUIRE(backUpPendingReversal(engineName, named));
    QFile file(named);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression change(QStringLiteral("ChangeId=[0-9a-f-]{36}'"));
    QCOMPARE(text.count(change), 1);
    QFile unnamedFile(unnamed);
    QVERIFY(unnamedFile.open(QIODevice::WriteOnly));
    unnamedFile.write(text.replace(change, QStringLiteral("ChangeId='")).toUtf8());
    unnamedFile.close();

    const TestEngine engine = TestEnvironment::engine(engineName);
    const QString connection = QStringLiteral("restored");
    for (const QString& backup : {named, unnamed}) {
        for (const bool twice : {false, true}) {
            const QString what = QFileInfo(backup).baseName() + (twice ? QStringLiteral(", restored twice")
                                                                       : QStringLiteral(", older table"));
            TestDatabaseInfo info;
            QString error;
            QVERIFY2(TestDatabase::create(engine, dir.path(), connection, &info, &error,
                                          twice ? backup : QString()),
                     qPrintable(what + QStringLiteral(": ") + error));
            auto release = qScopeGuard([&] { TestDatabase::release(connection, &info); });
            if (!twice) { // as a till of that release made it, with its own user
                QVERIFY(TestDatabase::exec(
                    QStringLiteral(
                        "CREATE TABLE billreversals (InvoiceNumber INTEGER NOT NULL, AccountNumber "
                        "INTEGER, MyDate date, Amount DECIMAL(12,2) DEFAULT 0 NOT NULL, Rounding "
                        "DECIMAL(12,2) DEFAULT 0 NOT NULL, Cost DECIMAL(12,2) DEFAULT 0 NOT NULL, "
                        "Tax1Price DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax2Price DECIMAL(12,2) DEFAULT "
                        "0 NOT NULL, BothPrice DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1 DECIMAL(10,4) "
                        "DEFAULT 0 NOT NULL, Tax2 DECIMAL(10,4) DEFAULT 0 NOT NULL, Status CHAR(1) "
                        "DEFAULT '' NOT NULL)"),
                    {}, connection));
            }
            const InstallRequest request = TestDatabase::restoreRequest(info, backup);
            {
                DatabaseInstaller installer(connection);
                const DatabaseInstaller::Outcome expected =
                    twice ? DatabaseInstaller::Outcome::Refused : DatabaseInstaller::Outcome::Done;
                QVERIFY2(installer.run(request) == expected,
                         qPrintable(QStringLiteral("%1: %2 statements failed %3")
                                        .arg(what)
                                        .arg(installer.failedStatements())
                                        .arg(installer.fatalText())));
            }

            TillFixture restored;
            TEST_REQUIRE(restored.attach(info, dir.filePath(QStringLiteral("home"))));
            QVERIFY2(DayEndRows::count(QStringLiteral("billreversals")) == 1, qPrintable(what));
            QCOMPARE(runCashUp(0).at(1).column(QStringLiteral("amount")), moneyList({-125, 145}));
            QVERIFY2(runCashUp(0).at(1).items.isEmpty(), qPrintable(what));
        }
    }
}

// A backup restored over the database it was taken from (the same backup
// again, or last night's over today's) is refused before anything is
// written, whether the wizard is to make the database too or not: every row
// stays as it was. Into a new database the same backup is whole, and its
// cash up counts the day as the first database's does.
void TestCashUp::restoreOnlyIntoNewDatabase()
{
    QFETCH(QString, engineName);
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("day.qbk"));
    QMap<QString, qlonglong> taken;
    QList<PrintedDocument> counted;
    // The first till ends before the restored one starts: one till's
    // services at a time.
    {
        TillFixture till;
        TEST_REQUIRE(till.setUp(engineName));
        QVERIFY(addTrading(3, 2));
        backUpTo(backup);
        taken = rowCounts();
        QVERIFY(taken.value(QStringLiteral("Journal")) > 0);

        for (const bool create : {false, true}) {
            const InstallRequest request = TestDatabase::restoreRequest(till.info(), backup, create);
            const QString connection = QStringLiteral("over");
            DatabaseInstaller::Outcome outcome = DatabaseInstaller::Outcome::Done;
            QString caption;
            QString text;
            {
                DatabaseInstaller installer(connection);
                outcome = installer.run(request);
                caption = installer.fatalCaption();
                text = installer.fatalText();
            }
            QSqlDatabase::removeDatabase(connection);
            QCOMPARE(rowCounts(), taken);
            QCOMPARE(outcome, DatabaseInstaller::Outcome::Refused);
            QCOMPARE(caption, QStringLiteral("Restore Database"));
            for (const char* held :
                 {"Invoice (", "InvoiceItem (", "Journal (", "Receipt (", "new or emptied database"})
                QVERIFY2(text.contains(QLatin1String(held)), qPrintable(text));
        }
        counted = runCashUp(0);
        QCOMPARE(counted.size(), 5);
    }

    const QString connection = QStringLiteral("restored");
    TestDatabaseInfo info;
    QString error;
    QVERIFY2(TestDatabase::create(TestEnvironment::engine(engineName), dir.path(), connection, &info, &error,
                                  backup),
             qPrintable(error));
    auto release = qScopeGuard([&] { TestDatabase::release(connection, &info); });
    QCOMPARE(rowCounts(connection), taken);
    TillFixture restored;
    TEST_REQUIRE(restored.attach(info, dir.filePath(QStringLiteral("home"))));
    QCOMPARE(contents(runCashUp(0)), contents(counted));
}

// A manager whose server died makes the new database with the wizard first
// (its first rows in: a site row with its sequence counter, the sample
// accounts, the administrator) and restores the backup into it after. The
// restored database keeps the backup's one numbering: the next bill's
// invoice and sequence numbers follow the last restored ones.
void TestCashUp::restoreIntoWizardsDatabaseKeepsOneNumbering()
{
    QFETCH(QString, engineName);
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("numbered.qbk"));
    int lastInvoice = 0;
    int lastSequence = 0;
    {
        TillFixture till;
        TEST_REQUIRE(till.setUp(engineName));
        QTemporaryDir printed;
        printBillsTo(printed);
        for (int bill = 0; bill < 2; ++bill)
            QVERIFY(billCashSale(pricedLine(QStringLiteral("SOUP"), 10.0, 4.0, false)) > 0);
        lastInvoice = TestDatabase::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
        lastSequence = TestDatabase::scalar(QStringLiteral("SELECT MAX(SequenceNo) FROM Invoice")).toInt();
        QVERIFY(lastSequence > 1);
        backUpTo(backup);
    }

    const QString connection = QStringLiteral("restored");
    TestDatabaseInfo info;
    auto release = qScopeGuard([&] { TestDatabase::release(connection, &info); });
    const QString failed = restoreIntoWizardsDatabase(engineName, dir.path(), connection, backup, &info);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    TillFixture restored;
    TEST_REQUIRE(restored.attach(info, dir.filePath(QStringLiteral("home"))));
    QCOMPARE(DayEndRows::count(QStringLiteral("SysInfo")), 1);
    QTemporaryDir printed;
    printBillsTo(printed);
    const int invoice = billCashSale(pricedLine(QStringLiteral("SOUP"), 10.0, 4.0, false));
    QVERIFY(invoice > lastInvoice);
    const int sequence =
        TestDatabase::scalar(QStringLiteral("SELECT SequenceNo FROM Invoice WHERE MyNumber=?"), {invoice})
            .toInt();
    QVERIFY2(sequence > lastSequence,
             qPrintable(QStringLiteral("%1 after %2").arg(sequence).arg(lastSequence)));
    QCOMPARE(DayEndRows::count(QStringLiteral("Invoice"), QStringLiteral("SequenceNo=%1").arg(sequence)), 1);
}

void TestCashUp::newBillAfterRestoreHoldsItsOwnRows_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("editing");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name) << engine.name << false;
        QTest::newRow(name + ", order under edit") << engine.name << true;
    }
}

// A backup an earlier release wrote while the tills sold holds table 2's
// open order 40 and payment 70 whole, and of bill 41 and its payment 71
// the line and the ledger rows but neither the Invoice nor the Receipt
// row. After the restore a cash sale of 180.00, billed and paid through the
// till's own code, holds its own line alone and is paid in full, and the
// cash up's figures agree; also while order 40, the highest invoice left,
// is taken apart for editing and keeps its number without its row.
void TestCashUp::newBillAfterRestoreHoldsItsOwnRows()
{
    QFETCH(QString, engineName);
    QFETCH(bool, editing);
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("partial.qbk"));
    {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        QString lines = QStringLiteral(
            "REPLACE INTO SysInfo (ALINE1,Tax1Name,Tax1,TaxMode,SequenceNo) VALUES ('Shop','VAT',0,'E',3)\n"
            "REPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n"
            "REPLACE INTO Clients (Name,AccountNumber) VALUES ('TABLE 1',2)\n"
            "REPLACE INTO Invoice (MyDate,AccountNumber,Status,MyNumber,SequenceNo) "
            "VALUES ('@ 12:00:00',2,'P',40,9)\n"
            "REPLACE INTO InvoiceItem (MyNumber,MyDate,InvoiceNumber,Quantity,Price,Description,Category) "
            "VALUES (1,'@ 12:00:00',40,1,10,'SOUP','Inventory')\n"
            "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Status) "
            "VALUES (1,'R','@',-10,70,'P')\n"
            "REPLACE INTO Receipt (MyDate,AccountNumber,CashAmount,Tendered,MyNumber) "
            "VALUES ('@ 12:00:00',1,10,10,70)\n"
            "REPLACE INTO InvoiceItem (MyNumber,MyDate,InvoiceNumber,Quantity,Price,Description,CashUp) "
            "VALUES (2,'@',41,1,189,'STEAK',1)\n"
            "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Status,CrossRef) "
            "VALUES (1,'I','@',189,41,'P',71)\n"
            "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Status) "
            "VALUES (1,'R','@',-189,71,'P')\n");
        QVERIFY(file.write(lines.replace(QLatin1Char('@'), yesterday).toUtf8()) > 0);
    }
    const QString connection = QStringLiteral("restored");
    TestDatabaseInfo info;
    auto release = qScopeGuard([&] { TestDatabase::release(connection, &info); });
    const QString failed = restoreIntoWizardsDatabase(engineName, dir.path(), connection, backup, &info);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    TillFixture restored;
    TEST_REQUIRE(restored.attach(info, dir.filePath(QStringLiteral("home"))));
    QTemporaryDir printed;
    printBillsTo(printed);
    OrderSaver::Order edited;
    if (editing) {
        int taken = 0;
        const std::optional<QList<OrderLine>> lines = InvoiceRecords::takeApart(2, &taken, 40);
        QVERIFY(lines);
        QCOMPARE(taken, 40);
        edited.account = 2;
        edited.keptNumber = 40;
        edited.when = QDateTime::currentDateTime();
        edited.lines = *lines;
    }
    const int invoice = billCashSale(pricedLine(QStringLiteral("FISH"), 180.0, 60.0, false));
    QVERIFY2(invoice > 41, qPrintable(QString::number(invoice)));
    QCOMPARE(
        DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceNumber=%1").arg(invoice)), 1);
    QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT SequenceNo FROM Invoice WHERE MyNumber=?"), {invoice})
                .toInt() > 9);
    if (editing) {
        int saved = 0;
        bool usedKept = false;
        QCOMPARE(OrderSaver::save(edited, &saved, &usedKept), OrderSaver::Saved);
        QCOMPARE(saved, 40);
    }

    ReceiptStore::Receipt receipt;
    receipt.when = QDateTime::currentDateTime();
    receipt.account = kCash;
    receipt.cash = 180;
    receipt.tendered = 180;
    int number = -1;
    QString text;
    QCOMPARE(ReceiptStore().take(
                 receipt, -1, {invoice}, [](int) { return QStringLiteral("receipt"); }, &number, &text),
             ReceiptStore::Taken);
    QVERIFY2(number > 71, qPrintable(QString::number(number)));
    QCOMPARE(
        TestDatabase::scalar(
            QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"), {invoice})
            .toInt(),
        number);

    const QList<PrintedDocument> documents = runCashUp(0);
    QCOMPARE(types(documents), kFive);
    const QString paid = utility->formatNumber(180, 2);
    QCOMPARE(documents.at(1).column(QStringLiteral("number")), QStringList{QString::number(invoice)});
    QCOMPARE(documents.at(1).tail.value(QStringLiteral("invoiced")), paid);
    QCOMPARE(documents.at(2).column(QStringLiteral("number")), QStringList{QString::number(number)});
    QCOMPARE(documents.at(2).tail.value(QStringLiteral("received")), paid);
    QCOMPARE(documents.at(3).tail.value(QStringLiteral("total")), paid);
}

void TestCashUp::resetBillCounterRestoredAsItWas_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("intoWizards"); // else into a new database
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + ", new database") << engine.name << false;
        QTest::newRow(name + ", the wizard's database") << engine.name << true;
    }
}

// A shop that reset its bill counter (Reset Sequence) after printing bills
// and printed bill No. 2 since is backed up whole and restored: the site
// row comes back as the backup took it, and the next bill is printed as
// No. 3, not above the old run's numbers.
void TestCashUp::resetBillCounterRestoredAsItWas()
{
    QFETCH(QString, engineName);
    QFETCH(bool, intoWizards);
    const auto siteRow = [] {
        QSqlQuery query;
        QStringList values;
        if (query.exec(QStringLiteral("SELECT * FROM SysInfo")) && query.next()) {
            const QSqlRecord row = query.record();
            for (int i = 0; i < row.count(); ++i)
                values << row.fieldName(i).toLower() + QLatin1Char('=') + row.value(i).toString();
        }
        return values;
    };
    const auto printedAs = [](int invoice) {
        return TestDatabase::scalar(QStringLiteral("SELECT SequenceNo FROM Invoice WHERE MyNumber=?"),
                                    {invoice})
            .toInt();
    };
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("reset.qbk"));
    QStringList site;
    {
        TillFixture till;
        TEST_REQUIRE(till.setUp(engineName));
        QTemporaryDir printed;
        printBillsTo(printed);
        for (int bill = 0; bill < 3; ++bill)
            QVERIFY(billCashSale(pricedLine(QStringLiteral("SOUP"), 10.0, 4.0, false)) > 0);
        QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT MAX(SequenceNo) FROM Invoice")).toInt() > 2);
        // As Reset Sequence runs it.
        QVERIFY(SqlStatement::run(QStringLiteral("UPDATE SysInfo set SequenceNo=1")));
        QCOMPARE(printedAs(billCashSale(pricedLine(QStringLiteral("SOUP"), 10.0, 4.0, false))), 2);
        site = siteRow();
        backUpTo(backup);
    }

    const QString connection = QStringLiteral("restored");
    TestDatabaseInfo info;
    auto release = qScopeGuard([&] { TestDatabase::release(connection, &info); });
    QString failed;
    if (intoWizards)
        failed = restoreIntoWizardsDatabase(engineName, dir.path(), connection, backup, &info);
    else
        TestDatabase::create(TestEnvironment::engine(engineName), dir.path(), connection, &info, &failed,
                             backup);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    TillFixture restored;
    TEST_REQUIRE(restored.attach(info, dir.filePath(QStringLiteral("home"))));
    QCOMPARE(siteRow(), site);
    QTemporaryDir printed;
    printBillsTo(printed);
    QCOMPARE(printedAs(billCashSale(pricedLine(QStringLiteral("SOUP"), 10.0, 4.0, false))), 3);
}

QTEST_MAIN(TestCashUp)
#include "tst_cashup.moc"
