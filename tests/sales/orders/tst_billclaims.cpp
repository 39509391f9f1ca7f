// A bill and a docket while another till works on the same order, through
// the real window on every engine: what the other till does while this
// till's preview is open is done by the till code itself (another till
// meets only the database). The bill printed, the lines it covers and its
// ledger row stay one set; a bill prints at one till only; a docket line
// goes on one docket.

#include "OrderTill.h"
#include "core/db/TillClaims.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/KitchenDocket.h"
#include "sales/orders/OrderLine.h"
#include "sales/orders/OrderSaver.h"

#include <functional>

class TestBillClaims : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void otherTillWhileBillPrints_data();
    void otherTillWhileBillPrints();
    void billPrintsAtOneTill_data() { TestEnvironment::addEngineRows("engine"); }
    void billPrintsAtOneTill();
    void docketLineOnOneDocket_data() { TestEnvironment::addEngineRows("engine"); }
    void docketLineOnOneDocket();
    void failedPrintGivesBillBack_data() { TestEnvironment::addEngineRows("engine"); }
    void failedPrintGivesBillBack();
    void goAheadWaitsForOtherTill_data() { TestEnvironment::addEngineRows("engine"); }
    void goAheadWaitsForOtherTill();
    void upkeepUnderOpenPreview_data();
    void upkeepUnderOpenPreview();
};

namespace {

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

// Another till's round for TABLE 1: a plate of chips, saved as that till saves.
bool otherTillOrdersChips()
{
    OrderLine chips;
    chips.setText(OrderLine::Quantity, QStringLiteral("1"));
    chips.setText(OrderLine::Description, QStringLiteral("CHIPS"));
    chips.setText(OrderLine::Price, QStringLiteral("15.00"));
    chips.setText(OrderLine::Category, QStringLiteral("Inventory"));
    chips.setText(OrderLine::Code, QStringLiteral("C1"));
    chips.setText(OrderLine::Department, QStringLiteral("KITCHEN"));
    chips.setText(OrderLine::Tax1, QStringLiteral("Y"));
    chips.setText(OrderLine::Tax2, QStringLiteral("N"));
    chips.setText(OrderLine::MyDate, QStringLiteral("2026-12-12 12:00:00"));
    OrderSaver::Order round;
    round.account = OrderTill::TableAccount;
    round.waiter = QStringLiteral("BOB");
    round.when = QDateTime::currentDateTime();
    round.lines = {chips};
    int invoice = 0;
    bool usedKept = false;
    return OrderSaver::save(round, &invoice, &usedKept) == OrderSaver::Saved;
}

bool otherTillTakesOrderBack()
{
    int invoice = 0;
    const auto lines = InvoiceRecords::takeApart(OrderTill::TableAccount, &invoice);
    return lines.has_value();
}

// The amount after "TOTAL" on the one bill in the printer's file.
QString printedTotal(const QString& bill)
{
    const int at = bill.indexOf(QLatin1String("TOTAL"));
    return at < 0 ? QString() : bill.mid(at + 5).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

void TestBillClaims::otherTillWhileBillPrints_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("addsRound");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        const QByteArray name = engine.name.toLatin1();
        QTest::newRow(name + " adds a round") << engine.name << true;
        QTest::newRow(name + " takes the order back") << engine.name << false;
    }
}

// While this till's bill preview is open, the other till saves another round
// for the table, or presses Edit on it. The bill is posted for what it
// shows; the other till's round starts the table's next order; an order
// whose bill is printing is not taken back.
void TestBillClaims::otherTillWhileBillPrints()
{
    QFETCH(QString, engine);
    QFETCH(bool, addsRound);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    w->orderInvoice();
    const QString invoice = scalar("SELECT MyNumber FROM Invoice");
    till.clearPrinted();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    MessageBox::clearHistory();

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    bool otherDone = false;
    {
        WhilePreviewShows meanwhile(
            [&] { otherDone = addsRound ? otherTillOrdersChips() : otherTillTakesOrderBack(); });
        w->processInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QVERIFY(otherDone);
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));

    const QString bill = till.printed(QStringLiteral("Invoice"));
    QCOMPARE(printedTotal(bill), QStringLiteral("45.00"));
    QVERIFY(!bill.contains(QLatin1String("CHIPS")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT MyNumber FROM Journal WHERE Description='I'"), invoice);
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"), 45.0);
    QCOMPARE(scalar("SELECT AccountNumber FROM Journal WHERE Description='I'").toInt(),
             OrderTill::TableAccount);
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
             QStringLiteral("1"));
    // The round came after the bill: it is the table's next open order.
    QCOMPARE(scalar("SELECT COUNT(*) FROM Invoice WHERE Status='P' AND AccountNumber=2"),
             addsRound ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='C1' AND InvoiceNumber<>?", {invoice}),
             addsRound ? QStringLiteral("1") : QStringLiteral("0"));
}

