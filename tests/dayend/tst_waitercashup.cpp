// The waiter cash up from the Admin menu, on every engine: the waiters of a
// day to pick from, the warnings of open orders and unpaid invoices, and the
// four documents of the waiter's day, with rows the day's cash up has
// already archived and receipts other staff took for the waiter's bills.

#include "DayEndFixture.h"

#include "core/base/MessageBox.h"
#include "core/widgets/ComboDialog.h"
#include "core/widgets/DateDialog.h"
#include "dayend/WaiterDocuments.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

class TestWaiterCashUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void waitersDay_data() { TillFixture::addEngineRows(); }
    void waitersDay();
    void refusedWarningPrintsNothing();
    void waitersNamedAlike_data() { TillFixture::addEngineRows(); }
    void waitersNamedAlike();
};

namespace {

const QDate kDay(2024, 3, 1);
const QString kDayText = QStringLiteral("2024-03-01");

// ANN's day: five bills, three receipts of her own (one already archived),
// two receipts BOB took for her bills (one of them for two bills), a bill
// nobody paid, an open order; and bills of other days and waiters.
bool addWaitersDay()
{
    const auto bill = [](int number, int account, double amount, int paidBy, bool archived = false,
                         const QString& waiter = QStringLiteral("ANN"), const QString& date = kDayText) {
        return DayEndRows::invoice(number, account, QStringLiteral("C"), date + QStringLiteral(" 20:15:00"),
                                   waiter) &&
               DayEndRows::ledger(account, QStringLiteral("I"), amount, number, date, 0.0, QString(), paidBy,
                                  archived);
    };
    const auto receipt = [](int number, int account, double ledger, const QList<double>& tenders, double tip,
                            const QString& waiter, bool archived = false) {
        return DayEndRows::receipt(number, account, kDayText + QStringLiteral(" 21:00:00"), tenders, tip,
                                   waiter) &&
               DayEndRows::ledger(account, QStringLiteral("R"), ledger, number, kDayText, 0.0, QString(), 0,
                                  archived);
    };
    return DayEndRows::client(7, QStringLiteral("O'REILLY")) &&
           DayEndRows::client(8, QStringLiteral("SMITH")) && bill(10, 7, 100, 20) && bill(11, 8, 50, 30) &&
           bill(14, 8, 20, 30) && bill(12, 7, 40, 31, true) && bill(13, 8, 25, 0) &&
           receipt(20, 7, -100, {100}, 5, QStringLiteral("ANN")) &&
           receipt(21, 8, -60, {0, 60}, 6, QStringLiteral("ANN")) &&
           receipt(22, 8, -30, {-10, 40}, 3, QStringLiteral("ANN"), true) &&
           receipt(30, 8, -70, {50}, 2, QStringLiteral("BOB")) &&
           receipt(31, 7, -40, {-5, 45}, 4, QStringLiteral("BOB")) &&
           DayEndRows::invoice(15, 2, QStringLiteral("P"), kDayText + QStringLiteral(" 22:00:00"),
                               QStringLiteral("ANN")) &&
           bill(16, 7, 33, 0, false, QStringLiteral("ANN"), QStringLiteral("2024-03-02")) &&
           bill(17, 7, 44, 0, false, QStringLiteral("CAROL"), QStringLiteral("2024-02-29")) &&
           bill(18, 7, 12, 0, false, QStringLiteral("D'ARCY"));
}

// Answers the next date dialog with `day` and the waiter picker with
// `waiter`, keeping the names the picker offered.
class DialogAnswerer : public QObject
{
public:
    DialogAnswerer(const QDate& day, const QString& waiter) : m_day(day), m_waiter(waiter)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dates = qobject_cast<DateDialog*>(modal)) {
                dates->dateEdit1->setDate(m_day);
                dates->pushButton15->click();
            } else if (auto* picker = qobject_cast<ComboDialog*>(modal)) {
                for (int i = 0; i < picker->comboBox1->count(); ++i)
                    offered << picker->comboBox1->itemText(i);
                picker->comboBox1->setCurrentText(m_waiter);
                picker->buttonOk->click();
            }
        });
        m_timer.start();
    }
    QStringList offered;

