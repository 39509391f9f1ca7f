// A till that dies in the middle of a processed cash up, at every statement,
// on every engine. The next till's cash up takes the stopped one's claim
// over and lists exactly what is still to be posted, and after it every
// ledger row is posted once, every billed line is archived once and
// counted, and no claim stands. And a till (a process of its own) that
// changes a bill with Change Invoice while another till's cash up runs: the
// cash ups together count the bill once, at its last amount.

#include "CrashRun.h"
#include "DayEndFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/TransactionGuard.h"
#include "dayend/CashUp.h"
#include "dayend/CashUpClaim.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/InvoiceReopening.h"
#include "sales/orders/OrderSaver.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
constexpr int kCash = 1;
constexpr int kOwing = 8;
// Each run's trading: two cash bills of two lines, paid, and a bill the
// owing client does not pay.
constexpr int kCashBills = 2;
constexpr int kLinesPerBill = 2;

int firstNumber(int point)
{
    return 1000 * point;
}

bool addTrading(int point)
{
    TransactionGuard transaction;
    int line = firstNumber(point);
    for (int bill = 0; bill <= kCashBills; ++bill) {
        const int invoice = firstNumber(point) + bill;
        const bool owing = bill == kCashBills;
        if (!DayEndRows::invoice(invoice, owing ? kOwing : kCash, QStringLiteral("C"), kToday))
            return false;
        for (int i = 0; i < kLinesPerBill; ++i) {
            if (!DayEndRows::line(line++, invoice, QStringLiteral("CHIPS"), 1, 10.0, 4.0))
                return false;
        }
        if (!DayEndRows::ledger(owing ? kOwing : kCash, QStringLiteral("I"), 10.0 * kLinesPerBill, invoice,
                                kToday))
            return false;
        if (!owing &&
            (!DayEndRows::ledger(kCash, QStringLiteral("R"), -10.0 * kLinesPerBill, invoice, kToday) ||
             !DayEndRows::receipt(invoice, kCash, kToday, {10.0 * kLinesPerBill})))
            return false;
    }
    return transaction.commit();
}

QSet<QString> numbersIn(const PrintedDocument& document)
{
    const QStringList numbers = document.column(QStringLiteral("number"));
    return QSet<QString>(numbers.cbegin(), numbers.cend());
}

QSet<QString> unposted(const QString& code)
{
    QSet<QString> numbers;
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT MyNumber FROM Journal WHERE Description=? AND Status<>'P'"));
    query.addBindValue(code);
    query.exec();
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

QString listed(QSet<QString> numbers)
{
    QStringList sorted(numbers.cbegin(), numbers.cend());
    sorted.sort();
    return sorted.join(QLatin1Char(' '));
}

// A processed cash up; a claim a stopped till left is taken over.
// `shown` runs after each document, with the count so far.
QList<PrintedDocument> cashUpHere(const std::function<void(int)>& shown = {})
{
    QList<PrintedDocument> documents;
    QWidget window;
    CashUp cashUp(&window);
    cashUp.setShow([&documents, &shown](const QString& text, bool) {
        documents << PrintedDocument::parse(text);
        if (shown)
            shown(int(documents.size()));
    });
    MessageBox::setNextAnswer(0); // Print/Process
    if (CashUpClaim::standing())
        MessageBox::setNextAnswer(1); // Take Over
    cashUp.cashUp();
    return documents;
}

// The bill another till changes.
constexpr int kChanged = 300;
// The other till's exit when Change Invoice found the bill being counted.
constexpr int kBeingCashedUp = 10;

// The amounts the invoices document lists for the changed bill.
QStringList amountsOfChanged(const PrintedDocument& invoices)
{
    QStringList amounts;
    const QStringList numbers = invoices.column(QStringLiteral("number"));
    const QStringList all = invoices.column(QStringLiteral("amount"));
    for (int i = 0; i < numbers.size(); ++i) {
        if (numbers.at(i) == QString::number(kChanged))
            amounts << all.at(i);
    }
    return amounts;
}

// The other till's Change Invoice: bill 300 taken back, a wine of 20.00
// added, and billed again (printed to a file and posted).
int changeBill(const QString& folder)
{
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), folder + QStringLiteral("/bill"));
    utility->resetDocPrint();
    utility->documentMode = 0;
    int account = 0;
    QString waiter;
    const InvoiceReopening::Result reopened = InvoiceReopening::reopen(kChanged, &account, &waiter);
    if (reopened == InvoiceReopening::Result::BeingCashedUp)
        return kBeingCashedUp;
    if (reopened != InvoiceReopening::Result::Reopened)
        return 11;
    int taken = 0;
    const std::optional<QList<OrderLine>> lines = InvoiceRecords::takeApart(account, &taken, kChanged);
    if (!lines || taken != kChanged)
        return 12;
    OrderSaver::Order order;
    order.account = account;
    order.waiter = waiter;
    order.keptNumber = kChanged;
    order.when = QDateTime::currentDateTime();
    order.lines = *lines;
    OrderLine wine;
    wine.setText(OrderLine::Quantity, QStringLiteral("1"));
    wine.setText(OrderLine::Description, QStringLiteral("WINE"));
    wine.setText(OrderLine::Price, utility->formatNumber(20.0, 2));
    wine.setText(OrderLine::Category, QStringLiteral("Inventory"));
    wine.setText(OrderLine::MyDate, kToday + QStringLiteral(" 21:00:00"));
    wine.setText(OrderLine::Tax1, QStringLiteral("N"));
    wine.setText(OrderLine::Tax2, QStringLiteral("N"));
    order.lines << wine;
    int saved = 0;
    bool usedKept = false;
    if (OrderSaver::save(order, &saved, &usedKept) != OrderSaver::Saved || saved != kChanged)
        return 13;
    InvoicePosting posting;
    return posting.printInvoice(kChanged, false, nullptr, nullptr, nullptr, false) ? 0 : 14;
}

} // namespace

class TestCrashCashUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void cashUpDiesAnywhere_data() { TillFixture::addEngineRows(); }
    void cashUpDiesAnywhere();
    void changeWhileCashUpRuns_data() { TillFixture::addEngineRows(); }
    void changeWhileCashUpRuns();

public:
    static CrashRun::ChildAction child(const QString& name);

private:
    QTemporaryDir m_dir;
};

// The dying till keeps each document it was shown in the folder, as paper.
CrashRun::ChildAction TestCrashCashUp::child(const QString& name)
{
    if (name == QLatin1String("change")) {
        return [](const TestDatabaseInfo& info, const QString& folder) {
            setUpTestApplication();
            TillFixture till;
            if (!till.attach(info, folder + QStringLiteral("/home")).ok)
                return 3;
            const int code = changeBill(folder);
            till.tearDown();
            return code;
        };
    }
    if (name != QLatin1String("cashup"))
        return {};
    return [](const TestDatabaseInfo& info, const QString& folder) {
        setUpTestApplication();
        TillFixture till;
        if (!till.attach(info, folder + QStringLiteral("/home")).ok)
            return 3;
        int shown = 0;
        QWidget window;
        CashUp cashUp(&window);
        cashUp.setShow([&](const QString& text, bool) {
            QFile paper(folder + QStringLiteral("/cashup%1.xml").arg(++shown));
            if (paper.open(QIODevice::WriteOnly))
                paper.write(text.toUtf8());
        });
        MessageBox::setNextAnswer(0); // Print/Process
        CrashRun::arm();
        cashUp.cashUp();
        till.tearDown();
        return shown == 5 ? 0 : 5;
    };
}

