// A till that stops in the middle of printing, as a process of its own that
// is killed while its preview is open (a power cut, a till switched off):
// what it claimed is neither stuck nor lost. Its bill goes back to the
// table and is billed, printed and posted once at the next till; the lines
// of its docket are offered on the next docket of that order. While it
// runs it is waited for as before. A till that was only slow and comes back
// after another till (a process of its own) handed its claims on prints and
// posts nothing on them. What it had dropped from its screen stays dropped,
// and a voided bill it looked at stays voided. A bill it had printed and
// not yet posted is posted as printed, never printed again. On every
// engine.

#include "DocketPaper.h"
#include "InstallSchema.h"
#include "OrderTill.h"
#include "ServerOutage.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDialect.h"
#include "core/db/StatementHook.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/DocumentVoid.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/KitchenDocket.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestStoppedTill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void cleanup() { MessageBox::resetTestHooks(); }

    void billOfStoppedTill_data();
    void billOfStoppedTill();
    void docketOfStoppedTill_data();
    void docketOfStoppedTill();
    void docketOfBilledOrder_data();
    void docketOfBilledOrder();
    void handBackOfBilledOrderDies_data() { TestEnvironment::addEngineRows("engine"); }
    void handBackOfBilledOrderDies();
    void handBackWithPrinterOff_data() { TestEnvironment::addEngineRows("engine"); }
    void handBackWithPrinterOff();
    void docketKilledInItsPrint_data() { TestEnvironment::addEngineRows("engine"); }
    void docketKilledInItsPrint();
    void possibleRepeatPrintedMarked_data();
    void possibleRepeatPrintedMarked();
    void heldAtItsPrinterTakenOver_data();
    void heldAtItsPrinterTakenOver();
    void staleBeatStopsTill_data() { TestEnvironment::addEngineRows("engine"); }
    void staleBeatStopsTill();
    void serverClockPutRight_data();
    void serverClockPutRight();
    void cutOffTillKeepsItsClaims_data();
    void cutOffTillKeepsItsClaims();
    void editCopyOfRunningTill_data() { TestEnvironment::addEngineRows("engine"); }
    void editCopyOfRunningTill();
    void slowTillsBillHandedOn_data();
    void slowTillsBillHandedOn();
    void slowTillsDocketHandedOn_data();
    void slowTillsDocketHandedOn();
    void slowTillsHandBackTakenOver_data() { TestEnvironment::addEngineRows("engine"); }
    void slowTillsHandBackTakenOver();
    void cashDocketsNameTheirOrders_data();
    void cashDocketsNameTheirOrders();
    void slowTillSavesNoPutBackEdit_data();
    void slowTillSavesNoPutBackEdit();
    void voidedBillLookedAtAgain_data() { TestEnvironment::addEngineRows("engine"); }
    void voidedBillLookedAtAgain();
    void droppedEditStaysGone_data() { dropRows(); }
    void droppedEditStaysGone();
    void droppedChangeStaysPosted_data() { dropRows(); }
    void droppedChangeStaysPosted();
    void cashSaleOfStoppedTill_data();
    void cashSaleOfStoppedTill();
    void parkedSaleOfStoppedTill_data();
    void parkedSaleOfStoppedTill();
    void printedBillOfStoppedTill_data() { TestEnvironment::addEngineRows("engine"); }
    void printedBillOfStoppedTill();

private:
    // A billed order of a burger (kitchen) and a wine (bar) whose lines a
    // stopped till had claimed for a docket it never sent: the invoice.
    static int billedOrderOfStoppedTill(OrderTill& till);
    // A burger (kitchen) and a wine (bar), billed when `billed`, whose lines
    // a stopped till (host TILL-2, at 2026-12-13 12:00:00) had handed toward
    // the printer, its rows of `kind`: the invoice.
    static int linesHandedOnByStoppedTill(OrderTill& till, const QString& kind, bool billed);
    // Each engine with each way the lines leave the other till's screen
    // unsaved: F5 Clear All, Clear All answered Yes, the window closed.
    static void dropRows();
};

namespace {

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

const char* kChildAction = "BROVANEL_STOPPED_TILL_ACTION";
// A child's action that leaves its previews open, to be killed there.
constexpr int kPreviewsOpen = 100;
// A child that ended the moment it had handed docket lines back.
constexpr int kDiedAfterHandBack = 101;

// The other till: this program again, started with the database to attach
// to and what to do, which it does until it is killed.
class ChildTill
{
public:
    ChildTill(const TestDatabaseInfo& info, const QString& folder, const QString& action, int invoice,
              const QString& how = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChildAction), action);
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_HOW"), how);
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_INVOICE"), QString::number(invoice));
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_FOLDER"), folder);
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_ENGINE"), info.engine.name);
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_DATABASE"), info.databaseName);
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_USER"), info.user);
        environment.insert(QStringLiteral("BROVANEL_STOPPED_TILL_PASSWORD"), info.password);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        m_folder = folder;
    }
    ~ChildTill() { kill(); }

    // Waits until a child whose action ends has ended: its exit code, -1
    // when it crashed or did not end in time.
    int finish()
    {
        // It may have ended already, seen by an event loop of this till's.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(120000))
            return -1;
        if (m_process.error() == QProcess::FailedToStart || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    // Waits until `sql` counts `expected` rows (the child has claimed) and
    // the child's preview is open.
    bool waitFor(const QString& sql, const QString& expected)
    {
        return waitForMark(QStringLiteral("preview-open"), sql, expected);
    }
    // Waits until the child has written the file `mark` in its folder
    // (and `sql` counts `expected`, when given).
    bool waitForMark(const QString& mark, const QString& sql = QString(), const QString& expected = QString())
    {
        const auto marked = [&] {
            return (mark.isEmpty() || QFile::exists(m_folder + QLatin1Char('/') + mark)) &&
                   (sql.isEmpty() || scalar(sql) == expected);
        };
        const QDeadlineTimer deadline(120000); // a busy machine starts a window slowly
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (marked())
                return true;
            QTest::qWait(50);
        }
        return marked(); // a child whose action ends may end right after its mark
    }
    // Waits until `sql` counts `expected` rows, wherever the child is.
    bool waitForRows(const QString& sql, const QString& expected)
    {
        return waitForMark(QString(), sql, expected);
    }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    QString m_folder;
};

// The child's side of a dropped order: Edit of table 1's order, or Change
// Invoice of its bill, then the lines leave the screen unsaved `how`. The
// number of lines that were on the screen.
int dropOrderOnScreen(OrderTill& till, const QString& action, int invoice, const QString& how)
{
    if (action == QLatin1String("change")) {
        ModalAnswerer typing;
        typing.inputs = QStringList{QString::number(invoice)};
        utility->currentUser = QStringLiteral("Admin");
        till.window->editBill();
        utility->currentUser = QStringLiteral("ANN");
        till.window->TabWidget2->setCurrentWidget(till.window->tab); // F9
    } else {
        till.window->editInvoice();
    }
    const int taken = till.window->VendListView->topLevelItemCount();
    WaiterAnswerer waiter(QStringLiteral("4321"));
    if (how == QLatin1String("F5")) {
        till.window->F5clearAll();
    } else if (how == QLatin1String("clear")) {
        MessageBox::setNextAnswer(0); // "Yes": the lines are lost
        till.window->clear();
    } else {
        MessageBox::setNextAnswer(0); // "Yes": quit
        till.window->close();
    }
    return taken;
}

// A till that has just started has not yet seen any beat stand still: it
// looks at every till's beat once and lets its own clock run past the
// limit, so a till the test let stand still (its beat seen by the test's
// own clock alone) counts as stopped here too.
void watchBeatsStandStill()
{
    TillPresence::watchBeats(QSqlDatabase::database());
    TillPresence::advanceClockForTests(TillPresence::staleAfter() + 1);
}

// The pipe a held till prints to, which nobody reads until it is released.
constexpr const char* kHeldPrinter = "held.prn";

// Everything written to the pipe `path` until its writer closes it; with
// `atMostMs`, what came before then (0: nobody read it).
QByteArray drainPipe(const QString& path, int atMostMs = -1)
{
    const int pipe = ::open(QFile::encodeName(path).constData(), O_RDONLY | (atMostMs < 0 ? 0 : O_NONBLOCK));
    if (pipe < 0)
        return {};
    QByteArray paper;
    const QDeadlineTimer deadline(atMostMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(atMostMs));
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(pipe, chunk, sizeof chunk);
        if (n > 0)
            paper.append(chunk, n);
        else if (n == 0 || errno != EAGAIN || deadline.hasExpired())
            break;
        else
            QThread::msleep(10);
    }
    ::close(pipe);
    return paper;
}

// The other till's side of a till held at its printer: once that till's
// go-ahead stands (its docket lines handed toward the printer, or its bill
// recorded as printed, `what`) and it stays in its print (its printer a
// pipe nobody reads), its beat stands still past the limit; this till
// finds it stopped and finishes its claims (a docket printed again here,
// marked as a possible repeat; a bill posted as printed). Then the held
// till's printer opens: what it prints is kept in "held-paper".
int takeOverHeldTill(const QString& folder, const QString& what)
{
    const QString kind = what == QLatin1String("bill") ? QStringLiteral("printed")
                                                       : QString::fromLatin1(TillClaims::sendingDocket);
    const QString holderSql = QStringLiteral("SELECT Till FROM tillclaims WHERE Kind=?");
    QDeadlineTimer deadline(60000);
    QString held;
    while ((held = scalar(holderSql, {kind})) == QLatin1String("<none>") && !deadline.hasExpired())
        QTest::qWait(20);
    int exitCode = 6; // the held till never got its go-ahead
    if (held != QLatin1String("<none>") && TillFixture::ageBeat(held)) {
        deadline.setRemainingTime(60000);
        const QString heldRows = QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Till=?");
        while (scalar(heldRows, {held}) != QLatin1String("0") && !deadline.hasExpired()) {
            ClaimRecovery::recover();
            QTest::qWait(50);
        }
        exitCode = scalar(heldRows, {held}) == QLatin1String("0") ? 0 : 7;
    }
    const QByteArray paper = drainPipe(folder + QLatin1Char('/') + QLatin1String(kHeldPrinter));
    QSaveFile kept(folder + QStringLiteral("/held-paper"));
    kept.open(QIODevice::WriteOnly);
    kept.write(paper);
    kept.commit();
    return exitCode;
}

