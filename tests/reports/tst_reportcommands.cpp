// The report commands of the main window: each opens its report in the
// one viewer with its log row, the rights they need, the reports that find
// nothing, emptying the action log while another till writes to it, a long
// read cancelled, the month end of February 2024 through the document
// printer, and the period documents' templates on a page and on slips.

#include "GoldenFile.h"
#include "ReportShop.h"
#include "TillFixture.h"

#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/DateDialog.h"
#include "documents/DocPrint.h"
#include "reports/PeriodDocuments.h"
#include "reports/PeriodReports.h"
#include "reports/ReportCommands.h"
#include "reports/ReportPass.h"
#include "reports/Reporter.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

// Drives the till window's report commands by calling Sales slots directly on a fixture database
// after a login. Each modal viewer or document preview those slots open is closed by a
// timer-driven helper that also records what it saw, so the blocking calls return. Dates come from
// injected askers, except in realDatePicker, which answers the real dialog. Results are read from
// the recorded titles and row counts, from the MessageBox history and from SQL on the Actions
// table. Engine and printer-mode rows from the data functions repeat the log, month-end and
// template checks, and the last test matches document attributes against the placeholders of the
// shared template files.
class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void commandsOpenTheViewer();
    void rightsAreChecked();
    void nothingFound();
    void clearingTheLog_data();
    void clearingTheLog();
    void longReadCancels();
    void realDatePicker();
    // Takes its rows from TillFixture::addEngineRows, which supplies the engineName column that
    // monthEndOfFebruary fetches.
    void monthEndOfFebruary_data() { TillFixture::addEngineRows(); }
    void monthEndOfFebruary();
    void periodTemplates_data();
    void periodTemplates();
    void templatesShowEveryAttribute();
};

namespace {

// Closes every report viewer that comes up, noting its title and rows;
// runs `whileOpen` first when given.
class ViewerAnswerer : public QObject
{
public:
    // The 10 ms timer starts in the constructor and runs until the answerer is destroyed, so an
    // answerer must exist before the command is called, and it serves every viewer opened while it
    // lives. Report slots show the viewer modally and do not return until it closes; the ticks
    // fire inside that modal loop, which is what lets the blocking call come back. Titles and row
    // counts accumulate in call order, one entry per viewer.
    explicit ViewerAnswerer(std::function<void()> whileOpen = {}) : m_whileOpen(std::move(whileOpen))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Only the active modal widget is examined; a tick with nothing modal up, or with a
            // modal that is not a Reporter, does nothing.
            auto* viewer = qobject_cast<Reporter*>(QApplication::activeModalWidget());
            if (!viewer)
                return;
            titles << viewer->textLabel1->text();
            rows << viewer->list->topLevelItemCount();
            // whileOpen runs after the title and row count are read but before the close, so
            // whatever it changes happens while the viewer is still showing, as clearingTheLog
            // needs for the rows another till writes.
            if (m_whileOpen)
                m_whileOpen();
            viewer->pushButton3->click();
        });
        m_timer.start(10);
    }
    QStringList titles;
    QList<int> rows;

private:
    std::function<void()> m_whileOpen;
    QTimer m_timer;
};

// Closes every document preview, keeping its document's type and text.
class PreviewCloser : public QObject
{
public:
    // Works like ViewerAnswerer but for DocPrint previews: each modal preview found on a 10 ms
    // tick has its docTitle and previewText recorded before pushButton4 is clicked, so a run that
    // shows several documents yields one entry per document, in order.
    PreviewCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
                titles << preview->docTitle;
                texts << preview->previewText();
                preview->pushButton4->click();
            }
        });
        m_timer.start(10);
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
};

// Reads a single value as text; when SqlStatement::scalar gives no value the result is "<failed>",
// which no expected text matches, so a broken query fails the comparison instead of passing as an
// empty string.
QString scalar(const QString& sql, const QVariantList& values = {})
{
    const auto value = SqlStatement::scalar(sql, values);
    return value ? value->toString() : QStringLiteral("<failed>");
}

