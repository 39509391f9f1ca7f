// The five cash-up documents built from a shop's ledger and lines, on every
// engine: which rows each lists, the figures of its items and totals, the
// tender totals carried to the summary, and the replay of one past day from
// the current tables and their archives.

#include "DayEndFixture.h"

#include "core/db/SqlStatement.h"
#include "dayend/CashUpScope.h"
#include "dayend/ItemsSoldDocument.h"
#include "dayend/LedgerDocuments.h"
#include "dayend/TenderDocuments.h"
#include "till/Utility.h"

// Qt Test case; QTest runs its private slots in declaration order, and each X_data slot feeds rows
// to the slot X. The engine-row slots make every document test run once per database engine, read
// back through the engineName column.
class TestCashUpDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any other slot.
    void initTestCase();

    void taxes_data();
    void taxes();
    void quantities_data();
    void quantities();
    void accounts_data() { TillFixture::addEngineRows(); }
    void accounts();
    void invoices_data() { TillFixture::addEngineRows(); }
    void invoices();
    void receiptsAndSummary_data() { TillFixture::addEngineRows(); }
    void receiptsAndSummary();
    void itemsSold_data() { TillFixture::addEngineRows(); }
    void itemsSold();
    void replayOfOneDay_data() { TillFixture::addEngineRows(); }
    void replayOfOneDay();
};

namespace {

// Fixed once at start-up in the yyyy-MM-dd form, so that rows dated with it fall in the open
// period of the current date.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// The open period as a preview sees it (nothing claimed).
CashUpScope openPeriod()
{
    return CashUpScope::openPeriod(QDate::currentDate(), false);
}

} // namespace

void TestCashUpDocuments::initTestCase()
{
    setUpTestApplication();
}

void TestCashUpDocuments::taxes_data()
{
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("ab");
    QTest::addColumn<double>("tax1");
    QTest::addColumn<double>("tax2");
    // Rates 0.14 and 0.01.
    QTest::newRow("inclusive, first tax only") << true << 114.0 << 0.0 << 0.0 << 14.0 << 0.0;
    // Inclusive, 115 under both rates: 115 / 1.15 = 100, leaving 14 of the first tax and 1 of the
    // second.
    QTest::newRow("inclusive, both taxes") << true << 0.0 << 0.0 << 115.0 << 14.0 << 1.0;
    QTest::newRow("inclusive, second tax only") << true << 0.0 << 101.0 << 0.0 << 0.0 << 1.0;
    // Exclusive, the first tax falls on a and ab: 0.14 × (100 + 50) = 21, and the second on ab
    // alone: 0.01 × 50 = 0.5.
    QTest::newRow("exclusive") << false << 100.0 << 0.0 << 50.0 << 21.0 << 0.5;
    // All three amounts zero give zero for both taxes.
    QTest::newRow("untaxed lines") << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestCashUpDocuments::taxes()
{
    QFETCH(bool, inclusive);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, ab);
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    const LedgerDocuments::Taxes taxes = LedgerDocuments::taxes(a, b, ab, 0.14, 0.01, inclusive);
    // Compared in millionths, since the divisions in inclusive taxes rarely give an exact double;
    // 13.9999999 and 14 both round to 14000000.
    QCOMPARE(qRound64(taxes.tax1 * 1e6), qRound64(tax1 * 1e6));
    QCOMPARE(qRound64(taxes.tax2 * 1e6), qRound64(tax2 * 1e6));
}

void TestCashUpDocuments::quantities_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("written");
    QTest::newRow("whole") << 4.0 << "4";
    QTest::newRow("negative whole") << -2.0 << "-2";
    QTest::newRow("fraction") << 3.5 << QLocale().toString(3.5, 'f', 3);
    // 3e9 is whole but beyond the 32-bit int range; the expected text is the three-decimal locale
    // form, not "3000000000".
    QTest::newRow("beyond 32 bits") << 3e9 << QLocale().toString(3e9, 'f', 3);
}