// Reads the held till's pipe itself should the other till not have read it
// within a few minutes (it failed): the held till's print then ends, and
// the test fails on what it finds instead of waiting for good.
class PipeRescue
{
public:
    explicit PipeRescue(const QString& path)
        : m_thread([this, path] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::minutes(3), [this] { return m_over; }))
                  drainPipe(path, 10000);
          })
    {
    }
    ~PipeRescue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_over = false;
    std::thread m_thread;
};

// The child's side: attaches a till to the database, then prints the bill
// of the invoice, or orders for table 1, with every preview left open; or
// ("put-back-edits") runs its upkeep until no order copy is left, counting a till
// whose beat stood still for a second as stopped, and writes "done".
std::optional<int> runChildIfStarted()
{
    const QString action = qEnvironmentVariable(kChildAction);
    if (action.isEmpty())
        return std::nullopt;
    setUpTestApplication();
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_STOPPED_TILL_ENGINE"));
    info.databaseName = qEnvironmentVariable("BROVANEL_STOPPED_TILL_DATABASE");
    info.user = qEnvironmentVariable("BROVANEL_STOPPED_TILL_USER");
    info.password = qEnvironmentVariable("BROVANEL_STOPPED_TILL_PASSWORD");
    const QString folder = qEnvironmentVariable("BROVANEL_STOPPED_TILL_FOLDER");
    OrderTill till;
    const TestStep ready = till.attach(info, folder + QStringLiteral("/home"), [&] {
        for (const char* role : {"Invoice", "Kitchen", "Label"}) {
            const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
            settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
            settings->writeEntry(group + QStringLiteral("Preview"), QStringLiteral("ON"));
            settings->writeEntry(group + QStringLiteral("PrinterName"),
                                 folder + QLatin1Char('/') + QLatin1String(role) + QStringLiteral(".prn"));
        }
        settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
        utility->resetDocPrint();
    });
    if (!ready.ok)
        return 3;
    utility->currentUser = QStringLiteral("ANN");
    utility->setWaiter(QStringLiteral("ANN"));
    till.window->qtyCheck = false;
    const int invoice = qEnvironmentVariableIntValue("BROVANEL_STOPPED_TILL_INVOICE");
    // The actions that end: what another till does meanwhile, printing at once.
    if (action == QLatin1String("recover") || action.endsWith(QLatin1String("-now")))
        watchBeatsStandStill();
    if (action == QLatin1String("recover")) {
        ClaimRecovery::recover();
        return 0;
    }
    if (action == QLatin1String("recover-cut-off")) {
        // A till that has watched the others' beats for a beat's time: the
        // cut-off till beat a moment before its session ended.
        TillPresence::watchBeats(QSqlDatabase::database());
        TillPresence::advanceClockForTests(TillPresence::BeatSeconds);
        ClaimRecovery::recover();
        return 0;
    }
    if (action == QLatin1String("recover-back")) {
        // It saw every beat before the server went away for longer than the
        // limit for a free lock, and its own session ended too, by the same
        // outage: it connects again first, as the first till back after a
        // server restart.
        TillPresence::watchBeats(QSqlDatabase::database());
        TillPresence::advanceClockForTests(TillPresence::FreeLockAfter + 5);
        ServerOutage outage(info);
        if (!outage.cutSession() || !TillPresence::current().ensure())
            return 4;
        ClaimRecovery::recover();
        return 0;
    }
    if (action == QLatin1String("recover-dies")) {
        // Killed once the hand-back of docket lines is committed, before
        // their docket is printed: nothing flushed, nothing rolled back.
        TillPresence::setTakeOverLog([](const QString& what, const QString&) {
            if (what.startsWith(QLatin1String("Docket lines")))
                _exit(kDiedAfterHandBack);
        });
        ClaimRecovery::recover();
        return 0;
    }
    if (action == QLatin1String("take-over-held"))
        return takeOverHeldTill(folder, qEnvironmentVariable("BROVANEL_STOPPED_TILL_HOW"));
    if (action.endsWith(QLatin1String("-now"))) {
        for (const char* role : {"Invoice", "Kitchen", "Label"})
            settings->writeEntry(QStringLiteral("/%1Printer/Preview").arg(QLatin1String(role)), QString());
    }
    if (action == QLatin1String("bill-now")) {
        utility->printInvoice(invoice, false);
        return 0;
    }
    if (action == QLatin1String("bill-dies-now")) {
        // Ends itself at its first statement once the bill is on paper:
        // printed, not posted.
        static QString paper;
        paper = folder + QStringLiteral("/Invoice.prn");
        StatementHook::set([] {
            if (QFileInfo(paper).size() > 0)
                _exit(0);
        });
        utility->printInvoice(invoice, false);
        return 5; // posted: it should have died first
    }
    if (action == QLatin1String("docket-now")) {
        InvoicePosting::sendDockets(invoice, true);
        return 0;
    }
    if (action == QLatin1String("order-now")) {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("K1"));
        till.window->orderInvoice(); // F7
        return 0;
    }
    if (action == QLatin1String("cash-now")) {
        till.chooseAccount(1, QStringLiteral("CASH"));
        till.enter(QStringLiteral("C1"));
        till.window->orderInvoice(); // F7
        return 0;
    }
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    if (action == QLatin1String("put-back-edits")) {
        TillPresence::setStaleAfter(1);
        const QDeadlineTimer deadline(60000);
        while (scalar(QStringLiteral("SELECT COUNT(*) FROM tilledits")) != QLatin1String("0") &&
               !deadline.hasExpired()) {
            ClaimRecovery::recover();
            QTest::qWait(200);
        }
        QFile done(folder + QStringLiteral("/done"));
        done.open(QIODevice::WriteOnly);
        return 0;
    }
    // Tells the test once a preview is open: the till is killed there.
    QTimer previewWatch;
    QObject::connect(&previewWatch, &QTimer::timeout, &previewWatch, [&] {
        if (qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
            QFile shown(folder + QStringLiteral("/preview-open"));
            shown.open(QIODevice::WriteOnly);
            previewWatch.stop();
        }
    });
    previewWatch.start(20);
    if (action == QLatin1String("bill")) {
        utility->printInvoice(invoice, false);
    } else if (action == QLatin1String("cash")) {
        // F8 for a cash sale: the bill's preview stays open. Its dockets
        // are off, or ("sent") printed at once before the bill.
        const bool sent = qEnvironmentVariable("BROVANEL_STOPPED_TILL_HOW") == QLatin1String("sent");
        for (const char* role : {"Kitchen", "Label"}) {
            const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
            if (sent)
                settings->writeEntry(group + QStringLiteral("Preview"), QString());
            else
                settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("off"));
        }
        till.chooseAccount(utility->cashAccount(), QStringLiteral("CASH"));
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("K1"));
        till.window->processInvoice();
    } else if (action == QLatin1String("reprint")) {
        utility->printInvoice(invoice, true); // as View old Invoice does
    } else if (action == QLatin1String("edit") || action == QLatin1String("change")) {
        previewWatch.stop();
        const int taken =
            dropOrderOnScreen(till, action, invoice, qEnvironmentVariable("BROVANEL_STOPPED_TILL_HOW"));
        // Written whole before it appears: the test reads it once it exists.
        QSaveFile done(folder + QStringLiteral("/dropped"));
        done.open(QIODevice::WriteOnly);
        done.write(QByteArray::number(taken));
        done.commit();
    } else {
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("C1"));
        till.window->orderInvoice();
    }
    return kPreviewsOpen; // the previews stay open until the process is killed
}

// This till's beat stood still past the limit (a frozen machine, a printer
// out of paper): other tills count it as stopped.
bool ageOwnBeat()
{
    return TillFixture::ageBeat(TillPresence::current().token());
}

// A burger ordered (F7) with the action log on, this till registered: the
// order's invoice, 0 when it was not saved.
int burgerOrderedWithLog(OrderTill& till)
{
    settings->writeEntry(SettingsKeys::LogActions, true);
    utility->logActions = true;
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    return invoice > 0 && TillPresence::current().ensure() ? invoice : 0;
}

// The file a child till printed `role` to.
QString childPrinted(const QString& folder, const char* role)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(role) + QStringLiteral(".prn"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The order numbers of the dockets in a printer's text, in order.
QList<int> docketNumbers(const QString& printed)
{
    QList<int> numbers;
    QRegularExpressionMatchIterator match =
        QRegularExpression(QStringLiteral("ORDER (\\d+)")).globalMatch(printed);
    while (match.hasNext())
        numbers << match.next().captured(1).toInt();
    return numbers;
}

// Waits until the till that holds claims of `kind` counts as stopped.
bool holderStopped(const char* kind)
{
    const QString till =
        scalar(QStringLiteral("SELECT Till FROM tillclaims WHERE Kind=?"), {QLatin1String(kind)});
    return TillFixture::waitUntilStopped(till);
}

} // namespace

void TestStoppedTill::billOfStoppedTill_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " F8 at the table") << engine.name << "table";
        QTest::newRow(name + " reprint") << engine.name << "reprint";
        QTest::newRow(name + " Change Invoice, then F8") << engine.name << "change";
    }
}

