// The three period documents on small books of their own, on every engine:
// the days of monthend1 with their counts and averages, the departments of
// monthend2 with prices that include or exclude tax, and the taxes and
// tenders of monthend3 with the worked examples of a line of 114.00 that
// includes VAT and one of 100.00 that does not.

#include "TillFixture.h"

#include "core/db/SqlStatement.h"
#include "reports/PeriodDocuments.h"
#include "till/Utility.h"

#include <QApplication>
#include <QXmlStreamReader>
#include <QtTest>

// Each slot pairs with a _data function giving at least one row per engine, so every test runs
// once per engine. Each test builds its own TillFixture, inserts only the rows it needs, and then
// reads the XML of the February 2024 period documents.
class TestPeriodDocuments : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before any test slot, so the application setup is in place before the
    // first fixture.
    void initTestCase() { setUpTestApplication(); }
    // Rows come from TillFixture::addEngineRows; the test reads only engineName from them.
    void emptyPeriod_data() { TillFixture::addEngineRows(); }
    void emptyPeriod();
    void days_data() { TillFixture::addEngineRows(); }
    void days();
    // Its own table adds the tax mode and the expected BAR and total figures to each engine's row.
    void departments_data();
    void departments();
    void departmentsOnlyInLines_data() { TillFixture::addEngineRows(); }
    void departmentsOnlyInLines();
    // Its own table adds the tax mode, the line's price and flags, whether the invoice header
    // exists, and the expected head figures.
    void taxes_data();
    void taxes();
    void tenders_data() { TillFixture::addEngineRows(); }
    void tenders();
};

namespace {

using Attributes = QMap<QString, QString>;
// One start element of a document, with its attributes by name.
struct Element
{
    QString name;
    Attributes attributes;
};

// Flattens a document into its start elements in document order, whatever their depth, dropping
// the velkora root. On malformed XML, atEnd() turns true at the error, so the loop stops and
// returns the elements read so far.
QList<Element> elementsOf(const QString& document)
{
    QList<Element> elements;
    QXmlStreamReader reader(document);
    // readNextStartElement() returns false at an end element as well as at the end, so the atEnd()
    // test keeps the loop going past closing tags; the check below skips any token that is not a
    // start element.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (!reader.isStartElement())
            continue;
        Element element{reader.name().toString(), {}};
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            element.attributes.insert(attribute.name().toString(), attribute.value().toString());
        if (element.name != QLatin1String("velkora"))
            elements << element;
    }
    return elements;
}

// Keeps the elements with the given name in document order, so at(0) is the first such element.
QList<Element> named(const QList<Element>& elements, const char* name)
{
    QList<Element> found;
    for (const Element& element : elements) {
        if (element.name == QLatin1String(name))
            found << element;
    }
    return found;
}

// "name=value" pairs of the attributes asked for, in the order asked.
QString figures(const Element& element, const char* names)
{
    QStringList pairs;
    // Names are split on single spaces, and the pairs keep the order asked. An attribute that is
    // absent or empty gives a bare "name=", as in the tails' "percent=".
    for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' ')))
        pairs << name + QLatin1Char('=') + element.attributes.value(name);
    return pairs.join(QLatin1Char(' '));
}

// Passes SQL and its bound values to SqlStatement::run; the values default to none.
bool run(const QString& sql, const QVariantList& values = {})
{
    return SqlStatement::run(sql, values);
}

// Writes one ledger row into the named table, Journal or JournalArchive; Status and CrossRef are
// not set. Rounding defaults to 0.00, and days() passes 0.02 for its 30.02 invoice.
bool ledgerRow(const char* table, int account, const char* code, const char* date, const char* amount,
               int number, const char* rounding = "0.00")
{
    return run(QStringLiteral("INSERT INTO %1 (AccountNumber,Description,MyDate,Amount,MyNumber,Rounding) "
                              "VALUES (?,?,?,?,?,?)")
                   .arg(QLatin1String(table)),
               {account, code, date, amount, number, rounding});
}

// Every header is on account 1, dated 2024-02-10 12:00:00, with the given status; the default
// rates match the ones site() sets.
bool invoice(int number, const char* status, const char* tax1 = "0.1400", const char* tax2 = "0.0200")
{
    return run(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Tax1,Tax2) "
                              "VALUES (?,'2024-02-10 12:00:00',1,?,?,?)"),
               {number, status, tax1, tax2});
}

