/*
 * Drives the real sales window in this process for the benchmarks. open() writes connection and
 * printer settings, opens the default connection, loads the site settings, shows the window,
 * starts a TillAnswerer and loads the order lines from Inventory. The actions call the window's
 * slots directly while the answerer clears each modal dialog on the event loop. Box texts are
 * gathered through collectBoxes(), which drops those matching an expected fragment. close() takes
 * things down in a fixed order: answerer, session, window, utility, settings, then the connection.
 * startUp() goes through the real start-up and times how long the first password pad takes to
 * appear.
 */
#include "BenchTill.h"

#include "TillFixture.h"
#include "YearGenerator.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/widgets/DateDialog.h"
#include "core/widgets/NumEntry.h"
#include "documents/DocPrint.h"
#include "documents/VkRichText.h"
#include "reports/Reporter.h"
#include "sales/Sales.h"
#include "till/Startup.h"
#include "till/TillWindow.h"
#include "till/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {

// Items from ten departments: starters to drinks, the grill (both dockets)
// and a shop line (no docket).
const int kOrderItems[] = {0, 80, 110, 150, 200, 260, 560, 600, 640, 790};

// A failed query or an empty result gives an invalid QVariant, which reads as 0 through toInt()
// and as an empty string through toString().
QVariant scalar(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query;
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return {};
    return query.value(0);
}

// The till's own boxes are answered without being shown (an SQL failure
// among them); they are kept in the box history.
QStringList boxesShown()
{
    // Each entry is "caption: text", the form in which collectBoxes() compares boxes against the
    // expected fragments.
    QStringList texts;
    const QList<MessageBox::Record> boxes = MessageBox::history();
    for (const MessageBox::Record& box : boxes)
        texts << box.caption + QStringLiteral(": ") + box.text;
    return texts;
}

} // namespace

TillAnswerer::TillAnswerer(const QString& code) : m_code(code)
{
    // A zero interval fires on each pass of the event loop, including the nested loops of modal
    // dialogs. This is how they get answered while they are open.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TillAnswerer::poll);
    m_timer.start();
}

void TillAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* pad = qobject_cast<NumEntry*>(modal)) {
        // Only password pads get the code; any other number pad is left open.
        if (pad->lineEdit1->echoMode() != QLineEdit::Password)
            return;
        pad->lineEdit1->setText(m_code);
        pad->pushButton11->click();
    } else if (modal->inherits("TableEntry")) {
        pickTable(qobject_cast<QDialog*>(modal));
    } else if (auto* picker = qobject_cast<DateDialog*>(modal)) {
        // Dates are used up one per date picker in the order given; once the list is empty, each
        // picker gets today.
        picker->dateEdit1->setDate(dates.isEmpty() ? QDate::currentDate() : dates.takeFirst());
        picker->accept();
    } else if (auto* viewer = qobject_cast<Reporter*>(modal)) {
        viewer->pushButton1->click();
    } else if (auto* preview = qobject_cast<DocPrint*>(modal)) {
        preview->pushButton1->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The box's text is kept before it is answered, so a box that was answered without comment
        // still shows up in the messages.
        messages << box->text();
        answerWithDefault(box);
    }
}

// The next customer sits at the first free table: New Table, then the first
// table of the free ones. (A cancelled picker would only come back.)
void TillAnswerer::pickTable(QDialog* picker)
{
    // The first poll that meets a table picker clicks its first button and remembers the picker.
    // The next poll with the same picker chooses the first listed table, or uses pushButton2 when
    // the list is missing or empty.
    if (picker != m_picker) {
        m_picker = picker;
        picker->findChild<QPushButton*>(QStringLiteral("pushButton1"))->click();
        return;
    }
    auto* tables = picker->findChild<QListWidget*>(QStringLiteral("iconView1"));
    if (!tables || tables->count() == 0) {
        picker->findChild<QPushButton*>(QStringLiteral("pushButton2"))->click();
        return;
    }
    tables->setCurrentRow(0);
    QTest::keyClick(tables, Qt::Key_Return);
}

BenchTill::BenchTill(const TestDatabaseInfo& database, int waiter) : m_database(database), m_waiter(waiter)
{
    // Boxes from an earlier till in this process are dropped, so they are not counted against this
    // one.
    MessageBox::clearHistory();
}

BenchTill::~BenchTill()
{
    close();
}