// The other till is killed while its bill preview is open. While it ran,
// F8 here was told the bill is printing there; once it has stopped, the
// bill is this till's to print, and it is posted once. Change Invoice
// finds it back on its table and opens its order.
void TestStoppedTill::billOfStoppedTill()
{
    QFETCH(QString, engine);
    QFETCH(QString, how);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    const int invoice = burgerOrderedWithLog(till);
    QVERIFY(invoice > 0);

    QTemporaryDir folder;
    ChildTill other(till.info(), folder.path(), QStringLiteral("bill"), invoice);
    QVERIFY(other.waitFor(QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind='bill'"), "1"));
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));

    // Running: refused as before, and nothing is taken from it.
    MessageBox::clearHistory();
    QVERIFY(!utility->printInvoice(invoice, false));
    QCOMPARE(MessageBox::history().value(0).text,
             QStringLiteral("Invoice # %1 is being printed at another till").arg(invoice));
    ClaimRecovery::recover();
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Kind='bill'"), QStringLiteral("1"));

    other.kill();
    QVERIFY(holderStopped("bill"));
    MessageBox::clearHistory();
    till.clearPrinted();
    PreviewAnswerer answerer(true);
    if (how == QLatin1String("table")) {
        // F8 at the table finds the bill open again and bills it.
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.window->processInvoice();
    } else if (how == QLatin1String("change")) {
        ModalAnswerer typing;
        typing.inputs = QStringList{QString::number(invoice)};
        utility->currentUser = QStringLiteral("Admin");
        till.window->editBill();
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
        QCOMPARE(utility->account(), OrderTill::TableAccount);
        QStringList lines;
        for (int row = 0; row < till.window->VendListView->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* line = till.window->VendListView->topLevelItem(row);
            for (int column = 0; column < line->columnCount(); ++column)
                lines << line->text(column);
        }
        QVERIFY2(lines.contains(QStringLiteral("BURGER")), qPrintable(lines.join(QLatin1Char('|'))));
        till.window->processInvoice();
    } else {
        QVERIFY(utility->printInvoice(invoice, true));
    }
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QVERIFY(till.printed(QStringLiteral("Invoice")).contains(QLatin1String("BURGER")));
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
             QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE MyNumber=?", {invoice}), 45.0);
    QVERIFY(scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {invoice}).toInt() > 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Actions WHERE Action='TAKE OVER' AND Info LIKE 'INVOICE%'"),
             QStringLiteral("1"));

    // Printed again: the same bill, not posted twice.
    QVERIFY(utility->printInvoice(invoice, true));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
}

void TestStoppedTill::docketOfStoppedTill_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " next round F7") << engine.name << "F7";
        QTest::newRow(name + " F8 bills the table") << engine.name << "F8";
        QTest::newRow(name + " a reprint bills it") << engine.name << "reprint";
    }
}

