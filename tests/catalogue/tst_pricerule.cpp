/*
 * Tests the selling-price rule, the next free product code and message marker filling, each
 * checked against fixed expected text. Every price check formats its result to two decimals, so a
 * rounding difference of one cent shows up as a failed string match. The data functions feed one
 * row at a time into the matching test function through QFETCH and QTEST.
 */
#include "catalogue/InventoryStore.h"
#include "catalogue/MarkerText.h"
#include "catalogue/PriceRule.h"

#include <QtTest>

// The selling-price rule, code numbering and message markers.
class TestPriceRule : public QObject
{
    Q_OBJECT

private slots:
    void sellingPrices_data();
    void sellingPrices();
    void conflictAnswers();
    void zeroFactorsGiveNoAnswer();
    void codeNumbering_data();
    void codeNumbering();
    void markers_data();
    void markers();
};

void TestPriceRule::sellingPrices_data()
{
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("markup");
    QTest::addColumn<bool>("tax1");
    QTest::addColumn<bool>("tax2");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("check");

    // Rates 0.14 and 0.05.
    QTest::newRow("worked example") << 10.0 << 1.5 << true << false << "17.10"
                                    << "17.10";
    QTest::newRow("each tax rounded alone") << 7.35 << 1.5 << true << false << "12.56"
                                            << "12.57";
    // With both taxes the price is 11.02 + 1.54 + 0.55 = 13.11, while 11.025 × 1.19 = 13.11975
    // gives 13.12 for the check value.
    QTest::newRow("both taxes") << 7.35 << 1.5 << true << true << "13.11"
                                << "13.12";
    QTest::newRow("no tax counts") << 7.35 << 1.5 << false << false << "11.02"
                                   << "11.02";
}

void TestPriceRule::sellingPrices()
{
    QFETCH(double, cost);
    QFETCH(double, markup);
    QFETCH(bool, tax1);
    QFETCH(bool, tax2);
    PriceRule rule;
    rule.cost = cost;
    // All three markups are set because sellingPrice reads index 0 and checkValue reads index 2.
    rule.markups = {markup, markup, markup};
    rule.rate1 = 0.14;
    rule.rate2 = 0.05;
    rule.tax1Counts = tax1;
    rule.tax2Counts = tax2;
    QTEST(QString::number(rule.sellingPrice(0), 'f', 2), "price");
    QTEST(QString::number(rule.checkValue(2), 'f', 2), "check");
}

void TestPriceRule::conflictAnswers()
{
    PriceRule rule;
    rule.cost = 10;
    rule.markups = {1.5, 1.5, 1.5};
    rule.rate1 = 0.14;
    rule.tax1Counts = true;
    double value = 0;
    // Working back from 20 gives 20 / (1.5 × 1.14) ≈ 11.696, stored as 11.70, and pricing that
    // again gives 20.01 rather than 20, so the round trip may miss by a cent.
    QVERIFY(rule.costFor(20, &value));
    QCOMPARE(QString::number(value, 'f', 2), QStringLiteral("11.70"));
    rule.cost = 11.70;
    QCOMPARE(QString::number(rule.sellingPrice(0), 'f', 2), QStringLiteral("20.01"));

    rule.cost = 10;
    // 20 / (10 × 1.14) ≈ 1.754 becomes 1.75, which prices back to 17.50 + 2.45 = 19.95.
    QVERIFY(rule.markupFor(20, &value));
    QCOMPARE(QString::number(value, 'f', 2), QStringLiteral("1.75"));
    rule.markups[0] = 1.75;
    QCOMPARE(QString::number(rule.sellingPrice(0), 'f', 2), QStringLiteral("19.95"));
}

void TestPriceRule::zeroFactorsGiveNoAnswer()
{
    PriceRule rule;
    // The starting value 42 shows that a failed solve leaves the output untouched.
    double value = 42;
    rule.markups = {0, 1, 1};
    rule.cost = 0;
    QVERIFY(!rule.costFor(20, &value));
    QVERIFY(!rule.markupFor(20, &value));
    QCOMPARE(value, 42.0);
}

void TestPriceRule::codeNumbering_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("next");
    // An empty table gives 0, but a table with only non-numeric codes gives 1.
    QTest::newRow("empty table") << QStringList() << 0;
    // Only numeric codes from 0 to 99999 count, so 12 is the highest here and a long barcode is
    // ignored.
    QTest::newRow("7, 12, ABC, barcode") << QStringList{"7", "12", "ABC", "6001234567890"} << 13;
    QTest::newRow("only words") << QStringList{"ABC", "X1"} << 1;
    QTest::newRow("top of the range") << QStringList{"99999", "5"} << 100000;
    // 100000 and -4 fall outside the range, so only 3 counts.
    QTest::newRow("past the range") << QStringList{"100000", "-4", "3"} << 4;
}

void TestPriceRule::codeNumbering()
{
    QFETCH(QStringList, codes);
    QTEST(InventoryStore::nextCode(codes), "next");
}

void TestPriceRule::markers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("filled");
    QTest::newRow("in turn") << "Update %1 : Code was %2 now %3" << QStringList{"COLA", "C1", "C2"}
                             << "Update COLA : Code was C1 now C2";
    // The second %1 takes the next argument, "Enabled", instead of repeating "COLA".
    QTest::newRow("repeated marker") << "Update %1 : Tax1 %1" << QStringList{"COLA", "Enabled"}
                                     << "Update COLA : Tax1 Enabled";
    // Inserted text is not scanned again, so a marker inside a value stays literal.
    QTest::newRow("marker in a value")
        << "Added %1 Stock Level %2" << QStringList{"50%1 OFF", "2"} << "Added 50%1 OFF Stock Level 2";
    QTest::newRow("out of order") << "%2 then %1" << QStringList{"one", "two"} << "two then one";
}

void TestPriceRule::markers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QTEST(MarkerText::fill(text, arguments), "filled");
}

QTEST_GUILESS_MAIN(TestPriceRule)
#include "tst_pricerule.moc"