// The dates a test answers, in order; a question past them is a failure.
ReportDates::Asker answering(const QList<QDate>& dates, QStringList* captions)
{
    // The queue sits behind a shared_ptr so every copy of the returned lambda takes from one list.
    // Every question appends its caption, even past the end of the list, so comparing captions
    // exposes an extra question; such a question gets an invalid QDate. The bool and the suggested
    // date are ignored.
    auto remaining = std::make_shared<QList<QDate>>(dates);
    return [remaining, captions](const QString& caption, bool, const QDate&) {
        *captions << caption;
        return remaining->isEmpty() ? QDate() : remaining->takeFirst();
    };
}

void useStagedTemplates()
{
    // The install directory is written before resetDocPrint is called, so the document printer is
    // reset with the staged folder already in the settings.
    settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    utility->resetDocPrint();
}

} // namespace

// Every report entry shows its report, writes its log row where it keeps
// one, and asks its dates with its own captions.
void TestReportCommands::commandsOpenTheViewer()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    Sales* w = till.window;
    till.logInWith({QStringLiteral("wyb")});
    // ReportShop::fill loads the shop data in which every report below is expected to find at
    // least one row.
    QVERIFY(ReportShop::fill());
    // The price tier names are loaded for the price-list column check at the end.
    w->loadPriceTierNames();
    // ViewActions is granted to every user so actionReport passes its rights check and opens the
    // viewer.
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE Personel SET ViewActions='Y'")));
    QStringList captions;
    // One date per question, in the order the commands below ask them: three Report Until answers
    // with the last trend month, two Report For with the report month, the voids' range from 1 to
    // 29 February 2024, one more Report For, and the sales day.
    w->reportCommands()->setDateAsker(
        answering({ReportShop::lastTrendMonth(), ReportShop::lastTrendMonth(), ReportShop::lastTrendMonth(),
                   ReportShop::reportMonth(), ReportShop::reportMonth(), QDate(2024, 2, 1),
                   QDate(2024, 2, 29), ReportShop::reportMonth(), ReportShop::salesDay()},
                  &captions));
    // Each entry pairs a slot with the exact viewer title, leading spaces included, and the Action
    // text its log row must carry.
    const struct
    {
        void (Sales::*slot)();
        const char* title;
        const char* logged; // nullptr: no log row
    } commands[] = {
        {&Sales::newClientsReport, "New Clients Report", "NEW CLIENTS"},
        {&Sales::SpPerformanceReport, "Sales Personel Performance Report", "SALES PERSONEL PERFORMANCE"},
        {&Sales::merchandiseReport, "Inventory Report", "INVENTORY PERFORMANCE"},
        {&Sales::clientPurchasesReport, "Clients Purchases Report", "CLIENT PURCHASES"},
        {&Sales::clientExpenditureReport, "Clients Expenditure Report", "CLIENT EXPENDITURE"},
        {&Sales::voidsReport, "Voids Report", "VOIDS"},
        {&Sales::clientDebtReport, "Clients Debt Report", "CLIENT DEBT"},
        {&Sales::commissionReport, "Sales Commission Report", "COMMISSION"},
        {&Sales::stockLevelReport, " Stock Levels Report", "STOCK LEVELS"},
        {&Sales::dailySalesReport, "Stock Sales Report 2024-02-29", "DAILY STOCK SALES"},
        {&Sales::priceList, "Price List", nullptr},
        {&Sales::allClientsReport, "All Clients", nullptr},
        {&Sales::outstandingInvoices, "Outstanding Invoice Report", "OUTSTANDING INVOICES"},
        {&Sales::returnablesReport, "Outstanding Returns Report", "OUTSTANDING RETURNABLES"},
        {&Sales::pendingOrders, "Pending Order Report", "PENDING ORDERS"},
        {&Sales::actionReport, " Actions Report", nullptr},
    };
    for (const auto& command : commands) {
        // Counted before each command so a report without a log row can be shown to add none.
        const int logRows = scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
        // A fresh answerer per pass, so the one-element title list proves that the command opened
        // exactly one viewer and that it was this command's.
        ViewerAnswerer answerer;
        (w->*command.slot)();
        QCOMPARE(answerer.titles, QStringList{QLatin1String(command.title)});
        QVERIFY2(answerer.rows.value(0) > 0, command.title);
        if (command.logged) {
            // The newest row by id is the one the command just wrote; its Info marks it as a
            // report view.
            QCOMPARE(scalar(QStringLiteral("SELECT Action FROM Actions ORDER BY id DESC")),
                     QLatin1String(command.logged));
            QCOMPARE(scalar(QStringLiteral("SELECT Info FROM Actions ORDER BY id DESC")),
                     QStringLiteral("REPORT"));
        } else if (command.slot != &Sales::actionReport) {
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), logRows);
        }
    }
    // Collected across the whole loop, the list must equal the nine answers' captions exactly, so
    // a command asking one question too many or too few fails here.
    QCOMPARE(captions, (QStringList{QStringLiteral("Report Until"), QStringLiteral("Report Until"),
                                    QStringLiteral("Report Until"), QStringLiteral("Report For"),
                                    QStringLiteral("Report For"), QStringLiteral("Voids from .."),
                                    QStringLiteral("Voids until .."), QStringLiteral("Report For"),
                                    QStringLiteral("Stock Sales for ..")}));
    // The price list's columns are the till's price tiers.
    ViewerAnswerer answerer;
    w->priceList();
    // Four columns, the fourth headed WHOLESALE, follow from the tier names loaded at the start.
    QCOMPARE(w->reporter->columnCount, 4);
    QCOMPARE(w->reporter->list->headerItem()->text(3), QStringLiteral("WHOLESALE"));
    // The viewer shown last is kept; the reports that keep the order of
    // their rows do not sort.
    QVERIFY(!w->reporter->list->isSortingEnabled());
}

