// Orders through the real window on every engine: F7 with its dockets,
// bills with both tax modes and cash rounding, refunds and quotes, a save
// that fails half-way, and the scratch table between two tills.

#include "OrderTill.h"

#include "core/db/SqlStatement.h"

#include <QTextEdit>

class TestOrderFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void tenLineOrderThroughF7_data() { TestEnvironment::addEngineRows("engine"); }
    void tenLineOrderThroughF7();
    void billPostsOnce_data();
    void billPostsOnce();
    void refundAndQuote_data() { TestEnvironment::addEngineRows("engine"); }
    void refundAndQuote();
    void failedSaveLeavesNothing_data() { TestEnvironment::addEngineRows("engine"); }
    void failedSaveLeavesNothing();
    void scratchTableBetweenTills_data() { TestEnvironment::addEngineRows("engine"); }
    void scratchTableBetweenTills();
    void secondTillWaitsForInvoiceLock_data() { TestEnvironment::addEngineRows("engine"); }
    void secondTillWaitsForInvoiceLock();
    void barcodesAndReload();
};

namespace {

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

double number(const QString& sql, const QVariantList& values = {})
{
    return scalar(sql, values).toDouble();
}

} // namespace

void TestOrderFlow::tenLineOrderThroughF7()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;

    for (const char* code : {"B1", "C1", "S1", "K1", "K2", "W1", "ab12"})
        till.enter(QString::fromLatin1(code));
    // A code stored in lower case is no exact match: a second Enter adds it.
    QCOMPARE(w->VendListView->topLevelItemCount(), 6);
    w->itemReturnPressed();
    till.enter(QStringLiteral("M1")); // a free extra at price 0
    w->TypeComboBox->setCurrentIndex(1);
    w->NotesEdit->setPlainText(QStringLiteral("no onions"));
    w->vendAddItem();
    w->TypeComboBox->setCurrentIndex(2);
    w->NotesEdit->setPlainText(QStringLiteral("regular guest"));
    w->vendAddItem();
    QCOMPARE(w->VendListView->topLevelItemCount(), 10);

    w->orderInvoice();

    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=2 AND Status='P'"),
             QStringLiteral("1"));
    const QString invoice = scalar("SELECT MyNumber FROM Invoice WHERE AccountNumber=2");
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
             QStringLiteral("10"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Returns WHERE InvoiceNumber=? AND Status='O'", {invoice}),
             QStringLiteral("1"));
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='ab12'"), 4.0);
    // The code is stored as the catalogue holds it, free text as 0 and upper case.
    QCOMPARE(scalar("SELECT Code FROM InvoiceItem WHERE Description='BOTTLE DEPOSIT'"),
             QStringLiteral("ab12"));
    QCOMPARE(number("SELECT Quantity FROM InvoiceItem WHERE Description='NO ONIONS'"), 0.0);
    QCOMPARE(scalar("SELECT Category FROM InvoiceItem WHERE Description='REGULAR GUEST'"),
             QStringLiteral("Notes"));

    // Label (bar, grill) first, then kitchen; the grill's steak only once.
    const QString label = till.printed(QStringLiteral("Label"));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    for (const char* shown : {"COLA 330ML", "DIET COLA", "WINE", "STEAK"})
        QVERIFY2(label.contains(QLatin1String(shown)), shown);
    for (const char* shown : {"BURGER", "CHIPS", "MUSTARD", "NO ONIONS"})
        QVERIFY2(kitchen.contains(QLatin1String(shown)), shown);
    for (const char* absent : {"STEAK", "COLA", "REGULAR GUEST", "BOTTLE"})
        QVERIFY2(!kitchen.contains(QLatin1String(absent)), absent);
    QVERIFY(till.printed(QStringLiteral("Invoice")).isEmpty());
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=1"), QStringLiteral("8"));

    // A second round: only its own lines reach the dockets.
    till.clearPrinted();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"), QStringLiteral("2"));
    till.enter(QStringLiteral("K1"));
    w->orderInvoice();
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
             QStringLiteral("12"));
    const QString secondKitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY(secondKitchen.contains(QLatin1String("CHIPS")));
    QVERIFY(!secondKitchen.contains(QLatin1String("BURGER")));
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA 330ML")));
    QVERIFY(!till.printed(QStringLiteral("Label")).contains(QLatin1String("WINE")));
}

