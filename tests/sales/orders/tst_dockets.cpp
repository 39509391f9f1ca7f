// Kitchen and label dockets through F7 on every engine: a label printer
// switched off, and a docket that could not be printed.

#include "OrderTill.h"
#include "core/db/ScratchTable.h"

class TestDockets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void labelPrinterOff_data() { TestEnvironment::addEngineRows("engine"); }
    void labelPrinterOff();
    void failedDocketPrintsNextRound_data() { TestEnvironment::addEngineRows("engine"); }
    void failedDocketPrintsNextRound();
    void failedClaimMarksNoLine_data() { TestEnvironment::addEngineRows("engine"); }
    void failedClaimMarksNoLine();
};

namespace {

QString printedMark(const char* code)
{
    return OrderTill::scalar(QStringLiteral("SELECT Printed FROM InvoiceItem WHERE Code=?"),
                             {QString::fromLatin1(code)});
}

} // namespace

void TestDockets::labelPrinterOff()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    settings->writeEntry(QStringLiteral("/LabelPrinter/Mode"), QStringLiteral("off"));

    // Bar (label only), grill (both printers) and kitchen.
    for (const char* code : {"K1", "S1", "B1"})
        till.enter(QString::fromLatin1(code));
    w->orderInvoice();

    QVERIFY(till.printed(QStringLiteral("Label")).isEmpty());
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(kitchen.contains(QLatin1String("STEAK")) && kitchen.contains(QLatin1String("BURGER")),
             qPrintable(kitchen));
    QVERIFY(!kitchen.contains(QLatin1String("COLA")));
    // The cola was on no docket, so it carries no mark.
    QCOMPARE(printedMark("K1"), QStringLiteral("0"));
    QCOMPARE(printedMark("S1"), QStringLiteral("1"));
    QCOMPARE(printedMark("B1"), QStringLiteral("1"));

    // The label printer back: the cola waits for it, the rest is not repeated.
    till.clearPrinted();
    settings->writeEntry(QStringLiteral("/LabelPrinter/Mode"), QStringLiteral("slip"));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"));
    w->orderInvoice();
    const QString label = till.printed(QStringLiteral("Label"));
    QVERIFY2(label.contains(QLatin1String("COLA 330ML")) && !label.contains(QLatin1String("STEAK")),
             qPrintable(label));
    QVERIFY(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("CHIPS")));
    QVERIFY(!till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
}

void TestDockets::failedDocketPrintsNextRound()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    const QString kitchenFile = till.printerFile(QStringLiteral("Kitchen"));
    // A kitchen printer that cannot be written.
    settings->writeEntry(QStringLiteral("/KitchenPrinter/PrinterName"),
                         kitchenFile + QStringLiteral(".missing/Kitchen.prn"));
    utility->resetDocPrint();

    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"));
    MessageBox::clearHistory();
    {
        // The failed docket shows itself; the waiter closes it.
        PreviewAnswerer closeIt(false);
        w->orderInvoice();
        QCOMPARE(closeIt.shown, 1);
    }
    QVERIFY(!MessageBox::history().isEmpty());
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA 330ML")));
    QCOMPARE(printedMark("K1"), QStringLiteral("1"));
    QCOMPARE(printedMark("B1"), QStringLiteral("0"));

    // The printer mended: the next round brings the burger along.
    till.clearPrinted();
    settings->writeEntry(QStringLiteral("/KitchenPrinter/PrinterName"), kitchenFile);
    utility->resetDocPrint();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"));
    w->orderInvoice();
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(kitchen.contains(QLatin1String("BURGER")) && kitchen.contains(QLatin1String("CHIPS")),
             qPrintable(kitchen));
    QVERIFY(till.printed(QStringLiteral("Label")).isEmpty());
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
}

// A docket's claims and the reading of its lines are one transaction: a
// claim that fails (here the archive's mark, its table gone for a moment)
// leaves none of the docket's lines marked and nothing printed, tells once
// per docket, and leaves no scratch table behind; the next round brings
// every line.
void TestDockets::failedClaimMarksNoLine()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    const auto rename = [&](const char* from, const char* to) {
        return TestDatabase::execAsAdministrator(
            till.info(),
            {QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QLatin1String(from), QLatin1String(to))});
    };
    QVERIFY(rename("InvoiceItemArchive", "ArchiveAway"));
    for (const char* code : {"K1", "S1", "B1"})
        till.enter(QString::fromLatin1(code));
    MessageBox::clearHistory();
    w->orderInvoice();
    QCOMPARE(MessageBox::history().size(), 2); // the label docket and the kitchen one
    QVERIFY(till.printed(QStringLiteral("Label")).isEmpty());
    QVERIFY(till.printed(QStringLiteral("Kitchen")).isEmpty());
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed<>0"), QStringLiteral("0"));
    QVERIFY(!ScratchTable::exists());

    QVERIFY(rename("ArchiveAway", "InvoiceItemArchive"));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"));
    MessageBox::clearHistory();
    w->orderInvoice();
    QVERIFY(MessageBox::history().isEmpty());
    // The steak goes to both printers: the label docket, built first, has it.
    const QString label = till.printed(QStringLiteral("Label"));
    QVERIFY2(label.contains(QLatin1String("COLA 330ML")) && label.contains(QLatin1String("STEAK")),
             qPrintable(label));
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(kitchen.contains(QLatin1String("BURGER")) && kitchen.contains(QLatin1String("CHIPS")),
             qPrintable(kitchen));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));
}

QTEST_MAIN(TestDockets)
#include "tst_dockets.moc"