// The reports of the reports group need the Reports right, the action log
// its own, the month end its own: checked when the command runs.
void TestReportCommands::rightsAreChecked()
{
    TillWindowFixture<Sales> till;
    // The callback adds user Ann with PIN 1234 during set-up, so she exists before the login
    // below.
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite"), [] {
        QVERIFY(TillFixture::addUser(QStringLiteral("Ann"), QStringLiteral("1234")));
    }));
    till.logInAsWaiter(QStringLiteral("1234"));
    // The three rights are withdrawn only after Ann has logged in, so a refusal shows the check is
    // made per command and not at login.
    QVERIFY(SqlStatement::run(
        QStringLiteral("UPDATE Personel SET Reports='N', ViewActions='N', MonthEnd='N' WHERE Name='Ann'")));
    QStringList captions;
    // Both askers hold no dates and record every caption, so an empty caption list later proves
    // none of the refused commands reached its date question.
    till.window->reportCommands()->setDateAsker(answering({}, &captions));
    till.window->periodReports()->setDateAsker(answering({}, &captions));
    ViewerAnswerer answerer;
    // The preview closer stands ready for the month end documents; none appearing shows monthEnd
    // stopped too.
    PreviewCloser previews;
    MessageBox::clearHistory();
    till.window->newClientsReport();
    till.window->clientDebtReport();
    till.window->actionReport();
    till.window->monthEnd();
    QVERIFY(answerer.titles.isEmpty());
    QVERIFY(previews.titles.isEmpty());
    QVERIFY(captions.isEmpty());
    // One message per refused command: four commands, four boxes.
    QCOMPARE(MessageBox::history().size(), 4);

    // A report outside the group needs no right.
    till.window->stockLevelReport();
    // The answerer created above is still ticking and catches this viewer.
    QCOMPARE(answerer.titles, QStringList{QStringLiteral(" Stock Levels Report")});
}

void TestReportCommands::nothingFound()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    till.logInWith({QStringLiteral("wyb")});
    // Granted so actionReport gets past its rights check and reaches the empty-log case.
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE Personel SET ViewActions='Y'")));
    ViewerAnswerer answerer;
    MessageBox::clearHistory();
    // These two run with action logging still on, find nothing on the fresh set-up, and show a
    // message instead of a viewer.
    till.window->outstandingInvoices();
    till.window->pendingOrders();
    // The setting is changed and SysInfo reloaded before the delete, so that actionReport finds
    // the Actions table empty.
    settings->writeEntry(SettingsKeys::LogActions, false);
    utility->loadSysInfo(true);
    QVERIFY(SqlStatement::run(QStringLiteral("DELETE FROM Actions")));
    till.window->actionReport();
    QVERIFY(answerer.titles.isEmpty());
    // The three boxes come in command order; the first carries the Brovanel caption, the last the
    // report's own.
    const QList<MessageBox::Record> boxes = MessageBox::history();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(0).caption, QStringLiteral("Brovanel"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("There are no Outstanding Invoices"));
    QCOMPARE(boxes.at(1).text, QStringLiteral("There are no Pending Orders"));
    QCOMPARE(boxes.at(2).caption, QStringLiteral("Actions Report"));
    QCOMPARE(boxes.at(2).text, QStringLiteral("The Actions log is empty."));

    // A report without rows opens empty.
    till.window->allClientsReport(); // the installer's CASH and two tables
    till.window->returnablesReport();
    QCOMPARE(answerer.titles,
             (QStringList{QStringLiteral("All Clients"), QStringLiteral("Outstanding Returns Report")}));
    // Three client rows against none for the returnables.
    QCOMPARE(answerer.rows, (QList<int>{3, 0}));
}

