// The account history lists on every engine: which ledger rows each period
// lists (current and archived, unpaid invoices always), how each kind of
// row is shown, and where the week begins.

#include "TillFixture.h"

#include "accounts/AccountHistory.h"
#include "core/base/Globals.h"
#include "core/db/SqlNumber.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QTreeWidget>
#include <QtTest>

// Each engine row sets up a fresh fixture, fills account 7's ledger around the fixed Wednesday
// `today()`, builds an AccountHistory over four tree widgets and calls `show()` for a period. The
// lists are then read back with `column()`, one column at a time, and compared as '|'-joined
// strings. `weekStart` needs no database: it checks that `weekStart()` and the start of the
// ThisWeek range agree on the same dates. `cleanup` tears the fixture down after every row, so
// each engine starts from an empty database.
class TestAccountHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void cleanup() { m_fixture.tearDown(); }

    void weekStart_data();
    void weekStart();
    // One row per engine; each test fetches it as `engineName` before `setUp`.
    void periodsListTheirRows_data() { TillFixture::addEngineRows(); }
    void periodsListTheirRows();
    void rowsShowAsTheirKind_data() { TillFixture::addEngineRows(); }
    void rowsShowAsTheirKind();

private:
    // A Wednesday: the week began on Sunday 2026-06-14.
    static QDate today() { return {2026, 6, 17}; }
    // Returns false at the first failed insert; rows inserted before it stay in the tables.
    bool addLedgerRows(bool withTimes);
    // Joins the text of one column over top-level items only, in the list's own order; an empty
    // list gives an empty string, which is what the "" cases expect.
    static QString column(QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(column);
        return texts.join(QLatin1Char('|'));
    }

    TillFixture m_fixture;
};

void TestAccountHistory::weekStart_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    // In these rows a week runs from a Sunday to the following Sunday inclusive: Monday 15 maps
    // back one day to Sunday 14, and Sunday 21 maps to Sunday 14, not to itself.
    QTest::newRow("Wednesday") << QDate(2026, 6, 17) << QDate(2026, 6, 14);
    QTest::newRow("Monday: two days") << QDate(2026, 6, 15) << QDate(2026, 6, 14);
    QTest::newRow("Saturday") << QDate(2026, 6, 20) << QDate(2026, 6, 14);
    QTest::newRow("Sunday: eight days") << QDate(2026, 6, 21) << QDate(2026, 6, 14);
    // The start can fall in the previous year or month, as with 1 January giving 27 December and 1
    // March giving 22 February.
    QTest::newRow("new year's day") << QDate(2027, 1, 1) << QDate(2026, 12, 27);
    QTest::newRow("Sunday in March") << QDate(2026, 3, 1) << QDate(2026, 2, 22);
}

void TestAccountHistory::weekStart()
{
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    // Both must give the same date, so the ThisWeek range begins exactly where `weekStart` says.
    QCOMPARE(AccountHistory::weekStart(today), start);
    QCOMPARE(AccountHistory::range(AccountHistory::ThisWeek, today).from, start);
}