void TestCashUpDocuments::quantities()
{
    QFETCH(double, quantity);
    QFETCH(QString, written);
    // The formatter needs a set-up till; one engine suffices, as this test has no engine rows.
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    // The document formats with utility->locale, so it is set to the same default locale the
    // expected strings were built with.
    utility->locale = QLocale();
    QCOMPARE(ItemsSoldDocument::quantity(quantity), written);
}

// Per account: its invoices and refunds, its receipts and its balance; the
// CASH name for an account below zero, an empty name for one without a
// client; an account with interest alone listed at 0.00, one with quotes
// alone not at all.
void TestCashUpDocuments::accounts()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(7, QStringLiteral("O'Reilly & Daughters")));
    QVERIFY(DayEndRows::client(8, QStringLiteral("INTEREST ONLY")));
    QVERIFY(DayEndRows::client(9, QStringLiteral("QUOTES ONLY")));
    // Account 7 invoices 100 - 20 of refund - this row's 0.02 = 79.98, and its balance is 79.98 -
    // 50 received = 59.98.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 100.0, 10, kToday, 0.02));
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("RF"), -20.0, 11, kToday));
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("R"), -50.0, 12, kToday));
    // The VR row of -99 reaches none of account 7's figures.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("VR"), -99.0, 13, kToday));
    // Its 30 is in no figure either, as the balance of 59.98 shows.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 30.0, 5, QStringLiteral("2024-01-05"), 0.0,
                               QStringLiteral("P"))); // posted by an earlier cash up
    // Status C interest: 0 invoiced, yet its 5 reaches the balance and keeps account 8 listed.
    QVERIFY(DayEndRows::ledger(8, QStringLiteral("IA"), 5.0, 0, kToday, 0.0, QStringLiteral("C")));
    // A quote alone leaves account 9 out of the acc column.
    QVERIFY(DayEndRows::ledger(9, QStringLiteral("Q"), 40.0, 14, kToday));
    // Account -1 receives 10 and has a balance of -10, below zero, so its client shows as CASH.
    QVERIFY(DayEndRows::ledger(-1, QStringLiteral("R"), -10.0, 15, kToday));
    // Account 55 has no client row: listed with an empty name and 12 invoiced.
    QVERIFY(DayEndRows::ledger(55, QStringLiteral("I"), 12.0, 16, kToday));

    const std::optional<QString> text = LedgerDocuments::accounts(openPeriod());
    QVERIFY(text);
    const PrintedDocument doc = PrintedDocument::parse(*text);
    QCOMPARE(doc.type(), QStringLiteral("cashup1"));
    QVERIFY(!doc.head.contains(QStringLiteral("tax1name")));
    // A preview's head reads nocancel; the replay of a past day reads "no".
    QCOMPARE(doc.head.value(QStringLiteral("auto")), QStringLiteral("nocancel"));
    // Accounts come in ascending numeric order: 55 after 8, which a string sort would not give.
    QCOMPARE(doc.column(QStringLiteral("acc")), (QStringList{"-1", "7", "8", "55"}));
    QCOMPARE(doc.column(QStringLiteral("client")),
             (QStringList{"CASH", "O'Reilly & Daughters", "INTEREST ONLY", ""}));
    QCOMPARE(doc.column(QStringLiteral("invoiced")), moneyList({0, 79.98, 0, 12}));
    QCOMPARE(doc.column(QStringLiteral("received")), moneyList({10, 50, 0, 0}));
    QCOMPARE(doc.column(QStringLiteral("balance")), moneyList({-10, 59.98, 5, 12}));
    // 79.98 + 12 = 91.98; the received total is 10 + 50, and the balance total is -10 + 59.98 + 5
    // + 12 = 66.98.
    QCOMPARE(doc.tail.value(QStringLiteral("invoiced")), money(91.98));
    QCOMPARE(doc.tail.value(QStringLiteral("received")), money(60));
    QCOMPARE(doc.tail.value(QStringLiteral("balance")), money(66.98));
}