// F8 for the same table at the other till while this till's bill preview is
// open: the other till is told the bill is printing here and prints nothing.
// One bill, one sequence number, one ledger row.
void TestBillClaims::billPrintsAtOneTill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    w->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    const int sequence = scalar("SELECT SequenceNo FROM SysInfo").toInt();
    till.clearPrinted();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    MessageBox::clearHistory();

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    bool otherPrinted = true;
    {
        WhilePreviewShows meanwhile([&] { otherPrinted = utility->printInvoice(invoice, false); });
        w->processInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QVERIFY(!otherPrinted);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("Invoice # %1 is being printed at another till").arg(invoice));

    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("INVOICE")), 1);
    QCOMPARE(scalar("SELECT SequenceNo FROM SysInfo").toInt(), sequence + 1);
    QCOMPARE(scalar("SELECT SequenceNo FROM Invoice").toInt(), sequence + 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("1"));

    // Printed and posted: F8 elsewhere now hears that.
    MessageBox::clearHistory();
    QVERIFY(!utility->printInvoice(invoice, false));
    QCOMPARE(MessageBox::history().value(0).text,
             QStringLiteral("Invoice # %1 has been printed at another till").arg(invoice));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("1"));
}

// A bill whose printer cannot be written after its go-ahead: the bill goes
// back to its table with nothing claimed or recorded as printed, and the
// next F8, the printer mended, prints and posts it once with its own number.
void TestBillClaims::failedPrintGivesBillBack()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    w->orderInvoice();
    const int invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
    const QString invoiceFile = till.printerFile(QStringLiteral("Invoice"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"),
                         invoiceFile + QStringLiteral(".missing/Invoice.prn"));
    utility->resetDocPrint();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    {
        PreviewAnswerer closeIt(false); // the failed bill shows itself; the waiter closes it
        w->processInvoice();
        QCOMPARE(closeIt.shown, 1);
    }
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("P"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims WHERE Item=?", {invoice}), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal"), QStringLiteral("0"));

    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), invoiceFile);
    utility->resetDocPrint();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->processInvoice();
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT SequenceNo FROM Invoice WHERE MyNumber=?", {invoice}),
             scalar("SELECT SequenceNo FROM SysInfo"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

// Print is pressed in the bill's preview while another till writes the
// claims in a transaction of its own (handing a claim on, claiming a
// docket): the go-ahead waits its turn, then the bill is printed and posted
// once. On SQLite a go-ahead that read its claim before writing would hold
// a read lock that cannot become a write lock while the other till writes:
// refused at once ("database is locked") and nothing printed.
void TestBillClaims::goAheadWaitsForOtherTill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    w->orderInvoice();
    const QString invoice = scalar("SELECT MyNumber FROM Invoice");
    till.clearPrinted();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    MessageBox::clearHistory();

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    TillHoldingLock other({QString::fromLatin1(TillClaims::table)},
                          {QStringLiteral("UPDATE tillclaims SET Since=Since")});
    {
        WhilePreviewShows meanwhile([&] { other.start(); });
        w->processInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    other.wait();
    QCOMPARE(other.failed.loadRelaxed(), 0);
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE MyNumber=?", {invoice}), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT Status FROM Invoice WHERE MyNumber=?", {invoice}), QStringLiteral("C"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

// While this till's kitchen docket preview is open, the other till builds
// its kitchen docket for the same order: the lines are this docket's. A
// docket closed without printing gives its lines back for the next one.
void TestBillClaims::docketLineOnOneDocket()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), QStringLiteral("ON"));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("C1"));

    int invoice = 0;
    KitchenDocket::Docket other;
    {
        WhilePreviewShows meanwhile([&] {
            invoice = scalar("SELECT MyNumber FROM Invoice").toInt();
            other = KitchenDocket::build(invoice, 2);
        });
        w->orderInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QVERIFY2(other.text.isEmpty(), qPrintable(other.text));
    QVERIFY(other.lines.isEmpty());
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY(kitchen.contains(QLatin1String("BURGER")) && kitchen.contains(QLatin1String("CHIPS")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("0"));

    // The next round's docket closed unprinted: its line is offered again.
    till.clearPrinted();
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("B1"));
    {
        WhilePreviewShows close([] {}, false);
        w->orderInvoice();
    }
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0"), QStringLiteral("1"));
    const KitchenDocket::Docket again = KitchenDocket::build(invoice, 2);
    QCOMPARE(again.lines.size(), 1);
    QVERIFY(again.text.contains(QLatin1String("BURGER")));
}

void TestBillClaims::upkeepUnderOpenPreview_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("previewed");
    for (const char* engine : {"sqlite", "mysql", "pgsql"}) {
        for (const char* role : {"Kitchen", "Invoice"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(role))))
                << QString::fromLatin1(engine) << QString::fromLatin1(role);
    }
}

// The upkeep runs while F8's docket or bill preview is open, in the
// preview's own event loop: the claims of the action in progress are not
// left over, so it takes none of them back. The docket and the bill print
// once each, the bill is posted, and no claim is left.
void TestBillClaims::upkeepUnderOpenPreview()
{
    QFETCH(QString, engine);
    QFETCH(QString, previewed);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    settings->writeEntry(QStringLiteral("/%1Printer/Preview").arg(previewed), QStringLiteral("ON"));
    till.enter(QStringLiteral("B1"));
    MessageBox::clearHistory();
    {
        WhilePreviewShows meanwhile([] { ClaimRecovery::recover(); });
        w->processInvoice();
        QCOMPARE(meanwhile.shown, 1);
    }
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(till.printed(QStringLiteral("Kitchen")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(till.printed(QStringLiteral("Invoice")).count(QLatin1String("BURGER")), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tillclaims"), QStringLiteral("0"));
}

QTEST_MAIN(TestBillClaims)
#include "tst_billclaims.moc"