void TestReportCommands::clearingTheLog_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<int>("answer"); // 0 Yes, 1 No; -1: the right went meanwhile
    // Three rows per engine: Yes to the clear question, No, and a run where ViewActions is
    // withdrawn elsewhere while the viewer is open.
    for (const TestEngine& engine : TestEnvironment::engines()) {
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" yes"))) << engine.name << 0;
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" no"))) << engine.name << 1;
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" right withdrawn"))) << engine.name << -1;
    }
}

// After the log was shown, its reader may empty it: the rows another till
// wrote while it was open go too, and one row says who emptied it.
void TestReportCommands::clearingTheLog()
{
    QFETCH(QString, engineName);
    QFETCH(int, answer);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE Personel SET ViewActions='Y'")));
    QVERIFY(ReportShop::fill());
    QString statusDuringClear;
    // While the viewer is open another connection writes a LOGIN row as a second till would; in
    // the withdrawn case it also takes ViewActions from every user, after the log was already
    // shown.
    ViewerAnswerer answerer([&] {
        QVERIFY(till.runElsewhere({QStringLiteral(
            "INSERT INTO Actions (MyDate,Action,Who,Info,Status) VALUES ('2024-03-01 10:00:00','LOGIN',"
            "'BEN : TILL2','','1')")}));
        if (answer < 0)
            QVERIFY(till.runElsewhere({QStringLiteral("UPDATE Personel SET ViewActions='N'")}));
    });
    // Counted before the report opens, so the row written elsewhere makes the total before + 1.
    const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    MessageBox::clearHistory();
    // No answer is queued in the withdrawn case, where the question must not be asked at all.
    if (answer >= 0)
        MessageBox::setNextAnswer(answer);
    till.window->actionReport();
    QCOMPARE(answerer.titles.size(), 1);
    // No and a withdrawn right both leave every row, including the one from the other till; the
    // withdrawn right also skips the question, hence zero boxes against one.
    if (answer != 0) {
        QCOMPARE(MessageBox::history().size(), answer < 0 ? 0 : 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), before + 1);
        return;
    }
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Do you wish to clear the Action log ?"));
    // Yes leaves a single row whose Info counts the other till's row too: with 20 rows before, the
    // insert makes 21 and Info reads 21 ENTRIES REMOVED.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")), QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("SELECT Action FROM Actions")), QStringLiteral("ACTION LOG CLEARED"));
    // Who names ADMIN and this host in capitals.
    QCOMPARE(scalar(QStringLiteral("SELECT Who FROM Actions")),
             QStringLiteral("ADMIN : ") + utility->hostName.toUpper());
    QCOMPARE(scalar(QStringLiteral("SELECT Info FROM Actions")),
             QStringLiteral("%1 ENTRIES REMOVED").arg(before + 1));
    // No status message remains once the clear is done.
    QVERIFY(till.window->statusBar()->currentMessage().isEmpty());
    Q_UNUSED(statusDuringClear);
}