// Per invoice or refund: its amount, the cost of its lines (current and
// archived) and its taxes at its own rates; the period's profit and margin.
void TestCashUpDocuments::invoices()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    // Prices hold their taxes, so the 114 steak at 0.14 carries 14 of the first tax.
    utility->taxInclusive = 1;
    QVERIFY(DayEndRows::client(7, QStringLiteral("O'REILLY")));
    QVERIFY(DayEndRows::invoice(10, 7, QStringLiteral("C"), kToday, QStringLiteral("ANN"), 0.14, 0.01));
    // Of the two tax flags, the first letter marks the first tax and the second letter the second,
    // as the tax columns show: the steak gives 14 of tax1, the wine 14 of tax1 and 1 of tax2.
    QVERIFY(DayEndRows::line(1, 10, QStringLiteral("STEAK"), 1, 114.0, 50.0, QStringLiteral("YN")));
    QVERIFY(DayEndRows::line(2, 10, QStringLiteral("WINE"), 1, 115.0, 60.0, QStringLiteral("YY")));
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 229.0, 10, kToday));
    QVERIFY(DayEndRows::invoice(11, -1, QStringLiteral("C"), kToday, QStringLiteral("ANN"), 0.14, 0.01));
    // Half a steak refunded at -57 gives -7 of tax1 and -25 of cost.
    QVERIFY(DayEndRows::line(3, 11, QStringLiteral("STEAK"), -0.5, -57.0, -25.0, QStringLiteral("YN")));
    QVERIFY(DayEndRows::ledger(-1, QStringLiteral("RF"), -57.0, 11, kToday));
    // No Invoice row, and a line already archived.
    QVERIFY(DayEndRows::line(4, 12, QStringLiteral("SALAD"), 1, 30.0, 10.0, QStringLiteral("YN"), kToday, 0,
                             true));
    // Listed at 30; the 0.05 goes into totals.roundingTotal, which the check on 5 cents confirms,
    // and invoice 12 has no Invoice row, so no rates apply and its taxes are 0.
    QVERIFY(DayEndRows::ledger(55, QStringLiteral("I"), 30.05, 12, kToday, 0.05));
    // A zero-amount invoice and the VI row both stay out of the number column.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 0.0, 13, kToday));
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("VI"), 99.0, 14, kToday));

    TenderTotals totals;
    const std::optional<QString> text = LedgerDocuments::invoices(openPeriod(), totals);
    QVERIFY(text);
    const PrintedDocument doc = PrintedDocument::parse(*text);
    QCOMPARE(doc.type(), QStringLiteral("cashup2"));
    QCOMPARE(doc.column(QStringLiteral("number")), (QStringList{"10", "11", "12"}));
    // Invoice 12's account 55 has no client, hence the empty name.
    QCOMPARE(doc.column(QStringLiteral("client")), (QStringList{"O'REILLY", "CASH", ""}));
    QCOMPARE(doc.column(QStringLiteral("amount")), moneyList({229, -57, 30}));
    QCOMPARE(doc.column(QStringLiteral("cost")), moneyList({110, -25, 10}));
    QCOMPARE(doc.column(QStringLiteral("tax1")), moneyList({28, -7, 0}));
    QCOMPARE(doc.column(QStringLiteral("tax2")), moneyList({1, 0, 0}));
    // 202 invoiced on 95 of cost and 22 of taxes.
    const QMap<QString, QString> tail{{"invoiced", money(202)}, {"cost", money(95)}, {"profit", money(85)},
                                      {"margin", money(72.65)}, {"tax1", money(21)}, {"tax2", money(1)}};
    QCOMPARE(doc.tail, tail);
    // In cents, rounded, to escape the inexact 0.05 of a double.
    QCOMPARE(qRound64(totals.roundingTotal * 100), 5);

    // Nothing to list: no margin out of a division by zero.
    QVERIFY(SqlStatement::run(QStringLiteral("DELETE FROM Journal")));
    const PrintedDocument empty = PrintedDocument::parse(*LedgerDocuments::invoices(openPeriod(), totals));
    QVERIFY(empty.items.isEmpty());
    QCOMPARE(empty.tail.value(QStringLiteral("margin")), money(0));
    QCOMPARE(empty.tail.value(QStringLiteral("profit")), money(0));
}

