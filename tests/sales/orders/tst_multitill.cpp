// Several tills on one database, on every engine: four tills, each the real
// window in a process of its own with its own connection, ring up fifteen
// orders each on three shared tables and on the cash account, send them to
// the kitchen, print their bills and take the payments. Then:
//   - no line is lost or doubled, and the stock adds up;
//   - every order is on exactly one printed bill, and every bill's ledger
//     row is the total printed on it;
//   - no docket line is printed twice;
//   - no message box came up that a till on a busy database may not show.
//
// The same program is the test and, started with BROVANEL_TILL_INDEX set,
// one of the tills.

#include "OrderTill.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/NumEntry.h"
#include "sales/orders/OrderLine.h"

#include <QDeadlineTimer>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

constexpr int kTills = 4;
constexpr int kOrders = 15;
const QStringList kTables = {QStringLiteral("TABLE 1"), QStringLiteral("TABLE 2"), QStringLiteral("TABLE 3")};
// Drinks and grill go to the label printer, the rest to the kitchen.
const QStringList kSides = {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("S1"),
                            QStringLiteral("W1")};
const QStringList kMains = {QStringLiteral("B1"), QStringLiteral("C1")};
const QHash<QString, QString> kDescriptions = {
    {QStringLiteral("K1"), QStringLiteral("COLA 330ML")}, {QStringLiteral("K2"), QStringLiteral("DIET COLA")},
    {QStringLiteral("S1"), QStringLiteral("STEAK")},      {QStringLiteral("W1"), QStringLiteral("WINE")},
    {QStringLiteral("B1"), QStringLiteral("BURGER")},     {QStringLiteral("C1"), QStringLiteral("CHIPS")},
};
constexpr double kStartingStock = 1000.0; // of the two colas

// What a till on a busy database may say: a table's order billed by another
// till already, a bill printing or printed at another till, a bill another
// till has just been paid for, and, with the wait for the scratch table
// shortened here, that it has been waiting long (answered "Wait").
bool expectedMessage(const QString& text)
{
    static const QRegularExpression expected(
        QStringLiteral("^(There are no Items to process|Invoice # \\d+ is being printed at another till|"
                       "Invoice # \\d+ has been printed at another till|"
                       "Invoice \\d+ has been paid meanwhile; the payment was not taken|"
                       "Brovanel has been waiting quite a long time for .*)$"));
    return expected.match(text).hasMatch();
}

QString tillName(int index)
{
    return QStringLiteral("TILL%1").arg(index + 1);
}

QString tillCode(int index)
{
    return QStringLiteral("77%1").arg(index + 1);
}

// ---------------------------------------------------------------------------
// One till, in a process of its own

// The waiter at the till: presses Print in each preview after a short look,
// types the till's code again for the next customer after a table's order
// or a payment, takes any table a picker offers (the till then chooses its
// next account itself), answers "Wait" when the till has waited long for
// the scratch table (other tills are busy), and closes every other message
// box.
class Waiter : public QObject
{
public:
    explicit Waiter(const QString& code) : m_code(code)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* pad = qobject_cast<NumEntry*>(modal);
            if (auto* preview = qobject_cast<DocPrint*>(modal)) {
                // A look at the bill or docket before Print: the time other
                // tills have to reach the same order meanwhile.
                if (++m_previewTicks == kPreviewTicks) {
                    m_previewTicks = 0;
                    preview->pushButton1->click();
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* wait = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QLatin1String("Wait"))
                        wait = button;
                }
                if (!wait)
                    wait = box->defaultButton() ? box->defaultButton() : box->escapeButton();
                if (wait)
                    wait->click();
                else
                    box->done(0);
            } else if (pad && pad->lineEdit1->echoMode() == QLineEdit::Password) {
                pad->lineEdit1->setText(m_code);
                pad->pushButton11->click();
            } else if (modal && modal->inherits("TableEntry")) {
                // Any table in view (the open ones, else the free ones): the
                // picker cannot be left without one.
                auto* tables = modal->findChild<QListWidget*>(QStringLiteral("iconView1"));
                if (tables && tables->count() > 0)
                    pickInTablePicker(qobject_cast<QDialog*>(modal), tables->item(0)->toolTip());
                else
                    pickInTablePicker(qobject_cast<QDialog*>(modal), ModalAnswerer::NewTable);
            }
        });
        m_timer.start();
    }

private:
    static constexpr int kPreviewTicks = 6;
    QString m_code;
    int m_previewTicks = 0;
    QTimer m_timer;
};

class Till
{
public:
    Till(int index, const QString& folder) : m_index(index), m_folder(folder), m_log(folder + "/log.txt") {}