// One line of quantity 1.00 and description THING, into InvoiceItem or InvoiceItemArchive. Its
// date defaults to 2024-02-10; departments() passes a January date to show that the invoice's
// ledger date, not the line's, decides the period.
bool line(const char* table, int invoiceNumber, const char* category, const char* department,
          const char* price, const char* cost, const char* tax1, const char* tax2,
          const char* date = "2024-02-10")
{
    return run(
        QStringLiteral("INSERT INTO %1 (InvoiceNumber,MyDate,Quantity,Category,Department,Price,Cost,Tax1,"
                       "Tax2,Description) VALUES (?,?,'1.00',?,?,?,?,?,?,'THING')")
            .arg(QLatin1String(table)),
        {invoiceNumber, date, category, department, price, cost, tax1, tax2});
}

// Sets TaxMode 'I' or 'E', the rates 14% and 2%, and their names. loadSysInfo(true) runs only if
// the UPDATE succeeded, because && stops at the first false.
bool site(bool inclusive)
{
    return run(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1='0.1400', Tax2='0.0200', Tax1Name='VAT', "
                              "Tax2Name='LEVY'"),
               {inclusive ? "I" : "E"}) &&
           utility->loadSysInfo(true);
}

// The whole of February 2024, a leap month ending on the 29th, printed on 1 March at 09:00.
PeriodDocuments february()
{
    return PeriodDocuments(QDate(2024, 2, 1), QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
}

} // namespace

// No rows at all: monthend1 has the first day with nothing and a count of
// 0; monthend2 the interest and the totals, no unnamed row of nothing;
// monthend3 no tender; every share and average 0.00.
void TestPeriodDocuments::emptyPeriod()
{
    QFETCH(QString, engineName);
    TillFixture till;
    // Each test starts from a fresh fixture for its engine and stops at once if that cannot be set
    // up.
    TEST_REQUIRE(till.setUp(engineName));
    PeriodDocuments period = february();

    const QList<Element> first = elementsOf(period.monthend1().document);
    // Even with no rows, the first day gets an item, so the day list is never empty.
    QCOMPARE(named(first, "item").size(), 1);
    QCOMPARE(
        figures(named(first, "item").at(0), "day date count invtotal rectotal invave recave"),
        QStringLiteral("day=01 date=2024-02-01 count=0 invtotal=0.00 rectotal=0.00 invave=0.00 recave=0.00"));
    QCOMPARE(figures(named(first, "tail").at(0), "count invtotal rectotal invave recave"),
             QStringLiteral("count=0 invtotal=0.00 rectotal=0.00 invave=0.00 recave=0.00"));
    // The period runs to 23:59:59 of its last day, so the whole of the 29th is inside.
    QCOMPARE(named(first, "head").at(0).attributes.value(QStringLiteral("summary")),
             QStringLiteral("2024-02-01 00:00:00 - 2024-02-29 23:59:59"));

    const QList<Element> second = elementsOf(period.monthend2().document);
    QCOMPARE(named(second, "item").size(), 1);
    QCOMPARE(figures(named(second, "item").at(0), "description value percent"),
             QStringLiteral("description=Interest On Arrears value=0.00 percent=0.00"));
    // The totals leave percent empty, where the item rows show 0.00.
    QCOMPARE(figures(named(second, "tail").at(0), "description value cost percent margin"),
             QStringLiteral("description=Totals value=0.00 cost=0.00 percent= margin=0.00"));

    const QList<Element> third = elementsOf(period.monthend3().document);
    // With no receipts there is no tender item at all, but the tail still carries every total.
    QVERIFY(named(third, "item").isEmpty());
    QCOMPARE(
        figures(named(third, "tail").at(0), "rectotal disctotal badtotal inttotal total income"),
        QStringLiteral("rectotal=0.00 disctotal=0.00 badtotal=0.00 inttotal=0.00 total=0.00 income=0.00"));
}