// A long read shows its progress and stops at Cancel: no viewer follows.
void TestReportCommands::longReadCancels()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE Personel SET ViewActions='Y'")));
    {
        // The thousand rows go in one transaction so the set-up commits once.
        QSqlDatabase::database().transaction();
        for (int row = 0; row < 1000; ++row)
            QVERIFY(
                SqlStatement::run(QStringLiteral("INSERT INTO Actions (MyDate,Action,Who,Info,Status) "
                                                 "VALUES ('2024-02-29 10:00:00','ADD ITEM','ANN','',0)")));
        QSqlDatabase::database().commit();
    }
    // The delay is zeroed for this read and put back to 700 after it, since a static setting would
    // otherwise carry into later tests.
    ReportPass::setDelay(0);
    int progressShown = 0;
    QTimer canceller;
    // A zero-interval timer ticks whenever the event loop turns during the read. It searches all
    // top-level windows because the progress dialog need not be the active modal widget, and it
    // cancels and counts each visible one not yet cancelled.
    connect(&canceller, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && progress->isVisible() && !progress->wasCanceled()) {
                ++progressShown;
                progress->cancel();
            }
        }
    });
    canceller.start(0);
    ViewerAnswerer answerer;
    till.window->actionReport();
    canceller.stop();
    ReportPass::setDelay(700);
    // At least one progress dialog was seen, no viewer followed the cancel, and the busy cursor
    // was taken down.
    QVERIFY(progressShown > 0);
    QVERIFY(answerer.titles.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The date picker itself: a month and the day field, twice for the voids.
void TestReportCommands::realDatePicker()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(ReportShop::fill());
    // No date asker is set here, so the commands open the real DateDialog; each pick is recorded
    // as its title, " day" when the day field shows, and the date it opened on.
    QStringList pickers;
    QList<QDate> answers{QDate(2024, 2, 1), QDate(2024, 2, 29)};
    QTimer picker;
    connect(&picker, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<DateDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        pickers << dialog->windowTitle() +
                       (dialog->dateEdit1->isVisible() ? QStringLiteral(" day") : QString()) +
                       QLatin1Char(' ') + dialog->date().toString(Qt::ISODate);
        // answers.value gives the first pick 1 February and the second 29 February; a third
        // question would get an invalid date from value.
        dialog->dateEdit1->setDate(answers.value(pickers.size() - 1));
        // pushButton15 accepts the dialog with the date just set.
        dialog->pushButton15->click();
    });
    picker.start(10);
    ViewerAnswerer answerer;
    till.window->voidsReport();
    QCOMPARE(pickers.size(), 2);
    // The first dialog opens on a date the test does not fix, so only its prefix is checked.
    QVERIFY(pickers.at(0).startsWith(QLatin1String("Voids from .. day ")));
    // The second question opens on the first answer.
    QCOMPARE(pickers.at(1), QStringLiteral("Voids until .. day 2024-02-01"));
    // The voids from 1 to 29 February fill three rows.
    QCOMPARE(answerer.rows, QList<int>{3});
}