// Account 7's ledger around today(), and one row of account 8.
bool TestAccountHistory::addLedgerRows(bool withTimes)
{
    // `code` goes into Description and marks the row's kind; `number` is MyNumber; `crossRef` is
    // the receipt number paying an invoice, as 102 paid by 501.
    struct Entry
    {
        bool archived;
        const char* code;
        const char* date;
        double amount;
        int number;
        int crossRef;
    };
    const Entry entries[] = {
        {false, "I", "2025-03-01", 40, 100, 0},     // unpaid since last year
        {false, "I", "2025-05-05", 30, 101, 500},   // paid last year
        {false, "I", "2026-06-17", 25.5, 102, 501}, // paid today
        {false, "VI", "2026-06-17", 12, 103, 0},
        {false, "R", "2026-06-17", -50, 501, 0},
        {false, "VR", "2026-06-01", -20, 502, 0},
        {false, "R", "2026-01-05", -5, 497, 0},
        {false, "R", "2025-12-31", -7, 496, 0},
        {false, "Q", "2026-06-15", 99, 200, 0},
        {false, "Q", "2026-06-13", 98, 201, 0}, // the Saturday before the week
        {false, "RF", "2026-02-10", 15, 300, 0},
        {false, "RF", "2026-05-31", 16, 302, 0},
        {false, "IA", "2026-06-17", 5, 0, 0},
        {true, "I", "2026-06-17", 60, 90, 499}, // archived by today's cash up
        {true, "R", "2026-06-17", -60, 499, 0},
        {true, "I", "2026-06-14", 10, 80, 498},
        {true, "R", "2026-06-14", -10, 498, 0},
    };
    for (const Entry& entry : entries) {
        QString date = QString::fromLatin1(entry.date);
        // "23:59:59" is the latest time of a day, so a row stamped with it must still fall inside
        // that day's period.
        if (withTimes)
            date += QStringLiteral(" 23:59:59");
        if (!TestDatabase::exec(
                QStringLiteral(
                    "INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber, CrossRef) "
                    "VALUES (7,?,?,?,?,?)")
                    .arg(entry.archived ? "JournalArchive" : "Journal"),
                {QString::fromLatin1(entry.code), date, SqlNumber::money(entry.amount), entry.number,
                 entry.crossRef}))
            return false;
    }
    // Account 8's invoice is dated today, so any period listing 999 would have leaked another
    // account's rows.
    return TestDatabase::exec("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber, "
                              "CrossRef) VALUES (8,'I','2026-06-17','9.00',999,0)");
}

void TestAccountHistory::periodsListTheirRows()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // SQLite keeps whatever text it is given: dates with a time must count too.
    QVERIFY(addLedgerRows(engineName == QLatin1String("sqlite")));

    // One expected string per list: the MyNumber of each row listed, joined by '|'.
    struct Case
    {
        AccountHistory::Period period;
        const char* invoices;
        const char* receipts;
        const char* quotes;
        const char* refunds;
    };
    // Newest at the top.
    const Case cases[] = {
        {AccountHistory::Today, "103|102|100", "501", "", ""},
        {AccountHistory::ThisWeek, "103|102|90|80|100", "501|499|498", "200", ""},
        {AccountHistory::ThisMonth, "103|102|90|80|100", "501|499|498|502", "200|201", ""},
        {AccountHistory::ThisYear, "103|102|90|80|100", "501|499|498|502|497", "200|201", "302|300"},
        {AccountHistory::Forever, "103|102|90|80|101|100", "501|499|498|502|497|496", "200|201", "302|300"},
    };
    // Traced through the table: unpaid invoice 100 appears in every period, and paid invoice 101
    // only in Forever. Archived 90 and 499, though dated today, are listed only from ThisWeek
    // onwards. Quote 201 of Saturday 13 June appears only from ThisMonth, refund 302 of 31 May
    // only from ThisYear, and the IA row in no list at all.
    for (const Case& c : cases) {
        // The invoice list needs a fourth column for the paying receipt; the other three lists get
        // three.
        QTreeWidget invoices, receipts, quotes, refunds;
        invoices.setColumnCount(4);
        for (QTreeWidget* list : {&receipts, &quotes, &refunds})
            list->setColumnCount(3);
        // `show()` returns false if reading the rows fails.
        QVERIFY(AccountHistory({&invoices, &receipts, &quotes, &refunds}).show(7, c.period, today()));
        // The period's number heads each failure message, so a mismatch names the case it came
        // from.
        const QByteArray period = "period " + QByteArray::number(c.period);
        QVERIFY2(column(&invoices, 0) == QLatin1String(c.invoices),
                 period + ": " + column(&invoices, 0).toLatin1());
        QVERIFY2(column(&receipts, 0) == QLatin1String(c.receipts),
                 period + ": " + column(&receipts, 0).toLatin1());
        QVERIFY2(column(&quotes, 0) == QLatin1String(c.quotes),
                 period + ": " + column(&quotes, 0).toLatin1());
        QVERIFY2(column(&refunds, 0) == QLatin1String(c.refunds),
                 period + ": " + column(&refunds, 0).toLatin1());
    }

    // Nothing chosen (-1): empty lists, no error.
    const std::optional<QList<AccountHistory::Row>> none =
        AccountHistory::read(-1, AccountHistory::Forever, today());
    // An engaged optional means the read succeeded; only its contents are empty.
    QVERIFY(none);
    QVERIFY(none->isEmpty());
}