// Lines of a department the list no longer holds keep their figures under
// the name the lines carry, after the listed ones; lines without a
// department get the unnamed row; everything adds up in the totals.
void TestPeriodDocuments::departmentsOnlyInLines()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(site(true));
    // Only BAR is listed; TERRACE and OLD GRILL exist only in the lines.
    QVERIFY(
        run(QStringLiteral("INSERT INTO Departments (Department,Rank,Image,Printer) VALUES ('BAR',1,'',0)")));
    QVERIFY(invoice(1, "C"));
    // The ledger amount is the sum of the four lines, 10.00 + 20.00 + 15.00 + 5.00 = 50.00.
    QVERIFY(ledgerRow("Journal", 1, "I", "2024-02-10 12:00:00", "50.00", 1));
    QVERIFY(line("InvoiceItem", 1, "Inventory", "BAR", "10.00", "4.00", "N", "N"));
    QVERIFY(line("InvoiceItem", 1, "Inventory", "TERRACE", "20.00", "5.00", "N", "N"));
    // An archived line of the same invoice: departments are gathered from both line tables.
    QVERIFY(line("InvoiceItemArchive", 1, "Inventory", "OLD GRILL", "15.00", "6.00", "N", "N"));
    QVERIFY(line("InvoiceItem", 1, "Inventory", "", "5.00", "1.00", "N", "N"));

    PeriodDocuments period = february();
    const QList<Element> document = elementsOf(period.monthend2().document);
    QStringList rows;
    // mid(1) skips the first item, the interest row seen in emptyPeriod, leaving only department
    // rows.
    for (const Element& item : named(document, "item").mid(1))
        rows << figures(item, "description value cost");
    // Unlisted names follow BAR in name order, OLD GRILL before TERRACE, and the line with an
    // empty department comes last.
    QCOMPARE(rows, (QStringList{
                       "description=BAR value=10.00 cost=4.00", "description=OLD GRILL value=15.00 cost=6.00",
                       "description=TERRACE value=20.00 cost=5.00", "description= value=5.00 cost=1.00"}));
    // Values 10.00 + 15.00 + 20.00 + 5.00 = 50.00 and costs 4.00 + 6.00 + 5.00 + 1.00 = 16.00;
    // with both tax flags 'N', the values equal the prices.
    QCOMPARE(figures(named(document, "tail").at(0), "value cost"), QStringLiteral("value=50.00 cost=16.00"));
}

// A day of receipts only, a day of voids and quotes only (no line), rows
// of one day at different times (one line), a refund with the receipts and
// interest with the invoices; the last day has receipts only.
void TestPeriodDocuments::days()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    // A receipt's -40.00 shows as a positive 40.00 in rectotal.
    QVERIFY(ledgerRow("Journal", 1, "R", "2024-02-03", "-40.00", 60));
    QVERIFY(ledgerRow("Journal", 1, "VI", "2024-02-05 10:00:00", "12.00", 1));
    QVERIFY(ledgerRow("Journal", 1, "VR", "2024-02-05", "-12.00", 61));
    QVERIFY(ledgerRow("Journal", 1, "Q", "2024-02-05 11:00:00", "99.00", 2));
    // 30.02 with 0.02 rounding counts as 30.00.
    QVERIFY(ledgerRow("Journal", 1, "I", "2024-02-07 09:00:00", "30.02", 3, "0.02"));
    QVERIFY(ledgerRow("JournalArchive", 1, "I", "2024-02-07 21:00:00", "20.00", 4));
    QVERIFY(ledgerRow("Journal", 1, "RF", "2024-02-07 22:00:00", "-5.00", 5));
    // Day 07 holds invoices 30.00 + 20.00 plus interest 1.00, an invtotal of 51.00, while the
    // refund's 5.00 joins the receipts.
    QVERIFY(ledgerRow("Journal", 1, "IA", "2024-02-07", "1.00", 0));
    QVERIFY(ledgerRow("Journal", 1, "R", "2024-02-29", "-50.00", 62));
    // Midnight of 1 March lies past the period's end, so the 1000.00 shows nowhere.
    QVERIFY(ledgerRow("Journal", 1, "I", "2024-03-01 00:00:00", "1000.00", 6)); // March

    PeriodDocuments period = february();
    const QList<Element> document = elementsOf(period.monthend1().document);
    QStringList days;
    for (const Element& item : named(document, "item"))
        days << figures(item, "day count invtotal rectotal invave recave");
    // Day 05 has no item. Day 07's count of 3 divides both totals: invave 51.00 / 3 = 17.00 and
    // recave 5.00 / 3 = 1.67.
    QCOMPARE(days, (QStringList{
                       QStringLiteral("day=01 count=0 invtotal=0.00 rectotal=0.00 invave=0.00 recave=0.00"),
                       QStringLiteral("day=03 count=0 invtotal=0.00 rectotal=40.00 invave=0.00 recave=0.00"),
                       QStringLiteral("day=07 count=3 invtotal=51.00 rectotal=5.00 invave=17.00 recave=1.67"),
                       QStringLiteral("day=29 count=0 invtotal=0.00 rectotal=50.00 invave=0.00 recave=0.00"),
                   }));
    // The tail divides the period totals by the period count: rectotal 40.00 + 5.00 + 50.00 =
    // 95.00, and 95.00 / 3 = 31.67.
    QCOMPARE(figures(named(document, "tail").at(0), "count invtotal rectotal invave recave"),
             QStringLiteral("count=3 invtotal=51.00 rectotal=95.00 invave=17.00 recave=31.67"));
}