// The other till is killed while its kitchen docket preview is open: the
// lines it had marked are on the next docket of the order, once, whether
// the next till sends another round or bills the table (billing, also from
// a reprint of the never posted bill, sends the lines not yet on a docket
// first).
void TestStoppedTill::docketOfStoppedTill()
{
    QFETCH(QString, engine);
    QFETCH(QString, how);
    const bool bills = how != QLatin1String("F7");
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    QTemporaryDir folder;
    {
        ChildTill other(till.info(), folder.path(), QStringLiteral("docket"), 0);
        QVERIFY(other.waitFor(QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind='docket'"), "2"));
    }
    QVERIFY(holderStopped("docket"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=1"), QStringLiteral("2"));
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();

    // The next round of the table, or its bill: the lost lines go too.
    till.clearPrinted();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    MessageBox::clearHistory();
    if (how == QLatin1String("reprint")) {
        PreviewAnswerer printIt(true);
        QVERIFY(utility->printInvoice(invoice, true));
    } else {
        till.enter(QStringLiteral("S1"));
        if (bills)
            till.window->processInvoice();
        else
            till.window->orderInvoice();
        QVERIFY2(till.printed(QStringLiteral("Label")).contains(QLatin1String("STEAK")),
                 qPrintable(till.printed(QStringLiteral("Label"))));
    }
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(kitchen.contains(QLatin1String("BURGER")) && kitchen.contains(QLatin1String("CHIPS")),
             qPrintable(kitchen));
    QCOMPARE(kitchen.count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QLatin1String(bills ? "1" : "0"));
    // Sent once: the next docket has nothing.
    QVERIFY(KitchenDocket::build(invoice, 2).lines.isEmpty());
}

void TestStoppedTill::docketOfBilledOrder_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("billed");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " billed meanwhile") << engine.name << true;
        QTest::newRow(name + " still open") << engine.name << false;
    }
}

// A till stopped with its docket's lines claimed still counts as running
// (on MariaDB the server ends a killed till's session a moment later) while
// the next till bills the table; the lines are handed back only then, by
// the upkeep. No later docket of a billed order comes, so they go at once:
// one docket to each of their printers, printed without the preview the
// kitchen asks for (no waiter asked for it), marked, no claim left. Lines of
// an order still open wait for its next docket.
void TestStoppedTill::docketOfBilledOrder()
{
    QFETCH(QString, engine);
    QFETCH(bool, billed);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    // The order saved with its dockets off: its lines are on none yet.
    for (const char* role : {"Kitchen", "Label"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("off"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("W1"));
    till.window->orderInvoice();
    for (const char* role : {"Kitchen", "Label"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), QStringLiteral("ON"));
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("2"));

    QSqlDatabase other = till.openSecondConnection(QStringLiteral("dying"));
    {
        // The dying till's docket has both lines, marked and claimed.
        TillPresence dying(QStringLiteral("dying"));
        QVERIFY(dying.ensure());
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE InvoiceNumber=?"),
                                   {invoice}));
        QVERIFY(TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) SELECT 'docket',InvoiceNumber,"
                "MyNumber,?,?,? FROM InvoiceItem WHERE InvoiceNumber=?"),
            {dying.token(), dying.host(), QStringLiteral("2026-12-13 12:00:00"), invoice}));
        if (billed) {
            QVERIFY(utility->printInvoice(invoice, false));
            QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
            QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Kind='docket'"), QStringLiteral("2"));

        QVERIFY(TillFixture::ageBeat(dying.token()));
        QVERIFY(TillPresence::isStopped(dying.token()));
        till.clearPrinted();
        MessageBox::clearHistory();
        PreviewAnswerer closeIt(false);
        ClaimRecovery::recover();
        QCOMPARE(closeIt.shown, 0);
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("dying"));

    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    const QString bar = till.printed(QStringLiteral("Label"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    if (!billed) {
        QVERIFY2(kitchen.isEmpty() && bar.isEmpty(), qPrintable(kitchen + bar));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("2"));
        return;
    }
    QCOMPARE(docketNumbers(kitchen), QList<int>{invoice});
    QCOMPARE(docketNumbers(bar), QList<int>{invoice});
    QCOMPARE(kitchen.count(QLatin1String("BURGER")), 1);
    QVERIFY2(!kitchen.contains(QLatin1String("WINE")), qPrintable(kitchen));
    QCOMPARE(bar.count(QLatin1String("WINE")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
    // Sent once: nothing is left for another docket.
    ClaimRecovery::recover();
    QVERIFY(KitchenDocket::build(invoice, 2).lines.isEmpty());
    QCOMPARE(till.printed(QStringLiteral("Kitchen")), kitchen);
}

int TestStoppedTill::billedOrderOfStoppedTill(OrderTill& till)
{
    // Saved and billed with the dockets off: its lines are on none yet.
    for (const char* role : {"Kitchen", "Label"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("off"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("W1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    const bool billed = utility->printInvoice(invoice, false);
    for (const char* role : {"Kitchen", "Label"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("slip"));
    // Marked and claimed by a till that another till has since found
    // stopped (its row is gone).
    const bool claimed =
        TestDatabase::exec(QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE InvoiceNumber=?"),
                           {invoice}) &&
        TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) SELECT 'docket',InvoiceNumber,"
                "MyNumber,'gone','elsewhere','2026-12-13 12:00:00' FROM InvoiceItem WHERE "
                "InvoiceNumber=?"),
            {invoice});
    return billed && claimed && scalar("SELECT COUNT(*) FROM tillclaims") == QLatin1String("2") ? invoice : 0;
}

int TestStoppedTill::linesHandedOnByStoppedTill(OrderTill& till, const QString& kind, bool billed)
{
    for (const char* role : {"Kitchen", "Label"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("off"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("W1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    const bool done = !billed || utility->printInvoice(invoice, false);
    for (const char* role : {"Kitchen", "Label"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("slip"));
    const bool handedOn =
        TestDatabase::exec(QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE InvoiceNumber=?"),
                           {invoice}) &&
        TestDatabase::exec(QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) SELECT ?,"
                                          "InvoiceNumber,MyNumber,'gone','TILL-2','2026-12-13 12:00:00' FROM "
                                          "InvoiceItem WHERE InvoiceNumber=?"),
                           {kind, invoice});
    return done && handedOn && scalar("SELECT COUNT(*) FROM tillclaims") == QLatin1String("2") ? invoice : 0;
}

// The till that hands a billed order's docket lines back is killed after
// its hand-back is committed and before the docket is printed: the lines
// stay marked and claimed, by the dead till now, and the next till's
// upkeep sends them on one docket to each printer, once, with no claim
// left.
void TestStoppedTill::handBackOfBilledOrderDies()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    const int invoice = billedOrderOfStoppedTill(till);
    QVERIFY(invoice > 0);
    QTemporaryDir folder;
    {
        ChildTill other(till.info(), folder.path(), QStringLiteral("recover-dies"), invoice);
        QCOMPARE(other.finish(), kDiedAfterHandBack);
    }
    QVERIFY2(childPrinted(folder.path(), "Kitchen").isEmpty(),
             qPrintable(childPrinted(folder.path(), "Kitchen")));
    QVERIFY2(childPrinted(folder.path(), "Label").isEmpty(),
             qPrintable(childPrinted(folder.path(), "Label")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Kind='docket' AND Till<>'gone'"),
             QStringLiteral("2"));
    QVERIFY(holderStopped("docket"));

    till.clearPrinted();
    MessageBox::clearHistory();
    ClaimRecovery::recover();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    const QString bar = till.printed(QStringLiteral("Label"));
    QCOMPARE(docketNumbers(kitchen), QList<int>{invoice});
    QCOMPARE(docketNumbers(bar), QList<int>{invoice});
    QCOMPARE(kitchen.count(QLatin1String("BURGER")), 1);
    QCOMPARE(bar.count(QLatin1String("WINE")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    // Sent once: nothing is left for another docket.
    ClaimRecovery::recover();
    QVERIFY(KitchenDocket::build(invoice, 2).lines.isEmpty());
    QCOMPARE(till.printed(QStringLiteral("Kitchen")), kitchen);
}

// A billed order's lines handed back while the bar's printer is off: the
// burger goes to the kitchen; the wine, which no docket takes, is claimed
// no longer (a claim of a running till would never end) and stays unsent.
void TestStoppedTill::handBackWithPrinterOff()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    const int invoice = billedOrderOfStoppedTill(till);
    QVERIFY(invoice > 0);
    settings->writeEntry(QStringLiteral("/LabelPrinter/Mode"), QStringLiteral("off"));
    till.clearPrinted();
    ClaimRecovery::recover();
    QCOMPARE(till.printed(QStringLiteral("Kitchen")).count(QLatin1String("BURGER")), 1);
    QVERIFY2(till.printed(QStringLiteral("Label")).isEmpty(),
             qPrintable(till.printed(QStringLiteral("Label"))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT Printed FROM InvoiceItem WHERE Code='W1'"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT Printed FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
}

// The other till is killed in the print of its kitchen docket: after its
// go-ahead recorded the burger as handed toward the printer, before the
// print came through (the kitchen printer is a pipe nobody reads, so the
// print blocks). Whether the burger reached the kitchen nobody can tell:
// the next docket of the order prints it again at once, marked at its head
// as a possible repeat with when and by which till it was first sent, and
// then its own new line unmarked. The cola that went out on the bar's
// docket is not repeated, and nothing stays claimed.
void TestStoppedTill::docketKilledInItsPrint()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    QTemporaryDir folder;
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("Kitchen.prn"))).constData(), 0600), 0);
    // The burger's, the kitchen's docket coming after the bar's.
    const QString sending =
        QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind='docket sending' AND Line IN "
                       "(SELECT MyNumber FROM InvoiceItem WHERE Code='B1')");
    {
        ChildTill other(till.info(), folder.path(), QStringLiteral("order-now"), 0);
        QVERIFY(other.waitForRows(sending, QStringLiteral("1")));
    }
    QVERIFY(holderStopped("docket sending"));
    QCOMPARE(childPrinted(folder.path(), "Label").count(QLatin1String("COLA")), 1);
    const QString since = scalar("SELECT Since FROM tillclaims");
    const QString host = scalar("SELECT Host FROM tillclaims");
    QCOMPARE(host, QSysInfo::machineHostName());

    till.clearPrinted();
    MessageBox::clearHistory();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"));
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QCOMPARE(DocketPaper::repeated(kitchen, QStringLiteral("BURGER")), 1);
    QCOMPARE(DocketPaper::plain(kitchen, QStringLiteral("BURGER")), 0);
    QCOMPARE(DocketPaper::plain(kitchen, QStringLiteral("CHIPS")), 1);
    QCOMPARE(DocketPaper::repeated(kitchen, QStringLiteral("CHIPS")), 0);
    const QString mark =
        QStringLiteral("POSSIBLE REPEAT\r\nfirst sent %1 by %2\r\n").arg(since.mid(11, 5), host);
    QVERIFY2(kitchen.count(mark) == 1, qPrintable(kitchen));
    QVERIFY2(till.printed(QStringLiteral("Label")).isEmpty(),
             qPrintable(till.printed(QStringLiteral("Label"))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
}

void TestStoppedTill::possibleRepeatPrintedMarked_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " open order, its next docket") << engine.name << "docket sending"
                                                             << "F7";
        QTest::newRow(name + " an older release's rows, billed, the upkeep")
            << engine.name << "docket printed"
            << "upkeep";
        QTest::newRow(name + " billed, the till taking over dies") << engine.name << "docket sending"
                                                                   << "taker dies";
    }
}

// A burger and a wine that a stopped till (TILL-2) had handed toward the
// printer and may or may not have printed: the next docket of the order
// (or the upkeep, once the order is billed) prints them again at once, no
// preview asked, one docket to each printer, marked as a possible repeat of
// what TILL-2 first sent, then ends their claims. Rows an older release
// left (which took that state for "on paper") are read the same way. A
// till that takes them over and dies before it prints them leaves them to
// the next, which marks them with the first till's time and name still.
void TestStoppedTill::possibleRepeatPrintedMarked()
{
    QFETCH(QString, engine);
    QFETCH(QString, kind);
    QFETCH(QString, how);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    const bool open = how == QLatin1String("F7");
    const int invoice = linesHandedOnByStoppedTill(till, kind, !open);
    QVERIFY(invoice > 0);
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), QStringLiteral("ON"));
    const QString firstSent = QStringLiteral("Host='TILL-2' AND Since='2026-12-13 12:00:00'");
    QTemporaryDir folder;
    if (how == QLatin1String("taker dies")) {
        {
            ChildTill other(till.info(), folder.path(), QStringLiteral("recover-dies"), invoice);
            QCOMPARE(other.finish(), kDiedAfterHandBack);
        }
        QVERIFY2(childPrinted(folder.path(), "Kitchen").isEmpty(),
                 qPrintable(childPrinted(folder.path(), "Kitchen")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind='docket sending' AND "
                                       "Till<>'gone' AND ") +
                        firstSent),
                 QStringLiteral("2"));
        QVERIFY(holderStopped("docket sending"));
    }

    till.clearPrinted();
    MessageBox::clearHistory();
    PreviewAnswerer printIt(true);
    if (open) {
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.enter(QStringLiteral("C1"));
        till.window->orderInvoice();
    } else {
        ClaimRecovery::recover();
    }
    QCOMPARE(printIt.shown, open ? 1 : 0); // the chips' docket alone asks
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    const QString bar = till.printed(QStringLiteral("Label"));
    const QString mark = QStringLiteral("POSSIBLE REPEAT\r\nfirst sent 2026-12-13 12:00 by TILL-2\r\n");
    QVERIFY2(kitchen.count(mark) == 1 && bar.count(mark) == 1, qPrintable(kitchen + bar));
    QCOMPARE(DocketPaper::repeated(kitchen, QStringLiteral("BURGER")), 1);
    QCOMPARE(DocketPaper::plain(kitchen, QStringLiteral("BURGER")), 0);
    QCOMPARE(DocketPaper::repeated(bar, QStringLiteral("WINE")), 1);
    QCOMPARE(DocketPaper::plain(bar, QStringLiteral("WINE")), 0);
    QCOMPARE(DocketPaper::plain(kitchen, QStringLiteral("CHIPS")), open ? 1 : 0);
    QCOMPARE(docketNumbers(kitchen), (open ? QList<int>{invoice, invoice} : QList<int>{invoice}));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
    // Once on paper, never again.
    ClaimRecovery::recover();
    QCOMPARE(till.printed(QStringLiteral("Kitchen")), kitchen);
    QCOMPARE(till.printed(QStringLiteral("Label")), bar);
}

void TestStoppedTill::heldAtItsPrinterTakenOver_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("what");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " docket") << engine.name << "docket";
        QTest::newRow(name + " bill") << engine.name << "bill";
    }
}