// Each receipt an item per tender it used; the tender totals gathered for
// the summary: cash 100.00 on three receipts, card 50.00 on one, a coupon
// of 10.00, and a refund of 15.00 in cash.
void TestCashUpDocuments::receiptsAndSummary()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(DayEndRows::client(7, QStringLiteral("O'REILLY")));
    // One receipt per entry: its ledger amount and its tenders by position; position 0 is listed
    // as Cash, 1 as C/Card and 3 as Coupon.
    const struct
    {
        int number;
        int account;
        QString code;
        double ledger;
        QList<double> tenders;
    } receipts[] = {
        {20, 7, "R", -70, {20, 50}},
        {21, -1, "R", -30, {30}},
        {22, 7, "R", -60, {50, 0, 0, 10}},
        {23, 7, "R", 0, {5}},
        {24, 7, "R", -5, {0, 0, 0, 0, 0, 0}},
        {25, 7, "VR", -9, {9}},
        {26, -1, "R", 15, {-15}},
    };
    // Each receipt gets a ledger row and a receipt row under the same number.
    for (const auto& r : receipts) {
        QVERIFY(DayEndRows::ledger(r.account, r.code, r.ledger, r.number, kToday));
        QVERIFY(DayEndRows::receipt(r.number, r.account, kToday, r.tenders));
    }

    TenderTotals totals;
    // Stands in for what the invoices document gathers, so the summary's Rounding row shows -0.03.
    totals.roundingTotal = 0.03;
    const std::optional<QString> text = TenderDocuments::receipts(openPeriod(), totals);
    QVERIFY(text);
    const PrintedDocument doc = PrintedDocument::parse(*text);
    QCOMPARE(doc.type(), QStringLiteral("cashup3"));
    // One item per non-zero tender, so 20 and 22 appear twice; 23 (ledger 0), 24 (all tenders 0)
    // and 25 (VR) do not appear.
    QCOMPARE(doc.column(QStringLiteral("number")), (QStringList{"20", "20", "21", "22", "22", "26"}));
    QCOMPARE(doc.column(QStringLiteral("type")),
             (QStringList{"Cash", "C/Card", "Cash", "Cash", "Coupon", "Cash"}));
    QCOMPARE(doc.column(QStringLiteral("amount")), moneyList({20, 50, 30, 50, 10, -15}));
    QCOMPARE(doc.column(QStringLiteral("client")),
             (QStringList{"O'REILLY", "O'REILLY", "CASH", "O'REILLY", "O'REILLY", "CASH"}));
    // 150 is 20 + 50 + 30 + 50: the coupon's 10 and the -15 refund are listed as items but left
    // out of this total.
    QCOMPARE(doc.tail.value(QStringLiteral("received")), money(150));

    const PrintedDocument summary = PrintedDocument::parse(TenderDocuments::summary(openPeriod(), totals));
    QCOMPARE(summary.column(QStringLiteral("type")),
             (QStringList{"Cash", "Cheque", "Credit Card", "EFT", "Coupons", "Write Off's", "Rounding"}));
    // Cash counts receipts 20, 21, 22 and 26 and totals 20 + 30 + 50 - 15 = 85; the coupon total
    // is negated to -10; the Rounding row has no count.
    QCOMPARE(summary.column(QStringLiteral("count")), (QStringList{"4", "0", "1", "0", "1", "0", ""}));
    QCOMPARE(summary.column(QStringLiteral("total")), moneyList({85, 0, 50, 0, -10, 0, -0.03}));
    QCOMPARE(summary.column(QStringLiteral("amount")), moneyList({85, 0, 50, 0, -10, 0, 0}));
    // 125 is the amount column's sum, 85 + 50 - 10, so the Rounding row's -0.03 is not in it.
    QCOMPARE(summary.tail.value(QStringLiteral("total")), money(125));

    // With the Semper link the EFT row is "On Acc." and writes its total first.
    settings->writeEntry(SettingsKeys::SemperEnabled, true);
    const QString withSemper = TenderDocuments::summary(openPeriod(), totals);
    QVERIFY(withSemper.contains(QLatin1String("type=\"On Acc.\"\n    total=")));
    // In the raw text the apostrophe is escaped as an XML entity; the parsed columns show it
    // plainly.
    QVERIFY(withSemper.contains(QLatin1String("type=\"Write Off&apos;s\"")));
}