void TestOrderFlow::billPostsOnce_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("due");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        // 22.80 carrying 14% plus 5.03 untaxed, rounded to 5 cents.
        QTest::newRow(name + " inclusive") << engine.name << true << 27.83 << "27.80";
        // 22.80 + 15% (3.42) + 5.03 = 31.25.
        QTest::newRow(name + " exclusive") << engine.name << false << 31.25 << "31.25";
    }
}

void TestOrderFlow::billPostsOnce()
{
    QFETCH(QString, engine);
    QFETCH(bool, inclusive);
    QFETCH(double, amount);
    QFETCH(QString, due);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Rounding=5"),
                              {inclusive ? "I" : "E", inclusive ? "0.1400" : "0.1500"}));
    QVERIFY(utility->loadSysInfo(true));
    OrderTill::addItem("P1", "PLATTER", "SHOP", "22.80", 0, "Y");
    OrderTill::addItem("T1", "TIP JAR", "SHOP", "5.03", 0, "N");
    const int sequence = scalar("SELECT SequenceNo FROM SysInfo").toInt();

    till.enter(QStringLiteral("P1"));
    till.enter(QStringLiteral("T1"));
    w->processInvoice();

    const QString invoice = scalar("SELECT MyNumber FROM Invoice WHERE AccountNumber=2");
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT Description FROM Journal").trimmed(), QStringLiteral("I"));
    QCOMPARE(number("SELECT Amount FROM Journal"), amount);
    QCOMPARE(number("SELECT Rounding FROM Journal"), inclusive ? 0.03 : 0.0);
    // The printed bill took exactly one number and shows what is due.
    QCOMPARE(scalar("SELECT SequenceNo FROM SysInfo").toInt(), sequence + 1);
    QCOMPARE(scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {invoice}).toInt(), sequence + 1);
    const QString bill = till.printed(QStringLiteral("Invoice"));
    QVERIFY2(bill.contains(due), qPrintable(bill));

    // Printed again: no second ledger row, no new number.
    utility->setQuoteMode(false);
    {
        PreviewAnswerer printIt(true);
        QVERIFY(utility->printInvoice(invoice.toInt(), true));
        QCOMPARE(printIt.shown, 1);
    }
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT SequenceNo FROM SysInfo").toInt(), sequence + 1);
    // The totals only: nothing drawn, nothing posted.
    double total = 0;
    double tax1 = 0;
    QVERIFY(!utility->printInvoice(invoice.toInt(), false, &total, &tax1, nullptr, true));
    QCOMPARE(total, amount);
    QCOMPARE(qRound(tax1 * 100), inclusive ? 280 : 342);
    QCOMPARE(scalar("SELECT SequenceNo FROM SysInfo").toInt(), sequence + 1);
}

void TestOrderFlow::refundAndQuote()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;

    till.enter(QStringLiteral("K1"), QStringLiteral("2"));
    w->refundInvoice();
    QCOMPARE(scalar("SELECT Description FROM Journal").trimmed(), QStringLiteral("RF"));
    QCOMPARE(number("SELECT Amount FROM Journal"), -24.0);
    QCOMPARE(number("SELECT Quantity FROM InvoiceItem"), -2.0);
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 12.0);
    QCOMPARE(scalar("SELECT Status FROM Actions WHERE Action='REFUND'"), QStringLiteral("2"));

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("3"));
    w->quoteInvoice();
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='Q'"), QStringLiteral("1"));
    QCOMPARE(number("SELECT Amount FROM Journal WHERE Description='Q'"), 36.0);
    // A quote sells nothing: the stock stays.
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 12.0);
    QCOMPARE(w->VendListView->topLevelItemCount(), 0);
}