// This till's F7 (F8) gets its docket's (bill's) go-ahead and then stands
// in its print: its printer, a pipe, is not read (a printer that blocks, a
// frozen till). Meanwhile its beat stands still past the limit and the
// other till takes over: it prints the burger again, marked as a possible
// repeat (posts the bill as printed, and prints nothing). When this till's
// printer opens at last, it looks again: its docket's lines are the other
// till's now, so it prints nothing of them and says so; the bill, which
// nobody else prints, goes on paper once, its posting left to the other
// till. No burger is cooked twice, no bill posted twice, nothing claimed.
void TestStoppedTill::heldAtItsPrinterTakenOver()
{
    QFETCH(QString, engine);
    QFETCH(QString, what);
    const bool bill = what == QLatin1String("bill");
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QLatin1String(kHeldPrinter));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    settings->writeEntry(bill ? QStringLiteral("/InvoicePrinter/PrinterName")
                              : QStringLiteral("/KitchenPrinter/PrinterName"),
                         pipe);
    utility->resetDocPrint();
    till.clearPrinted();
    MessageBox::clearHistory();
    {
        ChildTill other(till.info(), folder.path(), QStringLiteral("take-over-held"), 0, what);
        const PipeRescue rescue(pipe);
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
        till.enter(QStringLiteral("B1"));
        if (bill)
            till.window->processInvoice();
        else
            till.window->orderInvoice();
        QCOMPARE(other.finish(), 0);
    }
    QFile keptPaper(folder.filePath(QStringLiteral("held-paper")));
    QVERIFY(keptPaper.open(QIODevice::ReadOnly));
    const QString here = QString::fromLatin1(keptPaper.readAll());
    const QString there = childPrinted(folder.path(), bill ? "Invoice" : "Kitchen");
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    if (bill) {
        QVERIFY2(there.isEmpty(), qPrintable(there));
        QCOMPARE(here.count(QLatin1String("BURGER")), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?", {invoice}),
                 QStringLiteral("1"));
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(
            MessageBox::history().first().text,
            QStringLiteral("Invoice # %1 was taken over by another till and is posted there").arg(invoice));
        // Its docket went before the bill, once.
        QCOMPARE(till.printed(QStringLiteral("Kitchen")).count(QLatin1String("BURGER")), 1);
    } else {
        QCOMPARE(DocketPaper::repeated(there, QStringLiteral("BURGER")), 1);
        QCOMPARE(DocketPaper::plain(there, QStringLiteral("BURGER")), 0);
        QVERIFY2(!here.contains(QLatin1String("BURGER")), qPrintable(here));
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().text,
                 QStringLiteral("Lines of the docket of invoice # %1 were taken over by another till while "
                                "this till was not answering: they were not printed here.")
                     .arg(invoice));
        QCOMPARE(scalar("SELECT Printed FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
    }
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

// A till whose beat has stood still too long counts as stopped even while
// the server keeps its connection (a till cut off from the network or
// switched off at the wall); until then it is running.
void TestStoppedTill::staleBeatStopsTill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();

    QSqlDatabase other = till.openSecondConnection(QStringLiteral("cutOff"));
    {
        TillPresence cutOff(QStringLiteral("cutOff"));
        QVERIFY(cutOff.ensure());
        QVERIFY(
            TestDatabase::exec(QStringLiteral("UPDATE Invoice SET Status='C' WHERE MyNumber=?"), {invoice}));
        QVERIFY(TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES ('bill',?,0,?,?,?)"),
            {invoice, cutOff.token(), cutOff.host(), QStringLiteral("2026-12-13 12:00:00")}));
        QVERIFY(!TillPresence::isStopped(cutOff.token()));
        ClaimRecovery::recover();
        QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));

        QVERIFY(TillFixture::ageBeat(cutOff.token()));
        QVERIFY(TillPresence::isStopped(cutOff.token()));
        ClaimRecovery::recover();
        QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("P"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("cutOff"));
}

void TestStoppedTill::serverClockPutRight_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("step");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " forward ten minutes, its lock held") << engine.name << 600;
        QTest::newRow(name + " back an hour, its lock free") << engine.name << -3600;
    }
}

namespace {

// The clock that writes the beat of `writer` (and that the sessions of
// `connections` read) `seconds` off the true time, 0 when put right.
// MariaDB: the sessions' own clock (SET timestamp). A PostgreSQL session
// cannot set its clock (CURRENT_TIMESTAMP is the system's): a trigger the
// administrator adds shifts the beat of a presence row as it is inserted
// by the inserting session's setting, so the row holds what a server whose
// clock was that far off wrote; every session reads the true clock, as
// after the clock was put right (there this till's first look comes after
// the step). SQLite: each till writes its beat by its own computer's clock.
bool setClockOff(const TestDatabaseInfo& info, TillPresence& writer, const QStringList& connections,
                 int seconds)
{
    writer.setClockOffsetForTests(seconds);
    const QString engine = info.engine.name;
    if (engine == QLatin1String("pgsql") &&
        !TestDatabase::execAsAdministrator(
            info,
            {QStringLiteral("CREATE OR REPLACE FUNCTION clock_off() RETURNS trigger LANGUAGE plpgsql AS $$ "
                            "BEGIN NEW.Beat := NEW.Beat + COALESCE(CAST(NULLIF(current_setting("
                            "'brovanel_test.clock_off', true), '') AS BIGINT), 0); RETURN NEW; END $$"),
             QStringLiteral("CREATE OR REPLACE TRIGGER clock_off BEFORE INSERT ON tillpresence FOR EACH ROW "
                            "EXECUTE FUNCTION clock_off()")}))
        return false;
    for (const QString& connection : connections) {
        if (!QSqlDatabase::database(connection, false).isOpen())
            continue; // its till stopped
        if (engine == QLatin1String("mysql") &&
            !TestDatabase::exec(
                seconds == 0
                    ? QStringLiteral("SET timestamp=DEFAULT")
                    : QStringLiteral("SET timestamp=%1").arg(QDateTime::currentSecsSinceEpoch() + seconds),
                {}, connection))
            return false;
        if (engine == QLatin1String("pgsql") &&
            !TestDatabase::exec(QStringLiteral("SELECT set_config('brovanel_test.clock_off', ?, false)"),
                                {QString::number(seconds)}, connection))
            return false;
    }
    return true;
}

} // namespace

// The server's clock put right while the tills run (set by its time service
// after it booted, a virtual machine resumed, set by hand). A beat counts
// by whether this till saw it move on its own steady clock, never by the
// server's clock against the beat. Forward ten minutes: the other till,
// which has not beaten since, runs on while its session holds its lock, and
// keeps its bill. Back an hour, once it stopped: its beat lies in the
// future, and still it counts as stopped once this till has seen it stand
// still past the limit for a free lock (on SQLite the stale limit), and its
// bill is handed back.
void TestStoppedTill::serverClockPutRight()
{
    QFETCH(QString, engine);
    QFETCH(int, step);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    const QString status = QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?");
    const QString connection = QStringLiteral("stepped");
    const QStringList sessions = {QString::fromLatin1(QSqlDatabase::defaultConnection), connection};

    QSqlDatabase other = till.openSecondConnection(connection);
    {
        TillPresence stepped(connection);
        // Before it is put right, the clock is as far off as the step.
        QVERIFY(setClockOff(till.info(), stepped, sessions, -step));
        QVERIFY(stepped.ensure());
        const QString token = stepped.token();
        QVERIFY(
            TestDatabase::exec(QStringLiteral("UPDATE Invoice SET Status='C' WHERE MyNumber=?"), {invoice}));
        QVERIFY(TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES ('bill',?,0,?,?,?)"),
            {invoice, token, stepped.host(), QStringLiteral("2026-12-13 12:00:00")}));
        QVERIFY(!TillPresence::isStopped(token));
        if (step < 0)
            other.close(); // it stops: its session, and its lock, go
        QVERIFY(setClockOff(till.info(), stepped, sessions, 0));

        if (step > 0) {
            TillPresence::advanceClockForTests(TillPresence::BeatSeconds / 2);
            QVERIFY(!TillPresence::isStopped(token));
            ClaimRecovery::recover();
            QCOMPARE(scalar(status, {invoice}), QStringLiteral("C"));
            QVERIFY(stepped.beat());
            QVERIFY(!TillPresence::isStopped(token));
            QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Till=?", {token}), QStringLiteral("1"));
        } else {
            if (SqlDialect::fromDatabase(QSqlDatabase::database()).hasSessionLocks())
                QVERIFY(TillFixture::waitUntilStopped(token));
            else
                QVERIFY(TillFixture::ageBeat(token) && TillPresence::isStopped(token));
            ClaimRecovery::recover();
            QCOMPARE(scalar(status, {invoice}), QStringLiteral("P"));
            QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
        }
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

void TestStoppedTill::cutOffTillKeepsItsClaims_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("longOutage");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        if (engine.name == QLatin1String("sqlite"))
            continue;
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " bill at the table") << engine.name << "bill" << false;
        QTest::newRow(name + " docket") << engine.name << "docket" << false;
        QTest::newRow(name + " cash sale") << engine.name << "cash" << false;
        QTest::newRow(name + " edit") << engine.name << "edit" << false;
        // The server away longer than a till takes to count as stopped (a
        // server machine restarted): every lock free, every beat as old.
        QTest::newRow(name + " docket, server away two minutes") << engine.name << "docket" << true;
        QTest::newRow(name + " cash sale, server away two minutes") << engine.name << "cash" << true;
    }
}

namespace {

// What this till holds, as another till sees it on a connection of its own.
QString heldByThisTill()
{
    const QString token = TillPresence::current().token();
    QStringList held;
    for (const char* sql : {"SELECT COUNT(*) FROM tillpresence WHERE Token=?",
                            "SELECT COUNT(*) FROM tillclaims WHERE Till=? AND Kind='bill'",
                            "SELECT COUNT(*) FROM tillclaims WHERE Till=? AND Kind='docket'",
                            "SELECT COUNT(*) FROM tilledits WHERE Till=?"})
        held << TestDatabase::scalar(QLatin1String(sql), {token}, QStringLiteral("lookingTill")).toString();
    for (const char* sql : {"SELECT COUNT(*) FROM Invoice", "SELECT COUNT(*) FROM Invoice WHERE Status='C'",
                            "SELECT COUNT(*) FROM InvoiceItem WHERE Printed=1",
                            "SELECT Quantity FROM Inventory WHERE Code='K1'"})
        held << TestDatabase::scalar(QLatin1String(sql), {}, QStringLiteral("lookingTill")).toString();
    return QStringLiteral("row %1, bill claims %2, docket claims %3, edit rows %4; invoices %5, closed %6, "
                          "lines sent %7, cola %8")
        .arg(held.value(0), held.value(1), held.value(2), held.value(3), held.value(4), held.value(5),
             held.value(6), held.value(7));
}

// In the middle of this till's action, the server ends its session (as a
// restart or a cut network does) and another till, a process of its own,
// runs its upkeep before this till connects again: what this till held,
// and what it holds after (the same when nothing was taken). After a long
// outage the other till has seen this till's beat stand still past
// FreeLockAfter, and its own session ended too: it connects again first.
QStringList otherTillRecoversWhileCutOff(OrderTill& till, const QString& folder, bool longOutage)
{
    till.openSecondConnection(QStringLiteral("lookingTill"));
    const QString before = heldByThisTill();
    ServerOutage outage(till.info());
    if (!outage.cutSession())
        return {before, QStringLiteral("the session was not cut")};
    ChildTill other(till.info(), folder, QLatin1String(longOutage ? "recover-back" : "recover-cut-off"), 0);
    if (other.finish() != 0)
        return {before, QStringLiteral("the other till's upkeep failed")};
    return {before, heldByThisTill()};
}

} // namespace