void TestAccountHistory::rowsShowAsTheirKind()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(addLedgerRows(false));
    QTreeWidget invoices, receipts, quotes, refunds;
    invoices.setColumnCount(4);
    for (QTreeWidget* list : {&receipts, &quotes, &refunds})
        list->setColumnCount(3);
    QVERIFY(
        AccountHistory({&invoices, &receipts, &quotes, &refunds}).show(7, AccountHistory::Today, today()));

    // Amounts are formatted the same way the lists format them, so the comparison does not depend
    // on the locale's decimal mark.
    const auto n = [](double value) { return utility->formatNumber(value, 2); };
    // Newest first: voided 103, paid 102, then 100 from last year.
    QCOMPARE(column(&invoices, 1), QStringLiteral("2026-06-17|2026-06-17|2025-03-01"));
    QCOMPARE(column(&invoices, 2), QStringList({n(12), n(25.5), n(40)}).join('|'));
    // The paying receipt beside a paid invoice; nothing beside the unpaid or voided ones.
    QCOMPARE(column(&invoices, 3), QStringLiteral("|501|"));
    // A receipt stored as -50.00 is listed as paid: 50.00.
    QCOMPARE(column(&receipts, 2), n(50));

    // The voided invoice: mid colour, and no click makes it the row the
    // buttons act on.
    auto* voided = static_cast<ColourListItem*>(invoices.topLevelItem(0));
    // Item 0 is voided 103 and item 1 is paid 102, per the date order checked above.
    auto* paid = static_cast<ColourListItem*>(invoices.topLevelItem(1));
    QCOMPARE(voided->colour, 1);
    QCOMPARE(paid->colour, 0);
    QVERIFY(!(voided->flags() & Qt::ItemIsSelectable));
    QVERIFY(paid->flags() & Qt::ItemIsSelectable);
    // The widget must be shown and exposed before the clicks can reach its viewport.
    invoices.resize(400, 200);
    invoices.show();
    QVERIFY(QTest::qWaitForWindowExposed(&invoices));
    // Clicking the voided row must neither make it current nor select anything.
    QTest::mouseClick(invoices.viewport(), Qt::LeftButton, {}, invoices.visualItemRect(voided).center());
    QVERIFY(invoices.currentItem() != voided);
    QVERIFY(invoices.selectedItems().isEmpty());
    QTest::mouseClick(invoices.viewport(), Qt::LeftButton, {}, invoices.visualItemRect(paid).center());
    QCOMPARE(invoices.currentItem(), paid);

    // The voided receipt of this month likewise.
    QTreeWidget monthInvoices, monthReceipts, monthQuotes, monthRefunds;
    // Quotes and refunds stay at the default column count; only the receipts are read here.
    monthInvoices.setColumnCount(4);
    monthReceipts.setColumnCount(3);
    QVERIFY(AccountHistory({&monthInvoices, &monthReceipts, &monthQuotes, &monthRefunds})
                .show(7, AccountHistory::ThisMonth, today()));
    // In ThisMonth the receipts run 501|499|498|502, so index 3 is the voided 502.
    auto* voidedReceipt = static_cast<ColourListItem*>(monthReceipts.topLevelItem(3));
    QCOMPARE(voidedReceipt->text(0), QStringLiteral("502"));
    // Stored as -20, it is listed as 20.
    QCOMPARE(voidedReceipt->text(2), n(20));
    QCOMPARE(voidedReceipt->colour, 1);
    QVERIFY(!(voidedReceipt->flags() & Qt::ItemIsSelectable));
}

QTEST_MAIN(TestAccountHistory)
#include "tst_accounthistory.moc"