void TestPeriodDocuments::departments_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("totals");
    // Percent is value over the invoice income of 10.00, e.g. 13.05 / 10.00 = 130.50. Margin is
    // cost over value: 6.00 / 13.05 = 45.98 and 6.00 / 14.98 = 40.05. Cost 6.00 is 4.00 + 2.00 +
    // 0.00, and the exclusive 14.98 is 11.40 + 5.86 - 2.28.
    for (const TestEngine& engine : TestEnvironment::engines()) {
        // BAR: 10.00 (VAT) + 5.05 (VAT and levy) + a refund of -2.00 (VAT).
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" inclusive")))
            << engine.name << true << "value=13.05 cost=6.00 percent=130.50 margin=45.98"
            << "value=13.05 cost=6.00 percent= margin=45.98";
        // Each line's tax at today's rates, rounded a line at a time: 1.40,
        // 0.71 + 0.10, -0.28.
        QTest::newRow(qPrintable(engine.name + QStringLiteral(" exclusive")))
            << engine.name << false << "value=14.98 cost=6.00 percent=149.80 margin=40.05"
            << "value=14.98 cost=6.00 percent= margin=40.05";
    }
}

// Lines count by their invoice's ledger date; quotes, voided invoices,
// open orders and other categories do not; the income is the invoices.
void TestPeriodDocuments::departments()
{
    QFETCH(QString, engineName);
    QFETCH(bool, inclusive);
    QFETCH(QString, bar);
    QFETCH(QString, totals);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(site(inclusive));
    QVERIFY(
        run(QStringLiteral("INSERT INTO Departments (Department,Rank,Image,Printer) VALUES ('BAR',1,'',0)")));
    QVERIFY(run(
        QStringLiteral("INSERT INTO Departments (Department,Rank,Image,Printer) VALUES ('GRILL',2,'',0)")));
    // Invoices 1 to 4 are 'C' and 5 is 'P', an open order whose GRILL line of 80.00 has no ledger
    // row.
    for (int number = 1; number <= 5; ++number)
        QVERIFY(invoice(number, number == 5 ? "P" : "C"));
    QVERIFY(ledgerRow("Journal", 1, "I", "2024-02-10 12:00:00", "10.00", 1));
    // Invoice 2's refund row is archived, yet its -2.00 BAR line still counts.
    QVERIFY(ledgerRow("JournalArchive", 1, "RF", "2024-02-12", "-2.00", 2));
    QVERIFY(ledgerRow("Journal", 1, "Q", "2024-02-12", "50.00", 3));
    QVERIFY(ledgerRow("Journal", 1, "VI", "2024-02-12", "70.00", 4));
    // Dated 2024-01-31, outside February, but counted through invoice 1's ledger date of
    // 2024-02-10.
    QVERIFY(line("InvoiceItemArchive", 1, "Inventory", "BAR", "10.00", "4.00", "Y", "N", "2024-01-31"));
    QVERIFY(line("InvoiceItem", 1, "Inventory", "BAR", "5.05", "2.00", "Y", "Y"));
    // Only Inventory lines add: this Remarks line's 7.00 is absent from BAR's 13.05.
    QVERIFY(line("InvoiceItem", 1, "Remarks", "BAR", "7.00", "0.00", "Y", "N"));
    QVERIFY(line("InvoiceItem", 2, "Inventory", "BAR", "-2.00", "0.00", "Y", "N"));
    // GRILL's lines belong to a quote (3), a voided invoice (4) and an open order (5), so GRILL
    // shows 0.00 throughout.
    QVERIFY(line("InvoiceItem", 3, "Inventory", "GRILL", "50.00", "9.00", "Y", "N"));
    QVERIFY(line("InvoiceItem", 4, "Inventory", "GRILL", "70.00", "9.00", "Y", "N"));
    QVERIFY(line("InvoiceItem", 5, "Inventory", "GRILL", "80.00", "9.00", "Y", "N"));

    PeriodDocuments period = february();
    const QList<Element> document = elementsOf(period.monthend2().document);
    const QList<Element> items = named(document, "item");
    // The interest row, BAR and GRILL; a listed department keeps its row even when nothing counts.
    QCOMPARE(items.size(), 3);
    QCOMPARE(figures(items.at(1), "description"), QStringLiteral("description=BAR"));
    QCOMPARE(figures(items.at(1), "value cost percent margin"), bar);
    QCOMPARE(figures(items.at(2), "description value cost percent margin"),
             QStringLiteral("description=GRILL value=0.00 cost=0.00 percent=0.00 margin=0.00"));
    QCOMPARE(figures(named(document, "tail").at(0), "value cost percent margin"), totals);
}