// A till whose session the server ended (a restart, a cut network) runs on:
// its session lock is free, but its beat moved a moment ago, or (a server
// away past the limit) stood still as long as the outage, which counts
// against no till. Another
// till's upkeep that runs before it connects again takes nothing of what it
// holds: a bill it prints, the lines of its docket, an order it took apart
// for editing, its cash sale. It then finishes its action as if nothing had
// happened, every docket line on paper once and marked so.
void TestStoppedTill::cutOffTillKeepsItsClaims()
{
    QFETCH(QString, engine);
    QFETCH(QString, action);
    QFETCH(bool, longOutage);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QTemporaryDir folder;
    QStringList held;
    const auto cutOff = [&] { held = otherTillRecoversWhileCutOff(till, folder.path(), longOutage); };
    if (action == QLatin1String("cash")) {
        for (const char* role : {"Kitchen", "Label"})
            settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                                 QStringLiteral("off"));
        till.chooseAccount(utility->cashAccount(), QStringLiteral("CASH"));
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("K1"));
    } else if (action == QLatin1String("docket")) {
        till.enter(QStringLiteral("B1"));
        till.enter(QStringLiteral("C1"));
    } else {
        QVERIFY(burgerOrderedWithLog(till) > 0);
        till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    }
    QVERIFY(TillPresence::current().ensure());
    const QString token = TillPresence::current().token();
    till.clearPrinted();
    MessageBox::clearHistory();
    if (action == QLatin1String("edit")) {
        till.window->editInvoice();
        cutOff();
        till.enter(QStringLiteral("C1"));
        till.window->orderInvoice();
    } else {
        const bool docket = action == QLatin1String("docket");
        settings->writeEntry(
            QStringLiteral("/%1Printer/Preview").arg(QLatin1String(docket ? "Kitchen" : "Invoice")),
            QStringLiteral("ON"));
        WhilePreviewShows meanwhile(cutOff);
        if (docket)
            till.window->orderInvoice();
        else
            till.window->processInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QCOMPARE(held.size(), 2);
    QVERIFY2(held.first().startsWith(QLatin1String("row 1,")) &&
                 !held.first().contains(QLatin1String("claims 0, docket claims 0, edit rows 0;")),
             qPrintable(held.first())); // it held something
    QCOMPARE(held.last(), held.first());

    // Finished whole, once, under its own token.
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(TillPresence::current().token(), token);
    QVERIFY(!TillPresence::current().wasTakenOver());
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    if (action == QLatin1String("docket") || action == QLatin1String("edit")) {
        QCOMPARE(kitchen.count(QLatin1String("CHIPS")), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice WHERE Status='P'"), QStringLiteral("1"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("2"));
        return;
    }
    const QString bill = till.printed(QStringLiteral("Invoice"));
    QCOMPARE(bill.count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"),
             action == QLatin1String("cash") ? 57.0 : 45.0);
    QCOMPARE(scalar("SELECT Status FROM Invoice"), QStringLiteral("C"));
    if (action == QLatin1String("cash"))
        QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
}

// An order a running till has taken apart for editing stays on its screen:
// no other till puts it back, even when the edit is old. Once every line is
// deleted and the order saved, no order and no copy are left.
void TestStoppedTill::editCopyOfRunningTill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("1"));

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.window->editInvoice();
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT Till FROM tilledits WHERE Line=0"), TillPresence::current().token());
    {
        // The copy as another running till holds it, long since: this
        // till's upkeep leaves it alone.
        QSqlDatabase other = till.openSecondConnection(QStringLiteral("otherTill"));
        TillPresence otherTill(QStringLiteral("otherTill"));
        QVERIFY(otherTill.ensure());
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE tilledits SET Till=?, Since='2026-01-01 00:00:00'"),
                                   {otherTill.token()}));
        ClaimRecovery::recover();
        QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
        QCOMPARE(scalar("SELECT Till FROM tilledits WHERE Line=0"), otherTill.token());
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE tilledits SET Till=?"),
                                   {TillPresence::current().token()}));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("otherTill"));

    till.window->VendListView->clear();
    MessageBox::setAutoAnswer(true); // "There are no Items to process"
    till.window->orderInvoice();
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
}

void TestStoppedTill::dropRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " F5 Clear All") << engine.name << "F5";
        QTest::newRow(name + " Clear All answered Yes") << engine.name << "clear";
        QTest::newRow(name + " window closed") << engine.name << "close";
    }
}

namespace {

// The token of the other till's presence row (the one that is not this till's).
QString otherTillToken()
{
    return scalar(QStringLiteral("SELECT Token FROM tillpresence WHERE Token<>?"),
                  {TillPresence::current().token()});
}

// Ends `other` and waits until this till counts it as stopped; then this
// till's upkeep runs.
bool endAndRecover(ChildTill& other)
{
    const QString token = otherTillToken();
    other.kill();
    if (!TillFixture::waitUntilStopped(token))
        return false;
    ClaimRecovery::recover();
    return true;
}

} // namespace

// A posted bill voided, then looked at again at another till (View old
// Invoice) and the till stopped there: the bill stays closed and voided,
// it is no table's open order, and printing it again posts nothing.
void TestStoppedTill::voidedBillLookedAtAgain()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    till.window->processInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
             QStringLiteral("1"));
    QCOMPARE(DocumentVoid::voidInvoice(invoice, QStringLiteral("WRONG TABLE"), QStringLiteral("ANN"),
                                       QStringLiteral("RET:")),
             DocumentVoid::Result::Voided);
    const QString stock = scalar("SELECT Quantity FROM Inventory WHERE Code='K1'");
    QCOMPARE(stock.toDouble(), 10.0);

    QTemporaryDir folder;
    ChildTill other(till.info(), folder.path(), QStringLiteral("reprint"), invoice);
    QVERIFY(other.waitFor(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=%1").arg(invoice), "C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QVERIFY(endAndRecover(other));

    const auto unchanged = [&] {
        QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
                 QStringLiteral("0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='VI'", {invoice}),
                 QStringLiteral("1"));
        QCOMPARE(scalar("SELECT Quantity FROM Inventory WHERE Code='K1'"), stock);
        QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    };
    unchanged();
    if (QTest::currentTestFailed())
        return;
    // Looked at here and closed, then printed: a copy, posted no more.
    {
        PreviewAnswerer closeIt(false);
        utility->printInvoice(invoice, true);
    }
    unchanged();
    {
        PreviewAnswerer printIt(true);
        QVERIFY(utility->printInvoice(invoice, true));
    }
    unchanged();
    // The table has no order to bill.
    MessageBox::setAutoAnswer(true);
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.window->processInvoice();
    unchanged();
}

// Another till takes table 1's order onto its screen with Edit and drops
// it there unsaved: the order is gone with its copy, its stock given back,
// and it stays gone once that till has ended.
void TestStoppedTill::droppedEditStaysGone()
{
    QFETCH(QString, engine);
    QFETCH(QString, how);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    till.window->orderInvoice();
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("2"));
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);

    QTemporaryDir folder;
    ChildTill other(till.info(), folder.path(), QStringLiteral("edit"), 0, how);
    QVERIFY(other.waitForMark(QStringLiteral("dropped")));
    QFile dropped(folder.filePath(QStringLiteral("dropped")));
    QVERIFY(dropped.open(QIODevice::ReadOnly));
    QCOMPARE(dropped.readAll(), QByteArray("2"));
    const auto gone = [] {
        QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
        QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 10.0);
    };
    gone();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(endAndRecover(other));
    gone();
}

// Another till takes table 1's posted bill back with Change Invoice and
// drops the change unsaved: the bill is closed again as it was, with its
// lines, stock and ledger row, and stays so once that till has ended.
void TestStoppedTill::droppedChangeStaysPosted()
{
    QFETCH(QString, engine);
    QFETCH(QString, how);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    till.window->processInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    const QStringList bill = {
        scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}),
        scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {invoice}),
        scalar("SELECT AccountNumber FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
        scalar("SELECT Amount FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
        scalar("SELECT MyDate FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
    };
    QCOMPARE(bill.value(0), QStringLiteral("C"));
    QCOMPARE(bill.value(3).toDouble(), 57.0);
    const double balance = Ledger::balance(OrderTill::TableAccount, false).value_or(0);
    QCOMPARE(balance, 57.0);

    QTemporaryDir folder;
    ChildTill other(till.info(), folder.path(), QStringLiteral("change"), invoice, how);
    QVERIFY(other.waitForMark(QStringLiteral("dropped")));
    QFile dropped(folder.filePath(QStringLiteral("dropped")));
    QVERIFY(dropped.open(QIODevice::ReadOnly));
    QCOMPARE(dropped.readAll(), QByteArray("2"));
    const auto asItWas = [&] {
        const QStringList now = {
            scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}),
            scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {invoice}),
            scalar("SELECT AccountNumber FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
            scalar("SELECT Amount FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
            scalar("SELECT MyDate FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
        };
        QCOMPARE(now, bill);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("1"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("1"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
                 QStringLiteral("2"));
        QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
        QCOMPARE(Ledger::balance(OrderTill::TableAccount, false).value_or(0), balance);
        QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    };
    asItWas();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(endAndRecover(other));
    asItWas();
}

void TestStoppedTill::cashSaleOfStoppedTill_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("sent");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " dockets off") << engine.name << false;
        QTest::newRow(name + " dockets printed") << engine.name << true;
    }
}