// The month end of February 2024 runs to the 29th; its three documents
// show one after the other on the Mail printer, and the run is logged.
void TestReportCommands::monthEndOfFebruary()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    till.logInWith({QStringLiteral("wyb")});
    QVERIFY(ReportShop::fill());
    // SysInfo is reloaded after ReportShop::fill so the values fill wrote are in effect before the
    // month end.
    QVERIFY(utility->loadSysInfo(true));
    useStagedTemplates();
    QStringList captions;
    PeriodReports* periods = till.window->periodReports();
    // One answer, 17 February 2024: the month end still covers the whole month, 1 to 29 February,
    // as the leap year has it.
    periods->setDateAsker(answering({QDate(2024, 2, 17)}, &captions));
    QString statusShown;
    // The single shot runs once the event loop turns inside monthEnd, at the first preview, so it
    // reads the status message while the month end is still running.
    QTimer::singleShot(0, till.window, [&] { statusShown = till.window->statusBar()->currentMessage(); });
    PreviewCloser previews;
    till.window->monthEnd();
    QCOMPARE(captions, QStringList{QStringLiteral("Month End")});
    QCOMPARE(statusShown, QStringLiteral("Performing Month End ..."));
    // Three previews in order, each titled with its document name and the site.
    QCOMPARE(previews.titles, (QStringList{QStringLiteral("monthend1 - The Harbour Grill"),
                                           QStringLiteral("monthend2 - The Harbour Grill"),
                                           QStringLiteral("monthend3 - The Harbour Grill")}));
    for (const QString& text : previews.texts) {
        QVERIFY2(text.contains(QLatin1String("2024-02-01 00:00:00 - 2024-02-29 23:59:59")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("Instalation Error")));
    }
    // One total per document, taken from ReportShop's data.
    QVERIFY(previews.texts.at(0).contains(QLatin1String("206.60")));
    QVERIFY(previews.texts.at(1).contains(QLatin1String("81.97")));
    QVERIFY(previews.texts.at(2).contains(QLatin1String("168.37")));
    // The run's log row names the first day of the month it covered.
    QCOMPARE(scalar(QStringLiteral("SELECT Action FROM Actions ORDER BY id DESC")),
             QStringLiteral("MONTH END"));
    QCOMPARE(scalar(QStringLiteral("SELECT Info FROM Actions ORDER BY id DESC")),
             QStringLiteral("FOR THE MONTH 2024-02-01"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The analysis of any days.
    periods->setDateAsker(answering({QDate(2024, 2, 10), QDate(2024, 2, 12)}, &captions));
    previews.texts.clear();
    till.window->analysisReport();
    QCOMPARE(captions.mid(1), (QStringList{QStringLiteral("Start Date for Analysis"),
                                           QStringLiteral("End Date for Analysis")}));
    QCOMPARE(previews.texts.size(), 3);
    // The first document's range runs from the start of the first day to the end of the last.
    QVERIFY(previews.texts.at(0).contains(QLatin1String("2024-02-10 00:00:00 - 2024-02-12 23:59:59")));
    // Compared trimmed, so padding in the stored value does not matter.
    QCOMPARE(scalar(QStringLiteral("SELECT Action FROM Actions ORDER BY id DESC")).trimmed(),
             QStringLiteral("ANALYSIS"));
    QCOMPARE(scalar(QStringLiteral("SELECT Info FROM Actions ORDER BY id DESC")),
             QStringLiteral("FOR 2024-02-10 THROUGH 2024-02-12"));
}

void TestReportCommands::periodTemplates_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("suffix");
    // mode goes to the Mail printer's setting, and suffix decides how the output is read and which
    // golden file it is matched with: page and logo both give HTML, the slips their own bytes.
    QTest::newRow("page") << "page"
                          << "html";
    QTest::newRow("logo") << "logo"
                          << "html";
    QTest::newRow("80 columns") << "slip"
                                << "slip";
    QTest::newRow("40 columns") << "slip40"
                                << "slip40";
}