// Log-in goes through logout(), whose password pad the answerer fills with this waiter's code.
// Success is checked by the current user's name.
bool BenchTill::open()
{
    if (!openToLogin())
        return false;
    login();
    if (!loggedIn()) {
        m_error = QStringLiteral("the waiter could not log in");
        return false;
    }
    return true;
}

bool BenchTill::loggedIn() const
{
    return utility && utility->currentUser == waiterName();
}

bool BenchTill::openToLogin()
{
    // Every printer role is set to slip mode and writes to a .prn file in m_printed, so printing
    // needs no device.
    TestDatabase::writeConnectionSettings(m_database);
    settings = new Settings;
    settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    settings->writeEntry(SettingsKeys::LogActions, true);
    settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
    for (const char* role : {"Invoice", "Receipt", "Kitchen", "Label", "Mail"}) {
        const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
        settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
        settings->writeEntry(group + QStringLiteral("PrinterName"),
                             m_printed.filePath(QLatin1String(role) + QStringLiteral(".prn")));
    }

    // An existing default connection is reused, and opened only if it is closed. A port of 0 or
    // less becomes -1, Qt's "driver default".
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(m_database.engine.qtDriver);
        db.setHostName(m_database.engine.host);
        db.setPort(m_database.engine.port > 0 ? m_database.engine.port : -1);
        db.setDatabaseName(m_database.databaseName);
        db.setUserName(m_database.user);
        db.setPassword(m_database.password);
    }
    if (!db.isOpen() && !db.open()) {
        m_error = db.lastError().text();
        return false;
    }

    utility = new Utility;
    if (!utility->loadSysInfo(false)) {
        m_error = QStringLiteral("the site settings did not load");
        return false;
    }
    // The session-lost handler is set to do nothing; close() clears it again.
    TillWindow::setSessionLostHandler([] {});
    m_window = new Sales(nullptr, "sales");
    m_window->qtyCheck = false;
    m_window->show();
    m_answerer = new TillAnswerer(YearGenerator::waiterCode(m_waiter));

    m_lines.clear();
    // Each of the ten items must be in Inventory; one that is missing fails open(), and the error
    // names its code.
    for (int item : kOrderItems) {
        QSqlQuery query;
        query.prepare(
            QStringLiteral("SELECT Code,Description,Department,Price,Cost FROM Inventory WHERE Code=?"));
        query.addBindValue(YearGenerator::itemCode(item));
        if (!query.exec() || !query.next()) {
            m_error = QStringLiteral("item %1 is missing").arg(YearGenerator::itemCode(item));
            return false;
        }
        m_lines << BareStatements::Line{query.value(0).toString(), query.value(1).toString(),
                                        query.value(2).toString(), query.value(3).toString(),
                                        query.value(4).toString()};
    }
    return true;
}

void BenchTill::close()
{
    // The answerer's messages and the box history are saved before both are cleared, so messages()
    // still reports them after close.
    if (m_answerer)
        m_messages += m_answerer->messages;
    m_messages += boxesShown();
    MessageBox::clearHistory();
    delete m_answerer;
    m_answerer = nullptr;
    // The session ends as at a log-out, so the next start finds none.
    if (utility && m_window)
        utility->endSession();
    delete m_window;
    m_window = nullptr;
    TillWindow::setSessionLostHandler({});
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList BenchTill::messages() const
{
    // Messages already collected come first, then whatever the answerer and the box history hold
    // right now, without clearing them.
    return m_messages + (m_answerer ? m_answerer->messages : QStringList()) + boxesShown();
}

void BenchTill::collectBoxes()
{
    QStringList shown = boxesShown();
    if (m_answerer) {
        shown += m_answerer->messages;
        m_answerer->messages.clear();
    }
    MessageBox::clearHistory();
    // A text matching any expected fragment is dropped, and every other text is kept. With no
    // fragments, every box is kept.
    for (const QString& text : std::as_const(shown)) {
        const bool expected =
            std::any_of(m_expected.cbegin(), m_expected.cend(),
                        [&text](const QString& fragment) { return text.contains(fragment); });
        if (!expected)
            m_messages << text;
    }
}

void BenchTill::answerDates(const QList<QDate>& dates)
{
    if (m_answerer)
        m_answerer->dates = dates;
}

QWidget* BenchTill::window() const
{
    return m_window;
}

QString BenchTill::waiterName() const
{
    return YearGenerator::waiterName(m_waiter);
}

QString BenchTill::hostName() const
{
    return utility ? utility->hostName : QString();
}

int BenchTill::newTable()
{
    // Each call names a new table from a counter in this object, "TABLE 901", then "TABLE 902".
    // The newest account with that name is returned.
    const QString name = QStringLiteral("TABLE %1").arg(900 + ++m_tables);
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"));
    insert.addBindValue(name);
    insert.exec();
    return scalar(QStringLiteral("SELECT MAX(AccountNumber) FROM Clients WHERE Name=?"), {name}).toInt();
}

void BenchTill::choose(int account)
{
    utility->setAccount(account);
    // The name box shows the client's name, as if the account had been picked in it.
    m_window->NameComboBox->setEditText(
        scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {account}).toString());
    m_window->tab->setEnabled(true);
}