// The other till is killed while the bill of its cash sale (a burger and a
// cola) is in its preview. No till would bill it (a cash sale is no
// table's open order): with nothing sent it is removed, its stock given
// back, with a line in the action log. Once its dockets went out the food
// is made: it stays an open order, this till says so naming its lines, and
// a cashier bills it with Change Invoice, posted once, its dockets not
// sent again.
void TestStoppedTill::cashSaleOfStoppedTill()
{
    QFETCH(QString, engine);
    QFETCH(bool, sent);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    settings->writeEntry(SettingsKeys::LogActions, true);
    utility->logActions = true;
    QVERIFY(TillPresence::current().ensure());

    QTemporaryDir folder;
    ChildTill other(till.info(), folder.path(), QStringLiteral("cash"), 0,
                    sent ? QStringLiteral("sent") : QString());
    QVERIFY(other.waitFor(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'"), "1"));
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    // Running: its sale is left alone.
    ClaimRecovery::recover();
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("1"));
    QCOMPARE(childPrinted(folder.path(), "Kitchen").count(QLatin1String("BURGER")), sent ? 1 : 0);

    MessageBox::clearHistory();
    QVERIFY(endAndRecover(other));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Actions WHERE Action='TAKE OVER' AND Info LIKE 'CASH SALE%'"),
             QStringLiteral("1"));
    if (!sent) {
        QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("0"));
        QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 10.0);
        return;
    }
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
             QStringLiteral("2"));
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
    const QList<MessageBox::Record> told = MessageBox::history();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().text.contains(QStringLiteral("cash sale # %1 ").arg(invoice)) &&
                 told.first().text.contains(QLatin1String("1 BURGER\n1 COLA 330ML")) &&
                 told.first().text.contains(QLatin1String("Change Invoice")),
             qPrintable(told.first().text));

    // Change Invoice finds it by its number, and F8 bills it.
    till.clearPrinted();
    {
        ModalAnswerer typing;
        typing.inputs = QStringList{QString::number(invoice)};
        utility->currentUser = QStringLiteral("Admin");
        till.window->editBill();
        utility->currentUser = QStringLiteral("ANN");
    }
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 2);
    till.window->processInvoice();
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
             QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE MyNumber=?", {invoice}), 57.0);
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QVERIFY(!till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    QVERIFY(!till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
}

void TestStoppedTill::parkedSaleOfStoppedTill_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("sessionEnded");
    QTest::addColumn<bool>("sent");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " asleep") << engine.name << false << false;
        if (engine.name != QLatin1String("sqlite"))
            QTest::newRow(name + " session ended") << engine.name << true << false;
        QTest::newRow(name + " asleep, its docket sent") << engine.name << false << true;
    }
}

// A cash sale of a burger and a cola waits on this till's screen (F7: its
// lines are in its copy only), and the till does not answer for a while:
// asleep past the stopped limit, or its session ended by the server (a
// network cut) and its beat past the limit for a free lock. Another till's
// upkeep takes it for stopped and ends the copy: dropped when nothing of it
// was sent, kept as an open order once its docket went out. The next F8
// here says what happened. A dropped sale's lines stay on the screen, and
// the F8 after bills them, once; a kept sale's lines leave it, to be billed
// with Change Invoice, never twice.
void TestStoppedTill::parkedSaleOfStoppedTill()
{
    QFETCH(QString, engine);
    QFETCH(bool, sessionEnded);
    QFETCH(bool, sent);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    if (!sent) {
        for (const char* role : {"Kitchen", "Label"})
            settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                                 QStringLiteral("off"));
    }
    Sales* w = till.window;
    till.chooseAccount(utility->cashAccount(), QStringLiteral("CASH"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    w->orderInvoice(); // F7
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
    const int sale = scalar("SELECT Item FROM tilledits WHERE Line=0").toInt();
    QVERIFY(sale > 0);
    QCOMPARE(till.printed(QStringLiteral("Kitchen")).count(QLatin1String("BURGER")), sent ? 1 : 0);

    // Another till looks on a connection of its own meanwhile.
    till.openSecondConnection(QStringLiteral("lookingTill"));
    const auto looked = [](const char* sql) {
        return TestDatabase::scalar(QLatin1String(sql), {}, QStringLiteral("lookingTill")).toString();
    };
    if (sessionEnded) {
        ServerOutage outage(till.info());
        QVERIFY(outage.cutSession());
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE tillpresence SET Beat=Beat-?"),
                                   {TillPresence::FreeLockAfter + 5}, QStringLiteral("lookingTill")));
    } else {
        QVERIFY(TillFixture::ageBeat(TillPresence::current().token()));
    }
    {
        QTemporaryDir folder;
        ChildTill other(till.info(), folder.path(), QStringLiteral("recover"), 0);
        QCOMPARE(other.finish(), 0);
    }
    QCOMPARE(looked("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
    QCOMPARE(looked("SELECT COUNT(*) FROM Invoice"), QLatin1String(sent ? "1" : "0"));

    MessageBox::clearHistory();
    till.clearPrinted();
    w->processInvoice(); // F8
    QCOMPARE(MessageBox::history().size(), 1);
    const QString told = MessageBox::history().first().text;
    QVERIFY2(told.contains(QLatin1String("another till took it for stopped")), qPrintable(told));
    QVERIFY(till.printed(QStringLiteral("Invoice")).isEmpty());
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("0"));
    if (sent) {
        QVERIFY2(told.contains(QStringLiteral("Cash sale # %1 ").arg(sale)) &&
                     told.contains(QLatin1String("Change Invoice")),
                 qPrintable(told));
        QCOMPARE(w->VendListView->topLevelItemCount(), 0);
        QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {sale}), QStringLiteral("P"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {sale}),
                 QStringLiteral("2"));
        QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
        QVERIFY(till.printed(QStringLiteral("Kitchen")).isEmpty());
        return;
    }
    QVERIFY2(told.contains(QLatin1String("nothing was put back")), qPrintable(told));
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));

    MessageBox::clearHistory();
    w->processInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("COLA")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"), 57.0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice WHERE Status='P'"), QStringLiteral("0"));
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

// The other till printed the bill and was killed before it posted it. Two
// tills that find it stopped (this one and a third) post it once, as
// printed, with one line in the action log; none prints it again.
void TestStoppedTill::printedBillOfStoppedTill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    const int invoice = burgerOrderedWithLog(till);
    QVERIFY(invoice > 0);

    QTemporaryDir folder;
    ChildTill other(till.info(), folder.path(), QStringLiteral("bill-dies-now"), invoice);
    QCOMPARE(other.finish(), 0);
    QCOMPARE(childPrinted(folder.path(), "Invoice").count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("0"));
    QVERIFY(holderStopped("bill"));
    const QString dead = scalar("SELECT Till FROM tillclaims WHERE Kind='bill'");
    const auto record = PrintedBill::find(invoice, dead);
    QVERIFY(record && record->invoice == invoice);

    till.clearPrinted();
    QTemporaryDir third;
    ChildTill recovering(till.info(), third.path(), QStringLiteral("recover"), 0);
    ClaimRecovery::recover();
    QCOMPARE(recovering.finish(), 0);
    // At the table the bill is not there to print again.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.window->processInvoice();

    QVERIFY(!till.printed(QStringLiteral("Invoice")).contains(QLatin1String("BURGER")));
    QVERIFY(!childPrinted(third.path(), "Invoice").contains(QLatin1String("BURGER")));
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'", {invoice}),
             QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE MyNumber=?", {invoice}), 45.0);
    // The number on the paper: the one the dead till drew.
    QCOMPARE(scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {invoice}),
             scalar("SELECT SequenceNo FROM SysInfo"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Actions WHERE Action='TAKE OVER' AND Info LIKE 'INVOICE%'"),
             QStringLiteral("1"));
    // A till that read the record before another posted it posts nothing.
    QVERIFY(!InvoicePosting::postPrinted(*record, dead));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
}

void TestStoppedTill::slowTillsBillHandedOn_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("printedThere");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " handed back") << engine.name << false;
        QTest::newRow(name + " printed at the other till") << engine.name << true;
    }
}

// F8 here; while the bill's preview is open this till stands still past the
// limit, and the other till hands its bill back (and prints it). Print then
// prints and posts nothing here, says why, and the window shows the table
// as the database has it; the bill is printed and posted once.
void TestStoppedTill::slowTillsBillHandedOn()
{
    QFETCH(QString, engine);
    QFETCH(bool, printedThere);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    QVERIFY(invoice > 0);
    till.clearPrinted();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    MessageBox::clearHistory();

    QTemporaryDir folder;
    int otherExit = -1;
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    {
        WhilePreviewShows meanwhile([&] {
            if (!ageOwnBeat())
                return;
            ChildTill other(till.info(), folder.path(), printedThere ? "bill-now" : "recover", invoice);
            otherExit = other.finish();
        });
        till.window->processInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QCOMPARE(otherExit, 0);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("Invoice # %1 was taken over by another till while this till was not answering: "
                            "nothing was printed.")
                 .arg(invoice));
    QVERIFY2(!till.printed(QStringLiteral("Invoice")).contains(QLatin1String("BURGER")),
             qPrintable(till.printed(QStringLiteral("Invoice"))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    // The window shows what the table holds now.
    QCOMPARE(till.window->TotalLCD->text(), utility->formatNumber(printedThere ? 0.0 : 45.0, 2));

    if (printedThere) {
        QCOMPARE(childPrinted(folder.path(), "Invoice").count(QLatin1String("BURGER")), 1);
        QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
        return;
    }
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("0"));
    // Billed here again, it is printed and posted once.
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QString());
    MessageBox::clearHistory();
    QVERIFY(utility->printInvoice(invoice, false));
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

void TestStoppedTill::slowTillsDocketHandedOn_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("sentThere");
    QTest::addColumn<bool>("print");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " handed back, Print") << engine.name << false << true;
        QTest::newRow(name + " handed back, Close") << engine.name << false << false;
        QTest::newRow(name + " sent by the other till, Print") << engine.name << true << true;
        QTest::newRow(name + " sent by the other till, Close") << engine.name << true << false;
    }
}