// The three documents of the books' February as the Mail printer prints
// them, against the expected files; the sites without a levy or without
// taxes print from their own folders.
void TestReportCommands::periodTemplates()
{
    QFETCH(QString, mode);
    QFETCH(QString, suffix);
    // A TillFixture without a window: the documents are built directly and loaded into the
    // utility's document printer.
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QVERIFY(ReportShop::fill());
    useStagedTemplates();
    settings->writeEntry(SettingsKeys::MailPrinterGroup + SettingsKeys::PrinterMode, mode);
    // Three tax set-ups: two taxes, only Tax1, and none; each reloads SysInfo before the documents
    // are built so the rates reach them.
    for (const char* taxes : {"TAX2", "TAX1", "none"}) {
        const QString rates = qstrcmp(taxes, "TAX2") == 0   ? QStringLiteral("Tax1='0.1400', Tax2='0.0200'")
                              : qstrcmp(taxes, "TAX1") == 0 ? QStringLiteral("Tax1='0.1400', Tax2='0.0000'")
                                                            : QStringLiteral("Tax1='0.0000', Tax2='0.0000'");
        QVERIFY(SqlStatement::run(QStringLiteral("UPDATE SysInfo SET ") + rates));
        QVERIFY(utility->loadSysInfo(true));
        PeriodDocuments february(QDate(2024, 2, 1), QDate(2024, 2, 29), ReportShop::printTime());
        const BuiltReport documents[] = {february.monthend1(), february.monthend2(), february.monthend3()};
        for (int number = 0; number < 3; ++number) {
            MessageBox::clearHistory();
            // Loading a document reports its problems through MessageBox, so an empty history
            // shows it loaded; the first message becomes the failure text.
            utility->docPrint->loadDocument(documents[number].document);
            QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
            // HTML modes take the preview text; slip modes take the raw slip bytes made readable
            // by GoldenFile::visible.
            const QByteArray printed = suffix == QLatin1String("html")
                                           ? utility->docPrint->previewText().toUtf8()
                                           : GoldenFile::visible(utility->docPrint->slipBytes);
            // In logo mode the HTML shows the PrintLogo picture in place of the site name.
            QVERIFY(printed.contains(mode == QLatin1String("logo") && suffix == QLatin1String("html")
                                         ? "<img src=PrintLogo>"
                                         : "The Harbour Grill"));
            // Only the two-tax set-up is compared with golden files, and never in logo mode, so
            // the files are monthend1 to monthend3 for html, slip and slip40; for instance
            // document 2 in slip40 meets monthend2.slip40.
            if (qstrcmp(taxes, "TAX2") != 0 || mode == QLatin1String("logo"))
                continue;
            GoldenFile::compare(printed, ReportShop::goldenFolder(),
                                QStringLiteral("monthend%1.%2").arg(number + 1).arg(suffix));
            // After the first differing file the test stops instead of going on to the others.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

namespace {

QSet<QString> setOf(const char* names)
{
    // Splits on single spaces and drops empty parts, so "type printer auto" gives three names and
    // an empty text an empty set.
    const QStringList list = QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

// Every attribute of the three documents shows in every template of every
// tax folder and form, but those that steer the printer, the taxes a
// folder's site does not have, and the picture a slip prints by its code.
void TestReportCommands::templatesShowEveryAttribute()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    settings->writeEntry(SettingsKeys::MailPrinterGroup + SettingsKeys::PrinterMode, QStringLiteral("logo"));
    // The period is built without a print time; only the attributes' names are compared, not their
    // values.
    PeriodDocuments period(QDate(2024, 2, 1), QDate(2024, 2, 29));
    const QString documents[] = {period.monthend1().document, period.monthend2().document,
                                 period.monthend3().document};
    // Attributes that steer the printer are never expected in a template.
    const QSet<QString> steering = setOf("type printer auto");
    // Each template folder with the tax attributes its site does not have: the top folder has no
    // taxes, TAX1/ lacks the second, TAX2/ lacks none.
    const QMap<QString, QSet<QString>> folderLeavesOut = {
        {QString(), setOf("tax1name tax2name invtax1total invtax2total tax1total tax2total")},
        {QStringLiteral("TAX1/"), setOf("tax2name invtax2total tax2total")},
        {QStringLiteral("TAX2/"), {}},
    };
    // Templates are read from the source tree's English share folder, not from a staged install.
    const QString share =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QStringLiteral("/share/Brovanel/English/");
    QStringList gaps;
    for (int number = 0; number < 3; ++number) {
        // The document's attribute names grouped by element: head, item and tail.
        const auto written = GoldenFile::attributesByElement(documents[number]);
        for (const QString& folder : folderLeavesOut.keys()) {
            for (const char* format : {"html", "slip", "slip40"}) {
                for (const char* element : {"head", "item", "tail"}) {
                    const QString name = QLatin1String(element);
                    // For instance folder TAX1/, document 2, element item and format slip40 give
                    // TAX1/Monthend2Item.slip40.
                    const QString file = folder + QStringLiteral("Monthend%1").arg(number + 1) +
                                         name.at(0).toUpper() + name.mid(1) + QLatin1Char('.') +
                                         QLatin1String(format);
                    // Whatever the document writes but the template has no placeholder for, less
                    // the allowed exceptions below, is a gap.
                    QSet<QString> missing = written.value(name) - GoldenFile::placeholdersIn(share + file);
                    missing -= steering;
                    missing -= folderLeavesOut.value(folder);
                    if (qstrcmp(format, "html") != 0)
                        missing -= setOf("logo"); // the slip's <LOGO> code
                    QStringList names = missing.values();
                    names.sort();
                    // Gaps are gathered with their names sorted, so one run lists every template's
                    // missing attributes at once.
                    if (!names.isEmpty())
                        gaps << file + QStringLiteral(" does not show ") + names.join(QLatin1Char(' '));
                }
            }
        }
    }
    QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    // LC_ALL is set to C.UTF-8 before QApplication is built so locale-dependent text comes out the
    // same on every machine.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    TestReportCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportcommands.moc"