    int run(const TestDatabaseInfo& info)
    {
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Text))
            return 2;
        const TestStep ready = m_till.attach(info, m_folder + QStringLiteral("/home"), [this] {
            for (const char* role : {"Invoice", "Kitchen", "Label", "Receipt"}) {
                const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
                settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
                // Bills and dockets are looked at before they print.
                if (qstrcmp(role, "Receipt") != 0)
                    settings->writeEntry(group + QStringLiteral("Preview"), QStringLiteral("ON"));
                settings->writeEntry(group + QStringLiteral("PrinterName"), m_folder + QLatin1Char('/') +
                                                                                QLatin1String(role) +
                                                                                QStringLiteral(".prn"));
            }
            settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
            utility->resetDocPrint();
        });
        if (!ready.ok) {
            write(QStringLiteral("FAILED ") + ready.reason);
            return 3;
        }
        // The wait for the scratch table, shortened so the run stays short.
        ScratchTable::setSleeper([] { QThread::msleep(50); });
        w = m_till.window;
        w->qtyCheck = false;
        utility->currentUser = tillName(m_index);
        utility->setWaiter(tillName(m_index));
        // Item entry by code, not the touch pages: the next customer then
        // asks for the waiter alone, and the till picks its next account.
        settings->writeEntry(SettingsKeys::personal(SettingsKeys::VendPage, tillName(m_index)), false);
        w->menuBar()->show();
        MessageBox::setAutoAnswer(false); // every box comes up, and the waiter answers it
        Waiter waiter(tillCode(m_index));

        QRandomGenerator random(quint32(1000 + m_index));
        for (int order = 0; order < kOrders; ++order) {
            const bool cash = random.bounded(4) == 0;
            const QString name = cash ? QStringLiteral("CASH") : kTables.at(random.bounded(3));
            ringUp(random, name,
                   QStringLiteral("T%1O%2").arg(m_index + 1).arg(order, 2, 10, QLatin1Char('0')));
            w->orderInvoice(); // F7
            noteMessages();
            if (cash || random.bounded(2) == 0)
                billAndPay(name);
        }
        // Whatever is still open on the tables and the cash account.
        for (const QString& name : kTables + QStringList{QStringLiteral("CASH")})
            billAndPay(name);
        write(QStringLiteral("DONE"));
        m_log.close();
        m_till.tearDown();
        return 0;
    }

private:
    void write(const QString& line)
    {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    void noteMessages()
    {
        for (const MessageBox::Record& box : MessageBox::history())
            write(QStringLiteral("MESSAGE ") +
                  QString(box.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        MessageBox::clearHistory();
    }

    void choose(const QString& name)
    {
        const int account =
            OrderTill::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name})
                .toInt();
        utility->setAccount(account);
        w->NameComboBox->setEditText(name);
        w->tab->setEnabled(true);
    }

    void enter(const QString& code, int quantity)
    {
        w->QuantityEdit->setText(QString::number(quantity));
        w->ItemComboBox->setEditText(code);
        w->itemReturnPressed();
    }

    // One to three lines, the last a dish for the kitchen, and the order's
    // mark as a remark after them.
    void ringUp(QRandomGenerator& random, const QString& name, const QString& mark)
    {
        choose(name);
        QStringList rung;
        const int sides = int(random.bounded(3));
        for (int i = 0; i <= sides; ++i) {
            const QString code = i == sides ? kMains.at(random.bounded(2)) : kSides.at(random.bounded(4));
            const int quantity = 1 + int(random.bounded(2));
            enter(code, quantity);
            rung << QStringLiteral("%1:%2").arg(code).arg(quantity);
        }
        w->TypeComboBox->setCurrentIndex(1);
        w->NotesEdit->setPlainText(mark);
        w->vendAddItem();
        w->TypeComboBox->setCurrentIndex(0);
        write(QStringLiteral("ORDER %1 %2 %3")
                  .arg(mark, QString(name).remove(QLatin1Char(' ')), rung.join(' ')));
    }

    // F8, then the payment of what the account owes.
    void billAndPay(const QString& name)
    {
        choose(name);
        w->processInvoice();
        noteMessages();
        choose(name);
        w->refreshReceipt(utility->account());
        if (utility->toDouble(w->OutBalEdit->text()) > 0) {
            w->CashAmountEdit->setText(w->OutBalEdit->text());
            w->processReceipt();
        }
        noteMessages();
    }

    int m_index;
    QString m_folder;
    QFile m_log;
    TillWindowFixture<Sales> m_till;
    Sales* w = nullptr;
};

// ---------------------------------------------------------------------------
// What the tills left behind