// Per description the quantity of priced lines not yet counted, current
// and archived together.
void TestCashUpDocuments::itemsSold()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    // Quantities are written with utility->locale, set here to the default the expected strings
    // use.
    utility->locale = QLocale();
    QVERIFY(DayEndRows::line(1, 10, QStringLiteral("COLA"), 1, 12.0));
    QVERIFY(DayEndRows::line(2, 10, QStringLiteral("COLA"), 2, 24.0));
    // COLA sums to 1 + 2 + 0.5 = 3.5 on current lines.
    QVERIFY(DayEndRows::line(3, 11, QStringLiteral("COLA"), 0.5, 6.0));
    QVERIFY(DayEndRows::line(4, 11, QStringLiteral("BURGER"), 2, 90.0));
    QVERIFY(DayEndRows::line(5, 12, QStringLiteral("BURGER"), 2, 90.0));
    // A price of 0 keeps WATER off the list.
    QVERIFY(DayEndRows::line(6, 12, QStringLiteral("WATER"), 3, 0.0));
    // A negative price keeps VOUCHER off the list.
    QVERIFY(DayEndRows::line(7, 12, QStringLiteral("VOUCHER"), 1, -5.0));
    // Already counted, so CAKE does not appear.
    QVERIFY(DayEndRows::line(8, 12, QStringLiteral("CAKE"), 1, 30.0, 0, QStringLiteral("NN"), kToday, 1));
    // Archived, yet counted together with the current lines: COLA reaches 4.5, written with three
    // decimals.
    QVERIFY(
        DayEndRows::line(9, 9, QStringLiteral("COLA"), 1, 12.0, 0, QStringLiteral("NN"), kToday, 0, true));

    const std::optional<QString> text = ItemsSoldDocument::build(openPeriod());
    QVERIFY(text);
    const PrintedDocument doc = PrintedDocument::parse(*text);
    QCOMPARE(doc.type(), QStringLiteral("cashup5"));
    QCOMPARE(doc.column(QStringLiteral("description")), (QStringList{"BURGER", "COLA"}));
    // Descriptions sort alphabetically; BURGER's 2 + 2 = 4 is whole, so it has no decimals.
    QCOMPARE(doc.column(QStringLiteral("quantity")), (QStringList{"4", QLocale().toString(4.5, 'f', 3)}));
    QVERIFY(doc.tail.isEmpty());
}