void TestPeriodDocuments::taxes_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("tax1Flag");
    QTest::addColumn<QString>("tax2Flag");
    QTest::addColumn<bool>("invoiceKept");
    QTest::addColumn<QString>("head");
    // Inclusive 114.00 with VAT holds 114.00 × 14 / 114 = 14.00 of tax. Exclusive 100.00 adds
    // 100.00 × 0.14 = 14.00 to make 114.00. Both taxes inside 116.00 give 14.00 and 116.00 × 2 /
    // 116 = 2.00, and the full price shows under each tax the line bears.
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " 114.00 with VAT included")
            << engine.name << true << "114.00"
            << "Y"
            << "N" << true
            << "invtax1total=114.00 invtax2total=0.00 invexmtotal=0.00 tax1total=14.00 tax2total=0.00 "
               "total=114.00";
        QTest::newRow(name + " 100.00 with VAT on top")
            << engine.name << false << "100.00"
            << "Y"
            << "N" << true
            << "invtax1total=100.00 invtax2total=0.00 invexmtotal=0.00 tax1total=14.00 tax2total=0.00 "
               "total=114.00";
        QTest::newRow(name + " both taxes included")
            << engine.name << true << "116.00"
            << "Y"
            << "Y" << true
            << "invtax1total=116.00 invtax2total=116.00 invexmtotal=0.00 tax1total=14.00 tax2total=2.00 "
               "total=116.00";
        // Both flags 'N': the price goes to invexmtotal instead of a tax column.
        QTest::newRow(name + " exempt")
            << engine.name << true << "30.00"
            << "N"
            << "N" << true
            << "invtax1total=0.00 invtax2total=0.00 invexmtotal=30.00 tax1total=0.00 "
               "tax2total=0.00 total=30.00";
        // Flags other than Y and N put the line in no column, yet it still counts in total.
        QTest::newRow(name + " flags neither Y nor N")
            << engine.name << true << "30.00"
            << ""
            << "X" << true
            << "invtax1total=0.00 invtax2total=0.00 invexmtotal=0.00 tax1total=0.00 tax2total=0.00 "
               "total=30.00";
        // Without its Invoice header, the line still counts as carrying VAT, but its tax comes out
        // 0.00.
        QTest::newRow(name + " invoice row gone: no rates")
            << engine.name << true << "114.00"
            << "Y"
            << "N" << false
            << "invtax1total=114.00 invtax2total=0.00 invexmtotal=0.00 tax1total=0.00 tax2total=0.00 "
               "total=114.00";
    }
}

// Only the lines of the period's posted invoices and refunds count: a
// quote's and an open order's lines of the same days do not.
void TestPeriodDocuments::taxes()
{
    QFETCH(QString, engineName);
    QFETCH(bool, inclusive);
    QFETCH(QString, price);
    QFETCH(QString, tax1Flag);
    QFETCH(QString, tax2Flag);
    QFETCH(bool, invoiceKept);
    QFETCH(QString, head);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(site(inclusive));
    // The header carries the rates 0.1400 and 0.0200; the last case leaves it out.
    if (invoiceKept)
        QVERIFY(invoice(1, "C"));
    // The ledger row is 114.00 in every case; the figures follow the line's price and flags, as
    // the 100.00 and 116.00 cases show.
    QVERIFY(ledgerRow("Journal", 1, "I", "2024-02-10 12:00:00", "114.00", 1));
    QVERIFY(line("InvoiceItemArchive", 1, "Inventory", "BAR", qPrintable(price), "1.00", qPrintable(tax1Flag),
                 qPrintable(tax2Flag)));
    // Invoice 2's 500.00 line belongs to a quote, and invoice 3's 700.00 to an open order with no
    // ledger row; with both flags 'Y', either would raise every column if it counted.
    QVERIFY(invoice(2, "C"));
    QVERIFY(ledgerRow("Journal", 1, "Q", "2024-02-10", "500.00", 2));
    QVERIFY(line("InvoiceItem", 2, "Inventory", "BAR", "500.00", "1.00", "Y", "Y"));
    QVERIFY(invoice(3, "P"));
    QVERIFY(line("InvoiceItem", 3, "Inventory", "BAR", "700.00", "1.00", "Y", "Y"));

    PeriodDocuments period = february();
    const QList<Element> document = elementsOf(period.monthend3().document);
    QCOMPARE(figures(named(document, "head").at(0),
                     "invtax1total invtax2total invexmtotal tax1total tax2total total"),
             head);
    // The names come from the SysInfo row that site() writes.
    QCOMPARE(figures(named(document, "head").at(0), "tax1name tax2name"),
             QStringLiteral("tax1name=VAT tax2name=LEVY"));
}