// One printed document: its number, the total printed on it and its text.
struct Printed
{
    int number = 0;
    QString total;
    QString text;
};

// The documents in a printer's file, each starting at a line that matches
// `start` (its first capture the number).
QList<Printed> documentsIn(const QString& file, const QRegularExpression& start)
{
    QFile in(file);
    QList<Printed> documents;
    if (!in.open(QIODevice::ReadOnly))
        return documents;
    static const QRegularExpression total(QStringLiteral("^\\s*TOTAL\\s+(\\S+)"));
    for (const QString& line : QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch head = start.match(line);
        if (head.hasMatch())
            documents.append({head.captured(1).toInt(), QString(), QString()});
        if (documents.isEmpty())
            continue;
        const QRegularExpressionMatch sum = total.match(line);
        if (sum.hasMatch())
            documents.last().total = sum.captured(1);
        documents.last().text += line + QLatin1Char('\n');
    }
    return documents;
}

} // namespace

class TestMultiTill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void fourTillsOnOneDatabase_data() { TestEnvironment::addEngineRows("engine"); }
    void fourTillsOnOneDatabase();

private:
    void checkLines(const QStringList& orders);
    void checkBills(const QList<Printed>& bills, const QStringList& orders);
    void checkDockets(const QList<Printed>& dockets, const QStringList& orders);

    QTemporaryDir m_dir;
};

void TestMultiTill::fourTillsOnOneDatabase()
{
    QFETCH(QString, engine);
    OrderTill shop;
    SET_UP_SHOP(shop, engine);
    shop.nextCustomer.reset();
    QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 3')")));
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE Inventory SET Quantity=? WHERE Code IN ('K1','K2')"),
                              {SqlNumber::quantity(kStartingStock)}));
    for (int index = 0; index < kTills; ++index)
        QVERIFY(TillFixture::addUser(tillName(index), tillCode(index)));

    const QString folder = m_dir.filePath(engine);
    QList<QProcess*> tills;
    for (int index = 0; index < kTills; ++index) {
        const QString tillFolder = folder + QStringLiteral("/till%1").arg(index + 1);
        QDir().mkpath(tillFolder);
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BROVANEL_TILL_INDEX"), QString::number(index));
        environment.insert(QStringLiteral("BROVANEL_TILL_FOLDER"), tillFolder);
        environment.insert(QStringLiteral("BROVANEL_TILL_ENGINE"), engine);
        environment.insert(QStringLiteral("BROVANEL_TILL_DATABASE"), shop.info().databaseName);
        environment.insert(QStringLiteral("BROVANEL_TILL_USER"), shop.info().user);
        environment.insert(QStringLiteral("BROVANEL_TILL_PASSWORD"), shop.info().password);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(), {});
        tills << process;
    }
    QStringList orders;
    QList<Printed> bills;
    QList<Printed> dockets;
    // "INVOICE", the printer's bold codes and blanks, the number, "No.".
    static const QRegularExpression billStart(QStringLiteral("INVOICE\\D*(\\d+)\\s+No\\."));
    static const QRegularExpression docketStart(QStringLiteral("ORDER (\\d+)"));
    const QDeadlineTimer deadline(150000);
    for (int index = 0; index < kTills; ++index) {
        QProcess* process = tills.at(index);
        QVERIFY2(process->waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))),
                 "a till did not finish");
        const QString tillFolder = folder + QStringLiteral("/till%1").arg(index + 1);
        QFile log(tillFolder + QStringLiteral("/log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines =
            QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(process->exitCode(), 0);
        QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("DONE"));
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("ORDER ")))
                orders << line.mid(6);
            else if (line.startsWith(QLatin1String("MESSAGE ")))
                QVERIFY2(expectedMessage(line.mid(8)),
                         qPrintable(tillName(index) + QStringLiteral(": ") + line));
        }
        bills << documentsIn(tillFolder + QStringLiteral("/Invoice.prn"), billStart);
        for (const char* role : {"Kitchen", "Label"})
            dockets << documentsIn(
                tillFolder + QLatin1Char('/') + QLatin1String(role) + QStringLiteral(".prn"), docketStart);
    }
    QCOMPARE(orders.size(), kTills * kOrders);
    checkLines(orders);
    if (!QTest::currentTestFailed())
        checkBills(bills, orders);
    if (!QTest::currentTestFailed())
        checkDockets(dockets, orders);
}