private:
    QDate m_day;
    QString m_waiter;
    QTimer m_timer;
};

} // namespace

void TestWaiterCashUp::waitersDay()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(addWaitersDay());
    utility->currentUser = QStringLiteral("Admin");

    DialogAnswerer dialogs(kDay, QStringLiteral("ANN"));
    PreviewKeeper keeper;
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(0); // go on despite the open order
    MessageBox::setNextAnswer(0); // and the unpaid bill
    till.window->waiterCashUp();

    QCOMPARE(dialogs.offered, (QStringList{"ANN", "D'ARCY"}));
    QCOMPARE(MessageBox::history().size(), 2);
    QVERIFY(MessageBox::history().at(0).text.contains(QLatin1String("There are pending orders")));
    QVERIFY(MessageBox::history().at(1).text.contains(QLatin1String("Invoice 13 SMITH Amount ") + money(25)));
    QCOMPARE(keeper.documents.size(), 4);
    const PrintedDocument& summary = keeper.documents.at(0);
    const PrintedDocument& others = keeper.documents.at(1);
    const PrintedDocument& invoices = keeper.documents.at(2);
    const PrintedDocument& receipts = keeper.documents.at(3);
    QCOMPARE(summary.type(), QStringLiteral("waiter3"));
    QCOMPARE(summary.head.value(QStringLiteral("waiter")), QStringLiteral("ANN"));
    QCOMPARE(summary.head.value(QStringLiteral("summary")), kDay.toString(Qt::TextDate));

    QCOMPARE(invoices.column(QStringLiteral("no")), (QStringList{"10", "11", "12", "13", "14"}));
    QCOMPARE(invoices.column(QStringLiteral("client")),
             (QStringList{"O'REILLY", "SMITH", "O'REILLY", "SMITH", "SMITH"}));
    QCOMPARE(invoices.tail.value(QStringLiteral("total")), money(235));
    QCOMPARE(receipts.column(QStringLiteral("no")), (QStringList{"20", "21", "22"}));
    QCOMPARE(receipts.column(QStringLiteral("amount")), moneyList({100, 60, 30}));
    QCOMPARE(receipts.tail.value(QStringLiteral("total")), money(190));

    // Cash taken 100; card 60 and 40; tips 5 and 6 on cash-or-better, 3 on
    // a receipt that gave change in cash, which the waiter keeps from cash.
    const QMap<QString, QString> figures{
        {"cash", money(100)},     {"other", money(100)},    {"cashtip", money(11)},
        {"othertip", money(3)},   {"due", money(97)},       {"totaltips", money(14)},
        {"totalinv", money(235)}, {"totalrec", money(190)}, {"performance", money(7.37)},
        {"numinv", "5"},          {"numrec", "3"}};
    QCOMPARE(summary.items.size(), 1);
    QCOMPARE(summary.items.first(), figures);

    QCOMPARE(others.column(QStringLiteral("no")), (QStringList{"30", "31"}));
    QCOMPARE(others.column(QStringLiteral("waiter")), (QStringList{"BOB", "BOB"}));
    QCOMPARE(others.column(QStringLiteral("amount")), moneyList({70, 40}));
    QCOMPARE(others.column(QStringLiteral("cash")), moneyList({50, 0}));
    QCOMPARE(others.column(QStringLiteral("other")), moneyList({0, 45}));
    QCOMPARE(others.column(QStringLiteral("othertip")), moneyList({0, 4}));
    const QMap<QString, QString> otherTotals{{"cash", money(50)},   {"other", money(45)},
                                             {"cashtip", money(2)}, {"othertip", money(4)},
                                             {"due", money(46)},    {"totaltips", money(6)}};
    QCOMPARE(others.tail, otherTotals);
    QCOMPARE(DayEndRows::count(QStringLiteral("Actions"), QStringLiteral("Action='WAITER REPORT'")), 1);
}