void TestCrashCashUp::cashUpDiesAnywhere()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    CrashRun run(till.info(), m_dir.filePath(engineName));
    CrashRun::Action cashUp;
    cashUp.name = QStringLiteral("cashup");
    cashUp.prepare = [](int point) { return addTrading(point); };
    cashUp.check = [&](int point, bool finished) {
        QStringList faults;
        const int first = firstNumber(point);
        const int last = first + 999;
        if (finished) {
            // The whole run's paper lists this run's bills and receipts.
            QFile paper(run.childFolder(point) + QStringLiteral("/cashup2.xml"));
            paper.open(QIODevice::ReadOnly);
            const PrintedDocument invoices = PrintedDocument::parse(QString::fromUtf8(paper.readAll()));
            faults << CrashRun::expect(
                QStringLiteral("the whole run's invoices document"), listed(numbersIn(invoices)),
                listed({QString::number(first), QString::number(first + 1), QString::number(first + 2)}));
        }
        // The next cash up lists what is still to be posted, and posts it.
        const QSet<QString> bills = unposted(QStringLiteral("I"));
        const QSet<QString> receipts = unposted(QStringLiteral("R"));
        const QList<PrintedDocument> documents = cashUpHere();
        if (documents.size() != 5)
            return faults << QStringLiteral("the next cash up showed %1 documents").arg(documents.size());
        faults << CrashRun::expect(QStringLiteral("the next invoices document"),
                                   listed(numbersIn(documents.at(1))), listed(bills));
        faults << CrashRun::expect(QStringLiteral("the next receipts document"),
                                   listed(numbersIn(documents.at(2))), listed(receipts));
        if (CashUpClaim::standing())
            faults << QStringLiteral("a cash up claim stands");
        faults << CrashRun::expect(
            QStringLiteral("unposted ledger rows"),
            QString::number(DayEndRows::count(QStringLiteral("Journal"), QStringLiteral("Status<>'P'"))),
            QStringLiteral("0"));
        faults << CrashRun::expect(
            QStringLiteral("uncounted lines"),
            QString::number(DayEndRows::count(QStringLiteral("InvoiceItem"), QStringLiteral("CashUp<>1"))),
            QStringLiteral("0"));
        const QString range = QStringLiteral("MyNumber BETWEEN %1 AND %2").arg(first).arg(last);
        faults << CrashRun::expect(QStringLiteral("this run's lines left unarchived"),
                                   QString::number(DayEndRows::count(QStringLiteral("InvoiceItem"), range)),
                                   QStringLiteral("0"));
        faults << CrashRun::expect(
            QStringLiteral("this run's archived lines"),
            QString::number(DayEndRows::count(QStringLiteral("InvoiceItemArchive"),
                                              range + QStringLiteral(" AND CashUp=1"))),
            QString::number((kCashBills + 1) * kLinesPerBill));
        // The cash account is settled and moves to the archive; the owing
        // client's bill stays in the ledger. Each row in one place, once.
        faults << CrashRun::expect(
            QStringLiteral("this run's ledger rows, kept and archived"),
            QString::number(DayEndRows::count(QStringLiteral("Journal"), range)) + QLatin1Char('+') +
                QString::number(DayEndRows::count(QStringLiteral("JournalArchive"), range)),
            QStringLiteral("1+%1").arg(2 * kCashBills));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(cashUp), qPrintable(run.error()));
    qInfo("processed cash up on %s: %d crash points", qPrintable(engineName), run.points());
}

// Bill 300 of 125.00, not yet counted. Another till takes it back with
// Change Invoice while this till's cash up shows its invoices document
// (listing the 125.00): the bill waits, since whether that cash up counts
// it is settled only when it posts. Between two cash ups the change goes
// through, and the next cash up counts it by its difference. Before, the
// change removed the claimed row without a reversal: this cash up counted
// 125.00, the next 145.00.
void TestCrashCashUp::changeWhileCashUpRuns()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(kOwing, QStringLiteral("OWES")));
    QVERIFY(DayEndRows::invoice(kChanged, kOwing, QStringLiteral("C"), kToday));
    QVERIFY(DayEndRows::line(1, kChanged, QStringLiteral("STEAK"), 1, 125.0, 50.0));
    QVERIFY(DayEndRows::ledger(kOwing, QStringLiteral("I"), 125.0, kChanged, kToday));
    CrashRun otherTill(till.info(), m_dir.filePath(engineName + QStringLiteral("-change")));

    int during = -1;
    const QList<PrintedDocument> first = cashUpHere([&](int shown) {
        if (shown == 2)
            during = otherTill.runWhole(QStringLiteral("change"), 1);
    });
    QCOMPARE(during, kBeingCashedUp);
    QCOMPARE(first.size(), 5);
    QCOMPARE(amountsOfChanged(first.at(1)), moneyList({125}));

    QCOMPARE(otherTill.runWhole(QStringLiteral("change"), 2), 0);
    const QList<PrintedDocument> second = cashUpHere();
    QCOMPARE(second.size(), 5);
    QCOMPARE(amountsOfChanged(second.at(1)), moneyList({-125, 145}));
    QVERIFY(cashUpHere().at(1).items.isEmpty());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const std::optional<int> child = CrashRun::runIfStarted(&TestCrashCashUp::child))
        return *child;
    TestCrashCashUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashcashup.moc"