void TestOrderFlow::failedSaveLeavesNothing()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    // The return rows cannot be written: the save fails after the invoice
    // and its first lines went in.
    QVERIFY(till.runElsewhere(
        {QStringLiteral("DROP TABLE Returns"), QStringLiteral("CREATE TABLE Returns (id INTEGER)")}));

    till.enter(QStringLiteral("K1"));
    till.enter(QStringLiteral("ab12"));
    w->itemReturnPressed();
    MessageBox::clearHistory();
    w->orderInvoice();

    QVERIFY(!MessageBox::history().isEmpty()); // the SQL error was shown
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("0"));
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 10.0);
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
}

void TestOrderFlow::scratchTableBetweenTills()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();

    // Another till holds the table and drops it after three seconds.
    QVERIFY(till.runElsewhere({QStringLiteral("CREATE TABLE temp (MyNumber INTEGER)")}));
    int sleeps = 0;
    ScratchTable::setSleeper([&] {
        if (++sleeps == 3)
            till.runElsewhere({QStringLiteral("DROP TABLE temp")});
    });
    QVERIFY(utility->makeTemp(invoice, false));
    QCOMPARE(sleeps, 3);
    QCOMPARE(scalar("SELECT COUNT(*) FROM temp"), QStringLiteral("1"));
    ScratchTable::release();

    // A table left by a crash: the question after 16 seconds, Wait, then
    // again after 15 more, Force.
    QVERIFY(till.runElsewhere({QStringLiteral("CREATE TABLE temp (MyNumber INTEGER)")}));
    sleeps = 0;
    ScratchTable::setSleeper([&] { ++sleeps; });
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(1);
    MessageBox::setNextAnswer(0);
    QVERIFY(utility->makeTemp(invoice, false));
    QCOMPARE(sleeps, 31);
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(MessageBox::history().at(0).buttons, QStringList({"Force", "Wait"}));
    ScratchTable::release();
    ScratchTable::setSleeper({});
}

void TestOrderFlow::secondTillWaitsForInvoiceLock()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    // Another till writes an open invoice for the account under the lock.
    TillHoldingLock other({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"), QStringLiteral("Returns"),
                           QStringLiteral("Inventory")},
                          {QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Waiter) "
                                          "VALUES ('2026-01-01 10:00:00',2,'P','BOB')")});
    other.start();

    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice();
    other.wait();
    QVERIFY(!other.failed);

    // This till waited for the other's invoice and added its line to it.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=2"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT Waiter FROM Invoice"), QStringLiteral("BOB"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("1"));
}

void TestOrderFlow::barcodesAndReload()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;

    // A weight barcode: 1.250 of an item sold by weight, added at once.
    till.enter(QStringLiteral("2000017012503"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 1);
    QCOMPARE(w->VendListView->topLevelItem(0)->text(0), utility->formatNumber(1.25, 3));
    QCOMPARE(w->VendListView->topLevelItem(0)->text(3), utility->formatNumber(100.0, 2));
    // A price barcode of an item without a base price: 12.50.
    till.enter(QStringLiteral("2000024012507"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(w->VendListView->topLevelItem(1)->text(3), utility->formatNumber(12.5, 2));
    // An unknown code in a barcode adds nothing, not even at price 0.
    w->allowUnValidated = true;
    till.enter(QStringLiteral("9999999012507"));
    w->vendAddItem();
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);

    // Saved and taken back: the weight keeps its three decimals, the
    // stock goes back to the item, the invoice is gone.
    w->orderInvoice();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='2000017'"), 48.75);
    w->editInvoice();
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(w->VendListView->topLevelItem(0)->text(0), utility->formatNumber(1.25, 3));
    QCOMPARE(number("SELECT Quantity FROM Inventory WHERE Code='2000017'"), 50.0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice"), QStringLiteral("0"));
    QVERIFY(w->keptInvoiceNumber > 0);
}

QTEST_MAIN(TestOrderFlow)
#include "tst_orderflow.moc"
