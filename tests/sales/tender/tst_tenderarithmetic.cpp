/*
 * Checks TenderArithmetic::compute against a table of tendered figures, and
 * TenderArithmetic::assist for the card, cheque and EFT assists. compute copies each row's due,
 * cash, card, tip and keepCredit into a TenderFigures and compares the TenderResult's balance,
 * change, tip and automatic-tip flag with the row. assists uses one set of figures and expects
 * each assist to be the amount due, less every other tender, plus the tip.
 */
#include "sales/tender/TenderArithmetic.h"

#include <QtTest>

// Balance, change and tip from the tendered figures, as the panel shows
// them, and the assist buttons' rest of the amount due.
class TestTenderArithmetic : public QObject
{
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
    void assists();
};

void TestTenderArithmetic::compute_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("card");
    QTest::addColumn<double>("tip");
    QTest::addColumn<bool>("keepCredit");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("change");
    QTest::addColumn<double>("tipAfter");
    QTest::addColumn<bool>("automaticTip");

    QTest::newRow("cash short") << 100.0 << 60.0 << 0.0 << 0.0 << false << 40.0 << 0.0 << 0.0 << false;
    QTest::newRow("cash over") << 100.0 << 120.0 << 0.0 << 0.0 << false << 0.0 << 20.0 << 0.0 << false;
    QTest::newRow("cash over with tip")
        << 100.0 << 120.0 << 0.0 << 5.0 << false << 0.0 << 15.0 << 5.0 << false;
    // The overpayment becomes the tip and the bill is settled: balance 0.
    QTest::newRow("card over, automatic tip")
        << 100.0 << 0.0 << 110.0 << 0.0 << false << 0.0 << 0.0 << 10.0 << true;
    // A single cent of cash turns the card overpayment into change instead of a tip: 100 due
    // against 110.01 tendered gives change 10.01, tip 0 and no automatic tip.
    QTest::newRow("card over, cash disables it")
        << 100.0 << 0.01 << 110.0 << 0.0 << false << 0.0 << 10.01 << 0.0 << false;
    // Keeping credit leaves the overpayment as a negative balance: 100 due and 120 cash give -20,
    // with no change.
    QTest::newRow("keep credit") << 100.0 << 120.0 << 0.0 << 0.0 << true << -20.0 << 0.0 << 0.0 << false;
    QTest::newRow("keep credit drops typed tip")
        << 100.0 << 120.0 << 0.0 << 5.0 << true << -20.0 << 0.0 << 0.0 << false;
    QTest::newRow("exact") << 100.0 << 100.0 << 0.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << false;
    // A negative amount due, paid out with the same negative cash, settles to zero with no change.
    QTest::newRow("credit paid out") << -12.5 << -12.5 << 0.0 << 0.0 << false << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("nothing tendered") << 35.0 << 0.0 << 0.0 << 0.0 << false << 35.0 << 0.0 << 0.0 << false;
}

void TestTenderArithmetic::compute()
{
    QFETCH(double, due);
    QFETCH(double, cash);
    QFETCH(double, card);
    QFETCH(double, tip);
    QFETCH(bool, keepCredit);
    TenderFigures f;
    f.due = due;
    f.cash = cash;
    f.card = card;
    f.tip = tip;
    f.keepCredit = keepCredit;
    const TenderResult r = TenderArithmetic::compute(f);
    QTEST(r.balance, "balance");
    QTEST(r.change, "change");
    QTEST(r.tip, "tipAfter");
    QTEST(r.automaticTip, "automaticTip");
    // In every row, change is shown and the tip can be entered exactly when credit is not kept.
    QCOMPARE(r.changeVisible, !keepCredit);
    QCOMPARE(r.tipEnabled, !keepCredit);
}

void TestTenderArithmetic::assists()
{
    TenderFigures f;
    f.due = 100;
    f.cash = 20;
    f.card = 7; // replaced by the card assist, counted by the others
    f.cheque = 10;
    f.coupon = 5;
    f.eft = 15;
    f.tip = 3;
    // The card's own 7 is left out: 100 - 50 + 3 = 53.
    QCOMPARE(TenderArithmetic::assist(f, TenderArithmetic::CardAssist), 100.0 - (20 + 10 + 5 + 15) + 3);
    // 100 - 47 + 3 = 56, with the card counted and the cheque left out.
    QCOMPARE(TenderArithmetic::assist(f, TenderArithmetic::ChequeAssist), 100.0 - (20 + 7 + 5 + 15) + 3);
    // 100 - 42 + 3 = 61; the coupon is counted by all three assists.
    QCOMPARE(TenderArithmetic::assist(f, TenderArithmetic::EftAssist), 100.0 - (20 + 7 + 5 + 10) + 3);
}

QTEST_APPLESS_MAIN(TestTenderArithmetic)
#include "tst_tenderarithmetic.moc"