// No at the warning of unpaid bills: nothing is printed and nothing logged.
void TestWaiterCashUp::refusedWarningPrintsNothing()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QVERIFY(addWaitersDay());
    PreviewKeeper keeper;
    {
        DialogAnswerer dialogs(kDay, QStringLiteral("ANN"));
        MessageBox::setNextAnswer(0);
        MessageBox::setNextAnswer(1);
        till.window->waiterCashUp();
    }
    QVERIFY(keeper.documents.isEmpty());
    QCOMPARE(DayEndRows::count(QStringLiteral("Actions"), QStringLiteral("Action='WAITER REPORT'")), 0);

    // A day without bills offers nobody; the picker's OK then lists nothing.
    DialogAnswerer empty(QDate(2031, 1, 1), QString());
    till.window->waiterCashUp();
    QCOMPARE(empty.offered, QStringList());
    QCOMPARE(keeper.documents.size(), 4);
    QCOMPARE(keeper.documents.first().items.first().value(QStringLiteral("numinv")), QStringLiteral("0"));
}

// Three waiters whose names differ only in case or accents are three
// waiters on every engine: each is listed, and each day's documents hold
// that waiter's rows alone.
void TestWaiterCashUp::waitersNamedAlike()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    const QString zoe = QStringLiteral("Zo\u00eb M\u00fcller");
    const QString plain = QStringLiteral("Zoe Muller");
    const QString capitals = zoe.toUpper();
    const QString evening = kDayText + QStringLiteral(" 20:15:00");
    const auto bill = [&](int number, double amount, int paidBy, const QString& waiter) {
        return DayEndRows::invoice(number, 7, QStringLiteral("C"), evening, waiter) &&
               DayEndRows::ledger(7, QStringLiteral("I"), amount, number, kDayText, 0.0, QString(), paidBy);
    };
    QVERIFY(DayEndRows::client(7, QStringLiteral("O'REILLY")));
    QVERIFY(bill(40, 10, 50, zoe) && bill(41, 20, 0, plain) && bill(42, 30, 0, capitals));
    QVERIFY(DayEndRows::invoice(43, 2, QStringLiteral("P"), evening, plain));
    // Her capitalised colleague took the payment of her bill.
    QVERIFY(DayEndRows::receipt(50, 7, evening, {10}, 1, capitals));
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("R"), -10, 50, kDayText));

    std::optional<QStringList> waiters = WaiterDocuments::waitersOf(kDay);
    QVERIFY(waiters);
    waiters->sort();
    QStringList expected{zoe, plain, capitals};
    expected.sort();
    QCOMPARE(*waiters, expected);

    QCOMPARE(WaiterDocuments::openOrders(kDay, zoe), std::optional<int>(0));
    QCOMPARE(WaiterDocuments::openOrders(kDay, plain), std::optional<int>(1));
    const auto unpaid = WaiterDocuments::unpaidInvoices(kDay, plain);
    QVERIFY(unpaid);
    QCOMPARE(unpaid->size(), 1);
    QCOMPARE(unpaid->first().number, 41);
    QVERIFY(WaiterDocuments::unpaidInvoices(kDay, zoe)->isEmpty());

    const auto documents = WaiterDocuments::build(kDay, zoe, kDay);
    QVERIFY(documents);
    QCOMPARE(PrintedDocument::parse(documents->invoices).column(QStringLiteral("no")), QStringList{"40"});
    QVERIFY(PrintedDocument::parse(documents->receipts).items.isEmpty());
    const PrintedDocument others = PrintedDocument::parse(documents->others);
    QCOMPARE(others.column(QStringLiteral("no")), QStringList{"50"});
    QCOMPARE(others.column(QStringLiteral("waiter")), QStringList{capitals});
    const auto theirs = WaiterDocuments::build(kDay, capitals, kDay);
    QVERIFY(theirs);
    QCOMPARE(PrintedDocument::parse(theirs->invoices).column(QStringLiteral("no")), QStringList{"42"});
    QCOMPARE(PrintedDocument::parse(theirs->receipts).column(QStringLiteral("no")), QStringList{"50"});
    QVERIFY(PrintedDocument::parse(theirs->others).items.isEmpty());
}

QTEST_MAIN(TestWaiterCashUp)
#include "tst_waitercashup.moc"