// A past day from the current tables and the archives: its rows whatever
// their status or counted mark, dates that carry a time too, the balance at
// the end of that day, and the heads of a replay.
void TestCashUpDocuments::replayOfOneDay()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    // With the Semper link on, the receipt's fifth tender is listed as "On Acc".
    settings->writeEntry(SettingsKeys::SemperEnabled, true);
    const QDate day(2024, 3, 1);
    QVERIFY(DayEndRows::client(7, QStringLiteral("O'REILLY")));
    // Before the day, so not invoiced, but it counts toward the balance at the day's end.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 40.0, 10, QStringLiteral("2024-02-29")));
    // Posted and stamped with a time, yet still listed for that day.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 25.0, 11, QStringLiteral("2024-03-01 21:30:00"), 0.0,
                               QStringLiteral("P")));
    // Archived and posted, still the day's 60 received.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("R"), -60.0, 12, QStringLiteral("2024-03-01"), 0.0,
                               QStringLiteral("P"), 0, true));
    // Its 10 and 50 become the Cash and On Acc items.
    QVERIFY(DayEndRows::receipt(12, 7, QStringLiteral("2024-03-01 22:00:00"), {10, 0, 0, 0, 50}));
    // After the day: in neither the invoices nor the balance.
    QVERIFY(DayEndRows::ledger(7, QStringLiteral("I"), 99.0, 13, QStringLiteral("2024-03-02")));
    // Counted already, yet listed in a replay.
    QVERIFY(DayEndRows::line(1, 11, QStringLiteral("COLA"), 2, 24.0, 0, QStringLiteral("NN"),
                             QStringLiteral("2024-03-01 21:30:00"), 1));
    QVERIFY(DayEndRows::line(2, 10, QStringLiteral("COLA"), 1, 12.0, 0, QStringLiteral("NN"),
                             QStringLiteral("2024-03-01"), 1, true));
    // The next day's 5 is excluded, so the quantity is 2 + 1 = 3.
    QVERIFY(DayEndRows::line(3, 13, QStringLiteral("COLA"), 5, 60.0, 0, QStringLiteral("NN"),
                             QStringLiteral("2024-03-02")));

    // The second date becomes the accounts head's date; the replayed day becomes its summary.
    const CashUpScope scope = CashUpScope::pastDay(day, QDate::currentDate());
    TenderTotals totals;
    const PrintedDocument accounts = PrintedDocument::parse(*LedgerDocuments::accounts(scope));
    QCOMPARE(accounts.column(QStringLiteral("acc")), QStringList{"7"});
    QCOMPARE(accounts.column(QStringLiteral("invoiced")), moneyList({25}));
    QCOMPARE(accounts.column(QStringLiteral("received")), moneyList({60}));
    QCOMPARE(accounts.column(QStringLiteral("balance")), moneyList({5})); // 40 + 25 - 60
    QCOMPARE(accounts.head.value(QStringLiteral("summary")), day.toString(Qt::TextDate));
    QCOMPARE(accounts.head.value(QStringLiteral("date")), QDate::currentDate().toString(Qt::TextDate));
    QCOMPARE(accounts.head.value(QStringLiteral("auto")), QStringLiteral("no"));
    // The attribute order is checked in the raw text: summary must come before date.
    const QString accountsText = *LedgerDocuments::accounts(scope);
    QVERIFY(accountsText.indexOf(QLatin1String("summary=")) < accountsText.indexOf(QLatin1String("date=")));

    const PrintedDocument invoices = PrintedDocument::parse(*LedgerDocuments::invoices(scope, totals));
    QCOMPARE(invoices.column(QStringLiteral("number")), QStringList{"11"});
    const PrintedDocument receipts = PrintedDocument::parse(*TenderDocuments::receipts(scope, totals));
    QCOMPARE(receipts.column(QStringLiteral("type")), (QStringList{"Cash", "On Acc"}));
    const PrintedDocument itemsSold = PrintedDocument::parse(*ItemsSoldDocument::build(scope));
    QCOMPARE(itemsSold.column(QStringLiteral("quantity")), QStringList{"3"});
    // Unlike the accounts document, items sold puts the replayed day in its date too.
    QCOMPARE(itemsSold.head.value(QStringLiteral("date")), day.toString(Qt::TextDate));
    QCOMPARE(itemsSold.head.value(QStringLiteral("summary")), day.toString(Qt::TextDate));

    // A day in the future: every document empty, every total zero.
    const CashUpScope future = CashUpScope::pastDay(QDate(2031, 1, 1), QDate::currentDate());
    // Fresh totals, so no rounding carries over from the replay.
    TenderTotals none;
    QVERIFY(PrintedDocument::parse(*LedgerDocuments::accounts(future)).items.isEmpty());
    QCOMPARE(PrintedDocument::parse(*LedgerDocuments::invoices(future, none))
                 .tail.value(QStringLiteral("invoiced")),
             money(0));
    QCOMPARE(PrintedDocument::parse(*TenderDocuments::receipts(future, none))
                 .tail.value(QStringLiteral("received")),
             money(0));
}

// Creates the application and runs the slots; the moc include is needed because the Q_OBJECT class
// lives in this source file.
QTEST_MAIN(TestCashUpDocuments)
#include "tst_cashupdocuments.moc"