// F7 here; while the kitchen docket's preview is open this till stands
// still past the limit, and the other till hands its lines back (and sends
// them on its own docket). This docket then prints nothing, and closing it
// gives back nothing: each line reaches the kitchen once.
void TestStoppedTill::slowTillsDocketHandedOn()
{
    QFETCH(QString, engine);
    QFETCH(bool, sentThere);
    QFETCH(bool, print);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), QStringLiteral("ON"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("C1"));
    MessageBox::clearHistory();

    QTemporaryDir folder;
    int invoice = 0;
    int otherExit = -1;
    {
        WhilePreviewShows meanwhile(
            [&] {
                invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
                if (!ageOwnBeat())
                    return;
                ChildTill other(till.info(), folder.path(), sentThere ? "docket-now" : "recover", invoice);
                otherExit = other.finish();
            },
            print);
        till.window->orderInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QCOMPARE(otherExit, 0);
    QVERIFY2(!till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")),
             qPrintable(till.printed(QStringLiteral("Kitchen"))));
    if (print) {
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().text,
                 QStringLiteral("Lines of the docket of invoice # %1 were taken over by another till while "
                                "this till was not answering: they were not printed here.")
                     .arg(invoice));
    } else {
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    }
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
    const QString there = childPrinted(folder.path(), "Kitchen");
    QCOMPARE(there.count(QLatin1String("BURGER")), sentThere ? 1 : 0);
    QCOMPARE(there.count(QLatin1String("CHIPS")), sentThere ? 1 : 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"),
             QLatin1String(sentThere ? "0" : "2"));

    // The next docket of the order has the lines not sent yet, once.
    const KitchenDocket::Docket next = KitchenDocket::build(invoice, 2);
    QCOMPARE(next.lines.size(), sentThere ? 0 : 2);
    QVERIFY(KitchenDocket::sent(invoice, next.lines));
}

// This till's upkeep takes over a billed order's docket lines from a
// stopped till and then stands still past the limit before it prints
// them; the other till takes them over from it and sends them. Woken,
// this till prints nothing of them and says so: each line reaches its
// printer once, and no claim is left.
void TestStoppedTill::slowTillsHandBackTakenOver()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    const int invoice = billedOrderOfStoppedTill(till);
    QVERIFY(invoice > 0);
    QTemporaryDir folder;
    int otherExit = -1;
    // Told once the hand-back is committed, before its docket is printed.
    TillPresence::setTakeOverLog([&](const QString& what, const QString&) {
        if (!what.startsWith(QLatin1String("Docket lines")) || otherExit != -1 || !ageOwnBeat())
            return;
        ChildTill other(till.info(), folder.path(), QStringLiteral("recover"), invoice);
        otherExit = other.finish();
    });
    till.clearPrinted();
    MessageBox::clearHistory();
    ClaimRecovery::recover();
    TillPresence::setTakeOverLog({});
    QCOMPARE(otherExit, 0);

    QVERIFY2(till.printed(QStringLiteral("Kitchen")).isEmpty(),
             qPrintable(till.printed(QStringLiteral("Kitchen"))));
    QVERIFY2(till.printed(QStringLiteral("Label")).isEmpty(),
             qPrintable(till.printed(QStringLiteral("Label"))));
    // Said for each of its dockets, the kitchen's and the bar's.
    QCOMPARE(MessageBox::history().size(), 2);
    for (const MessageBox::Record& box : MessageBox::history())
        QCOMPARE(box.text,
                 QStringLiteral("Lines of the docket of invoice # %1 were taken over by another till "
                                "while this till was not answering: they were not printed here.")
                     .arg(invoice));
    const QString kitchen = childPrinted(folder.path(), "Kitchen");
    const QString bar = childPrinted(folder.path(), "Label");
    QCOMPARE(docketNumbers(kitchen), QList<int>{invoice});
    QCOMPARE(docketNumbers(bar), QList<int>{invoice});
    QCOMPARE(kitchen.count(QLatin1String("BURGER")), 1);
    QCOMPARE(bar.count(QLatin1String("WINE")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

void TestStoppedTill::cashDocketsNameTheirOrders_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("olderInvoices");
    for (const TestEngine& engine : TestEnvironment::engines())
        QTest::newRow(qPrintable(engine.name)) << engine.name << false;
    // An older installer's SQLite table hands the highest deleted number out again.
    QTest::newRow("sqlite, older invoice table") << QStringLiteral("sqlite") << true;
}

// Two tills sell cash at the same moment, each sending its sale to the
// kitchen with F7 (which brings the sale back onto its screen under its
// number) and billing it with F8. Each docket names the order its lines
// are billed on.
void TestStoppedTill::cashDocketsNameTheirOrders()
{
    QFETCH(QString, engine);
    QFETCH(bool, olderInvoices);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    if (olderInvoices)
        QVERIFY(till.runElsewhere(
            {QStringLiteral("DROP TABLE Invoice"),
             InstallSchema::createStatement(QStringLiteral("Invoice"), InstallDialect::Kind::Sqlite)
                 .remove(QStringLiteral(" AUTOINCREMENT"))}));
    QVERIFY(TillPresence::current().ensure());
    MessageBox::clearHistory();
    till.chooseAccount(1, QStringLiteral("CASH"));
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice(); // F7: the burger's docket
    QVERIFY(till.window->keptInvoiceNumber > 0);

    QTemporaryDir folder;
    {
        ChildTill other(till.info(), folder.path(), QStringLiteral("cash-now"), 0);
        QCOMPARE(other.finish(), 0);
    }
    // The other till's sale is on its screen when it ends, kept under its
    // number by its copy (the next till's upkeep keeps it as an open order,
    // its chips being at the kitchen, and says so).
    const int theirs = scalar("SELECT MAX(Item) FROM tilledits").toInt();
    QVERIFY(theirs > 0);
    till.window->processInvoice(); // F8
    for (const MessageBox::Record& told : MessageBox::history())
        QVERIFY2(told.text.contains(QStringLiteral("cash sale # %1 ").arg(theirs)), qPrintable(told.text));

    const QList<int> here = docketNumbers(till.printed(QStringLiteral("Kitchen")));
    const QList<int> there = docketNumbers(childPrinted(folder.path(), "Kitchen"));
    QCOMPARE(here.size(), 1);
    QCOMPARE(there.size(), 1);
    QCOMPARE(scalar("SELECT InvoiceNumber FROM InvoiceItem WHERE Code='B1'").toInt(), here.first());
    QCOMPARE(there.first(), theirs);
    QVERIFY2(here.first() != theirs, "two orders under one number");
    QCOMPARE(scalar("SELECT MyNumber FROM Journal WHERE Description='I'").toInt(), here.first());
}

void TestStoppedTill::slowTillSavesNoPutBackEdit_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("bill");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " F7") << engine.name << false;
        QTest::newRow(name + " F8") << engine.name << true;
    }
}

// A till that took an order apart with Edit and then did not answer for a
// while (its beat stood still past the limit) comes back after another
// till put the order back: its F7 or F8 saves and prints nothing, says so,
// and the order, its total and its stock are as the other till put them
// back. The till then works on with fresh claims: Edit and F7 save once.
void TestStoppedTill::slowTillSavesNoPutBackEdit()
{
    QFETCH(QString, engine);
    QFETCH(bool, bill);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    till.window->orderInvoice();
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM InvoiceItem");
    const QString total = QStringLiteral("SELECT SUM(Price) FROM InvoiceItem");
    const QString cola = QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'");
    const double totalBefore = OrderTill::number(total);
    const double colaBefore = OrderTill::number(cola);
    QCOMPARE(totalBefore, 57.0);

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.window->editInvoice();
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 2);
    till.enter(QStringLiteral("C1"));
    const QString token = TillPresence::current().token();
    {
        QTemporaryDir folder;
        ChildTill other(till.info(), folder.path(), QStringLiteral("put-back-edits"), 0);
        QVERIFY(other.waitForMark(QStringLiteral("done")));
    }
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
    QCOMPARE(scalar(lines), QStringLiteral("2"));

    MessageBox::clearHistory();
    till.clearPrinted();
    if (bill)
        till.window->processInvoice();
    else
        till.window->orderInvoice();
    QVERIFY2(
        MessageBox::history().value(0).text.contains(QLatin1String("another till has put this order back")),
        qPrintable(MessageBox::history().value(0).text));
    QVERIFY2(till.printed(QStringLiteral("Invoice")).isEmpty(),
             qPrintable(till.printed(QStringLiteral("Invoice"))));
    QVERIFY2(till.printed(QStringLiteral("Kitchen")).isEmpty(),
             qPrintable(till.printed(QStringLiteral("Kitchen"))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT Status FROM Invoice"), QStringLiteral("P"));
    QCOMPARE(scalar(lines), QStringLiteral("2"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("1"));
    QCOMPARE(OrderTill::number(total), totalBefore);
    QCOMPARE(OrderTill::number(cola), colaBefore);
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QVERIFY(TillPresence::current().token() != token);

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.window->editInvoice();
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 2);
    till.enter(QStringLiteral("C1"));
    till.window->orderInvoice();
    QCOMPARE(scalar(lines), QStringLiteral("3"));
    QCOMPARE(OrderTill::number(total), totalBefore + 15.0);
    QCOMPARE(OrderTill::number(cola), colaBefore);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tilledits"), QStringLiteral("0"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const std::optional<int> child = runChildIfStarted()) {
        if (*child != kPreviewsOpen)
            return *child;
        return QApplication::exec(); // previews open: waits to be killed
    }
    TestStoppedTill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stoppedtill.moc"