// Tenders of the period's receipts in their order, a voided receipt and
// a zero tender left out; the Semper link names the transfers "On Acc";
// the tail takes coupons, bad debts and interest off.
void TestPeriodDocuments::tenders()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(site(true));
    // Turns on the Semper setting, under which EFT shows as "On Acc" in the expected items.
    settings->writeEntry(SettingsKeys::SemperEnabled, true);
    const QString receipt = QStringLiteral(
        "INSERT INTO Receipt (MyNumber,MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,EFTAmount,"
        "CouponAmount,BadDebtAmount) VALUES (?,?,1,?,?,?,?,?,?)");
    // Receipt 60 is cash 20.00 + EFT 50.00 + coupon 5.00 = 75.00, matching its R row; its card and
    // cheque of 0.00 give no item.
    QVERIFY(run(receipt, {60, "2024-02-03 10:00:00", "20.00", "0.00", "0.00", "50.00", "5.00", "0.00"}));
    // Receipt 61 is voided by its VR row, so its 100.00 cash is left out and Cash shows 20.00.
    QVERIFY(run(receipt, {61, "2024-02-04 10:00:00", "100.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    // Receipt 62 is bad debt only, at 23:00 on the last day, with its ledger row archived; it
    // still counts.
    QVERIFY(run(receipt, {62, "2024-02-29 23:00:00", "0.00", "0.00", "0.00", "0.00", "0.00", "25.00"}));
    QVERIFY(ledgerRow("Journal", 1, "R", "2024-02-03", "-75.00", 60));
    QVERIFY(ledgerRow("Journal", 1, "VR", "2024-02-04", "-100.00", 61));
    QVERIFY(ledgerRow("JournalArchive", 1, "R", "2024-02-29", "-25.00", 62));
    // D30 1.00 + D60 2.00 = 3.00 of interest, which the tail takes off.
    QVERIFY(run(QStringLiteral("INSERT INTO Interest (AccountNumber,MyDate,D30,D60,D90,D120) "
                               "VALUES (1,'2024-02-29','1.00','2.00','0.00','0.00')")));

    PeriodDocuments period = february();
    const QList<Element> document = elementsOf(period.monthend3().document);
    QStringList items;
    for (const Element& item : named(document, "item"))
        items << figures(item, "description value percent");
    // The tenders appear as cash, EFT, coupon, bad debt; each percent is its value over rectotal
    // 100.00 = 20.00 + 50.00 + 5.00 + 25.00.
    QCOMPARE(items, (QStringList{QStringLiteral("description=Cash value=20.00 percent=20.00"),
                                 QStringLiteral("description=On Acc value=50.00 percent=50.00"),
                                 QStringLiteral("description=Coupon value=5.00 percent=5.00"),
                                 QStringLiteral("description=Bad Debit value=25.00 percent=25.00")}));
    // total = 100.00 - 5.00 - 25.00 - 3.00 = 67.00, and income equals it here.
    QCOMPARE(figures(named(document, "tail").at(0), "rectotal disctotal badtotal inttotal total income"),
             QStringLiteral("rectotal=100.00 disctotal=-5.00 badtotal=-25.00 inttotal=-3.00 total=67.00 "
                            "income=67.00"));
}

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the test process runs under the C.UTF-8 locale whatever
    // the machine's own settings.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    TestPeriodDocuments test;
    // Runs the private slots in declaration order, each once for every row of its _data function;
    // the arguments pass QtTest's own options through.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_perioddocuments.moc"