// Every line rung up is in the database once, with the stock it took.
void TestMultiTill::checkLines(const QStringList& orders)
{
    QHash<QString, int> rung;
    for (const QString& order : orders) {
        const QString mark = order.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(
            OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Description=?"), {mark}),
            QStringLiteral("1"));
        for (const QString& item : order.section(QLatin1Char(' '), 2).split(QLatin1Char(' ')))
            rung[item.section(QLatin1Char(':'), 0, 0)] += item.section(QLatin1Char(':'), 1).toInt();
    }
    for (auto it = rung.cbegin(); it != rung.cend(); ++it) {
        QCOMPARE(OrderTill::number(QStringLiteral("SELECT SUM(Quantity) FROM InvoiceItem WHERE Code=?"),
                                   {it.key()}),
                 double(it.value()));
    }
    for (const char* cola : {"K1", "K2"}) {
        const double sold = rung.value(QLatin1String(cola));
        QCOMPARE(OrderTill::number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"),
                                   {QLatin1String(cola)}),
                 kStartingStock - sold);
    }
}

// Each order on one printed bill; each bill printed once, posted once, for
// the total it shows, and paid.
void TestMultiTill::checkBills(const QList<Printed>& bills, const QStringList& orders)
{
    QSet<int> numbers;
    for (const Printed& bill : bills) {
        QVERIFY2(!numbers.contains(bill.number),
                 qPrintable(QStringLiteral("bill %1 printed twice").arg(bill.number)));
        numbers.insert(bill.number);
        QCOMPARE(OrderTill::scalar(
                     QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"),
                     {bill.number}),
                 QStringLiteral("1"));
        const double posted = OrderTill::number(
            QStringLiteral("SELECT Amount FROM Journal WHERE Description='I' AND MyNumber=?"), {bill.number});
        QCOMPARE(utility->formatNumber(posted, 2), bill.total);
        QVERIFY(OrderTill::number(
                    QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"),
                    {bill.number}) > 0);
    }
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")).toInt(),
             int(numbers.size()));
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status<>'C'")),
             QStringLiteral("0"));
    for (const QString& order : orders) {
        const QString mark = order.section(QLatin1Char(' '), 0, 0);
        int shownOn = 0;
        for (const Printed& bill : bills) {
            if (bill.text.contains(mark)) {
                ++shownOn;
                QCOMPARE(
                    OrderTill::scalar(
                        QStringLiteral("SELECT InvoiceNumber FROM InvoiceItem WHERE Description=?"), {mark})
                        .toInt(),
                    bill.number);
            }
        }
        QVERIFY2(shownOn == 1, qPrintable(QStringLiteral("%1 on %2 bills").arg(mark).arg(shownOn)));
    }
    // What was paid is what was billed: no bill paid twice.
    QCOMPARE(
        OrderTill::number(QStringLiteral("SELECT SUM(Amount) FROM Journal WHERE Description='R'")),
        -OrderTill::number(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE Description='I'")));
}

// Every line on one docket: as many docket lines of a dish as there are
// order lines of it, and no order's mark twice.
void TestMultiTill::checkDockets(const QList<Printed>& dockets, const QStringList& orders)
{
    QString all;
    for (const Printed& docket : dockets)
        all += docket.text;
    for (auto it = kDescriptions.cbegin(); it != kDescriptions.cend(); ++it) {
        // A docket line: the whole quantity, the description, nothing else.
        const QRegularExpression line(
            QStringLiteral("^[ \\t]*\\d+[ \\t]+%1[ \\t\\r]*$").arg(QRegularExpression::escape(it.value())),
            QRegularExpression::MultilineOption);
        int printed = 0;
        for (QRegularExpressionMatchIterator found = line.globalMatch(all); found.hasNext(); found.next())
            ++printed;
        const int ordered =
            OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Code=?"), {it.key()})
                .toInt();
        QVERIFY2(
            printed == ordered,
            qPrintable(
                QStringLiteral("%1: %2 on dockets, %3 ordered").arg(it.value()).arg(printed).arg(ordered)));
    }
    for (const QString& order : orders) {
        const QString mark = order.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(all.count(mark) <= 1, qPrintable(mark));
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString index = qEnvironmentVariable("BROVANEL_TILL_INDEX");
    if (index.isEmpty()) {
        TestMultiTill test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, argc, argv);
    }
    setUpTestApplication();
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_TILL_ENGINE"));
    info.databaseName = qEnvironmentVariable("BROVANEL_TILL_DATABASE");
    info.user = qEnvironmentVariable("BROVANEL_TILL_USER");
    info.password = qEnvironmentVariable("BROVANEL_TILL_PASSWORD");
    return Till(index.toInt(), qEnvironmentVariable("BROVANEL_TILL_FOLDER")).run(info);
}

#include "tst_multitill.moc"