void BenchTill::ringUpOrder()
{
    for (const BareStatements::Line& line : std::as_const(m_lines)) {
        // Each line is rung up as quantity 1 by its code, as if typed and entered.
        m_window->QuantityEdit->setText(QStringLiteral("1"));
        m_window->ItemComboBox->setFocus();
        m_window->ItemComboBox->setEditText(line.code);
        m_window->itemReturnPressed();
    }
}

void BenchTill::order()
{
    m_window->orderInvoice();
}

void BenchTill::bill()
{
    m_window->processInvoice();
}

QString BenchTill::owed(int account) const
{
    // The newest 'I' ledger row comes first; its amount is what the customer owes. An account with
    // none gives an empty string, read as 0.
    return scalar(QStringLiteral("SELECT Amount FROM Journal WHERE AccountNumber=? AND Description='I' "
                                 "ORDER BY MyNumber DESC"),
                  {account})
        .toString();
}

int BenchTill::lastInvoice(int account) const
{
    return scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=?"), {account})
        .toInt();
}

void BenchTill::loadPayment(int account)
{
    utility->setAccount(account);
    m_window->refreshReceipt(account);
    // The cash field gets the amount owed with two decimals, and the tendered-changed slot runs as
    // if it had been typed.
    m_window->CashAmountEdit->setText(utility->formatNumber(owed(account).toDouble(), 2));
    m_window->amountTenderedChanged();
}

void BenchTill::pay()
{
    m_window->processReceipt();
}

void BenchTill::login()
{
    m_window->logout();
}

void BenchTill::findClient(int account)
{
    m_window->AccEdit->setText(QString::number(account));
    m_window->stickyClientSearch(true, false);
}

void BenchTill::showHistory()
{
    // Signals are blocked so that setting the index does not fire the combo's handlers. Period 4
    // is then loaded once by the direct call.
    m_window->comboBox5->blockSignals(true);
    m_window->comboBox5->setCurrentIndex(4);
    m_window->comboBox5->blockSignals(false);
    m_window->historyPeriod(4);
}

double BenchTill::startUp()
{
    // The current till is closed first, so Startup opens everything itself.
    close();
    double shownAfter = -1.0;
    QElapsedTimer clock;
    QTimer poller;
    poller.setInterval(0);
    QObject::connect(&poller, &QTimer::timeout, &poller, [&] {
        if (auto* pad = qobject_cast<NumEntry*>(QApplication::activeModalWidget())) {
            // Only the first pad's time is kept. Nanoseconds become milliseconds: 350000000 ns
            // gives 350.0.
            if (shownAfter < 0)
                shownAfter = double(clock.nsecsElapsed()) / 1e6;
            pad->lineEdit1->setText(QStringLiteral("wyb")); // the administrator closes the till again
            pad->pushButton11->click();
        } else if (shownAfter >= 0 && !QApplication::activeModalWidget() && utility &&
                   utility->currentUser == QLatin1String("Admin")) {
            QCoreApplication::exit(0); // quit() would ask the window to close first
        }
    });
    poller.start();
    clock.start();
    Startup startup([] { return new Sales(nullptr, "sales"); });
    const int result = startup.run();
    poller.stop();
    setUpTestApplication(); // the run took its translator with it
    // A failed start-up keeps its exit code in the error, but the till is still reopened below so
    // later actions have a window.
    if (result != 0)
        m_error = QStringLiteral("start-up ended with %1").arg(result);
    if (!open())
        return -1.0;
    // -1 means start-up failed or the till could not be reopened; it also results if no password
    // pad ever appeared.
    return result == 0 ? shownAfter : -1.0;
}
