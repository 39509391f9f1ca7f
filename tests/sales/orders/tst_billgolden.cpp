// The printed bill, quote, refund and docket compared byte for byte with the
// expected documents under golden/: one fixed order for a named client, rung
// up at the window, sent with F7 (the docket) and printed with F8 (or saved
// as a quote or refund), through the real templates to a page (the HTML the
// page printer paints), an 80-column and a 40-column slip (the bytes the raw
// printer wrote to its file), on every engine, with prices that include or
// exclude tax.
//
// What would vary is fixed: the invoice is dated 2024-02-29 19:45:00 and its
// lines 2024-02-29 between F7 and F8, the sequence counter starts at 41, and the
// print date and time (the moment of printing) come out as dashes through a
// translation of their patterns, as a site's own translation may change them.
//
// To write the expected files afresh after a deliberate change of the
// templates or the document:
//   BROVANEL_UPDATE_GOLDEN=1 ctest --test-dir build -R tst_billgolden
// then read the diff: every figure below must still be right.
//
// The order, with VAT 14% and a levy of 2%, cash rounded to 5 cents:
//   2     BURGER          45.00   VAT            90.00
//   1     STEAK          120.00   VAT+levy, 10% off  108.00
//   3     COLA 330ML      12.40   VAT+levy       37.20
//   0.750 kg CHEESE       79.99   untaxed        59.99
//   a remark (printed, no amount), a private note (not printed)
//   subtotal 295.19; the client owed 100.00 before.
// Prices include tax: VAT 90/1.14*0.14 + (108+37.20)/1.16*0.14 = 11.0526 +
//   17.5241 = 28.58; levy (108+37.20)/1.16*0.02 = 2.50; total 295.19, rounding
//   -0.04, due 295.15, outstanding 395.15; without taxes 264.11, without VAT
//   266.61, without levy 292.69.
// Prices exclude tax: VAT 235.20*0.14 = 32.93 (32.928); levy 145.20*0.02 =
//   2.90 (2.904); total 331.02 (331.022), rounding -0.02, due 331.00,
//   outstanding 431.00; without taxes 295.19, without VAT 298.09, without
//   levy 328.12.

#include "GoldenFile.h"
#include "OrderTill.h"

#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/InvoiceDocument.h"
#include "sales/orders/KitchenDocket.h"
#include "sales/orders/OrderLine.h"

#include <QTextEdit>
#include <QTranslator>

class TestBillGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void bill_data();
    void bill();
    void quoteAndRefund_data();
    void quoteAndRefund();
    void docket_data();
    void docket();
    void repeatDocket_data() { docket_data(); }
    void repeatDocket();
    void documentCarriesEveryAttribute();
    void templatesShowEachValueOnce();
};

namespace {

constexpr int ClientAccount = 7;
const char* const FixedDate = "2024-02-29 19:45:00";
// A line's date column holds the day alone (SQLite would keep a time too).
const char* const FixedLineDate = "2024-02-29";

GoldenFile::FixedPrintTime* fixedPrintTime = nullptr;

bool run(const QString& sql, const QVariantList& values = {})
{
    return SqlStatement::run(sql, values);
}

void addTaxedItem(const char* code, const char* description, const char* department, const char* price,
                  const char* unit, const char* tax1, const char* tax2)
{
    QVERIFY(run(QStringLiteral("INSERT INTO Inventory (Code,Description,Department,Price,Tier1Price,Quantity,"
                               "ToQuantity,ReOrder,Cost,Tax1,Tax2,Returnable,UnitOfMeasure) "
                               "VALUES (?,?,?,?,?,50,1,0,'1.00',?,?,'N',?)"),
                {QString::fromLatin1(code), QString::fromLatin1(description), QString::fromLatin1(department),
                 QString::fromLatin1(price), QString::fromLatin1(price), QString::fromLatin1(tax1),
                 QString::fromLatin1(tax2), QString::fromLatin1(unit)}));
}

// The site, the client and the catalogue of the fixed order.
void setUpSite(OrderTill& till, bool inclusive)
{
    QVERIFY(
        run(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1='0.1400', Tax2='0.0200', Tax1Name='VAT', "
                           "Tax2Name='Levy', Rounding=5, SequenceNo=41, ALINE1='The Harbour Grill', "
                           "ALINE2='12 Quay Road', ALINE3='Simon''s Town 7975', ALINE4='Tel 021 786 0000', "
                           "ALINE5='VAT No. 4010203040', ALINE6='', ALINE7='', InvFooter1='Thank you!', "
                           "InvFooter2='Tips go to the kitchen & floor'"),
            {inclusive ? "I" : "E"}));
    QVERIFY(utility->loadSysInfo(true));
    QVERIFY(
        run(QStringLiteral("INSERT INTO Clients (AccountNumber,Name,PostalAddr,ShippingAddr,Phone,Cell,Email,"
                           "VatNo) VALUES (?,?,?,?,?,?,?,?)"),
            {ClientAccount, QStringLiteral("O'Reilly & Daughters"),
             QStringLiteral("PO Box 12\nFish Hoek 7974"), QStringLiteral("3 Main Road, Fish Hoek"),
             QStringLiteral("021 782 1111"), QStringLiteral("082 555 0101"),
             QStringLiteral("Accounts@OReilly.example"), QStringLiteral("4123456789")}));
    // What the client owed before this bill.
    QVERIFY(
        run(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,Rounding,MyNumber) "
                           "VALUES (?,'I','2024-02-01 12:00:00','100.00','0.00',0)"),
            {ClientAccount}));
    addTaxedItem("G1", "BURGER", "KITCHEN", "45.00", "EA", "Y", "N");
    addTaxedItem("G2", "STEAK", "GRILL", "120.00", "EA", "Y", "Y");
    addTaxedItem("G3", "COLA 330ML", "BAR", "12.40", "EA", "Y", "Y");
    addTaxedItem("G4", "CHEESE", "SHOP", "79.99", "kg", "N", "N");
    utility->currentUser = QStringLiteral("MARY");
    till.chooseAccount(ClientAccount, QStringLiteral("O'REILLY & DAUGHTERS"));
}

void addMessage(Sales* w, int category, const QString& text)
{
    w->TypeComboBox->setCurrentIndex(category);
    w->NotesEdit->setPlainText(text);
    w->vendAddItem();
    w->TypeComboBox->setCurrentIndex(0);
}

// Rings up the fixed order at the window.
void ringUp(OrderTill& till)
{
    Sales* w = till.window;
    till.enter(QStringLiteral("G1"), QStringLiteral("2"));
    w->LessEdit->setText(QStringLiteral("10"));
    till.enter(QStringLiteral("G2"));
    w->LessEdit->setText(QStringLiteral("0"));
    till.enter(QStringLiteral("G3"), QStringLiteral("3"));
    till.enter(QStringLiteral("G4"), utility->formatNumber(0.75, 3));
    addMessage(w, 1, QStringLiteral("Steak well done"));
    addMessage(w, 2, QStringLiteral("Regular guest"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 6);
}

// Saves the order with F7 and fixes its dates.
void orderWithFixedDates(OrderTill& till)
{
    till.window->orderInvoice();
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
    QVERIFY(run(QStringLiteral("UPDATE Invoice SET MyDate=?"), {QString::fromLatin1(FixedDate)}));
    QVERIFY(run(QStringLiteral("UPDATE InvoiceItem SET MyDate=?"), {QString::fromLatin1(FixedLineDate)}));
}

void useInvoicePrinter(OrderTill& till, const QString& format)
{
    // A page printer named by a path prints a PDF there.
    const QString mode = format == QLatin1String("html") ? QStringLiteral("page") : format;
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), mode);
    till.clearPrinted();
}

// What the printer of `role` produced: the page's HTML, or the slip's bytes.
QByteArray printedDocument(OrderTill& till, const QString& format,
                           const QString& role = QStringLiteral("Invoice"))
{
    QFile file(till.printerFile(role));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (format != QLatin1String("html"))
        return GoldenFile::visible(bytes);
    if (!bytes.startsWith("%PDF"))
        return {};
    return utility->docPrint->previewText().toUtf8();
}

} // namespace

void TestBillGolden::initTestCase()
{
    setUpTestApplication();
    fixedPrintTime = new GoldenFile::FixedPrintTime;
    QCoreApplication::installTranslator(fixedPrintTime);
}

void TestBillGolden::cleanupTestCase()
{
    QCoreApplication::removeTranslator(fixedPrintTime);
    delete fixedPrintTime;
    fixedPrintTime = nullptr;
}

void TestBillGolden::bill_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rounding");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const char* format : {"html", "slip", "slip40"}) {
            const QByteArray name = engine.name.toLatin1() + ' ' + format;
            QTest::newRow(name + " inclusive") << engine.name << true << format << 295.19 << 0.04;
            QTest::newRow(name + " exclusive") << engine.name << false << format << 331.02 << 0.02;
        }
    }
}

void TestBillGolden::bill()
{
    QFETCH(QString, engine);
    QFETCH(bool, inclusive);
    QFETCH(QString, format);
    QFETCH(double, amount);
    QFETCH(double, rounding);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    setUpSite(till, inclusive);
    ringUp(till);
    orderWithFixedDates(till);
    useInvoicePrinter(till, format);

    till.window->processInvoice();

    const QString invoice = OrderTill::scalar(QStringLiteral("SELECT MyNumber FROM Invoice"));
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("C"));
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT SequenceNo FROM Invoice")).toInt(), 42);
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT Amount FROM Journal WHERE MyNumber=?"), {invoice})
                 .toDouble(),
             amount);
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT Rounding FROM Journal WHERE MyNumber=?"), {invoice})
                 .toDouble(),
             rounding);
    // The invoice number is the first of a fresh database on every engine.
    QCOMPARE(invoice, QStringLiteral("1"));
    GoldenFile::compare(printedDocument(till, format), QStringLiteral("tests/sales/orders/golden"),
                        QStringLiteral("bill-%1.%2").arg(inclusive ? "inclusive" : "exclusive", format));
}

void TestBillGolden::quoteAndRefund_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const char* kind : {"quote", "refund"}) {
            for (const char* format : {"html", "slip"})
                QTest::newRow(engine.name.toLatin1() + ' ' + kind + ' ' + format)
                    << engine.name << kind << format;
        }
    }
}

void TestBillGolden::quoteAndRefund()
{
    QFETCH(QString, engine);
    QFETCH(QString, kind);
    QFETCH(QString, format);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    setUpSite(till, true);
    ringUp(till);
    // Quote and refund print as they are saved: they go onto an open
    // invoice of the fixed date, and the lines carry that date too.
    QVERIFY(run(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Waiter) "
                               "VALUES (?,?,'P','0.1400','0.0200','ANN')"),
                {QString::fromLatin1(FixedDate), ClientAccount}));
    useInvoicePrinter(till, format);
    for (int row = 0; row < till.window->VendListView->topLevelItemCount(); ++row)
        till.window->VendListView->topLevelItem(row)->setText(OrderLine::MyDate,
                                                              QString::fromLatin1(FixedLineDate));

    if (kind == QLatin1String("quote"))
        till.window->quoteInvoice();
    else
        till.window->refundInvoice();

    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("C"));
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT Description FROM Journal WHERE MyNumber=1")).trimmed(),
             kind == QLatin1String("quote") ? QStringLiteral("Q") : QStringLiteral("RF"));
    GoldenFile::compare(printedDocument(till, format), QStringLiteral("tests/sales/orders/golden"),
                        kind + QLatin1Char('.') + format);
}

void TestBillGolden::docket_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("format");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const char* format : {"html", "slip", "slip40"})
            QTest::newRow(engine.name.toLatin1() + ' ' + format) << engine.name << format;
    }
}

// The label docket of the fixed order, sent with F7: what the grill and the
// bar make, each line once with its whole quantity, the table, the waiter
// and the moment it was sent.
void TestBillGolden::docket()
{
    QFETCH(QString, engine);
    QFETCH(QString, format);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    setUpSite(till, true);
    const QString mode = format == QLatin1String("html") ? QStringLiteral("page") : format;
    settings->writeEntry(QStringLiteral("/LabelPrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), QStringLiteral("off"));
    ringUp(till);
    till.clearPrinted();
    till.window->orderInvoice();

    GoldenFile::compare(printedDocument(till, format, QStringLiteral("Label")),
                        QStringLiteral("tests/sales/orders/golden"), QStringLiteral("docket.") + format);
}

// The label docket of the fixed order printed again by the till that took
// over from TILL-2, which had handed it toward the printer at 19:46 and
// stopped: the same docket, printed without its preview, with the possible
// repeat's mark above the order's number.
void TestBillGolden::repeatDocket()
{
    QFETCH(QString, engine);
    QFETCH(QString, format);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    setUpSite(till, true);
    for (const char* role : {"Label", "Kitchen"})
        settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                             QStringLiteral("off"));
    ringUp(till);
    till.window->orderInvoice();
    const QString mode = format == QLatin1String("html") ? QStringLiteral("page") : format;
    settings->writeEntry(QStringLiteral("/LabelPrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/LabelPrinter/Preview"), QStringLiteral("ON"));
    QVERIFY(TillPresence::current().ensure()); // the claims' table
    QVERIFY(run(QStringLiteral("UPDATE InvoiceItem SET Printed=1")));
    QVERIFY(
        run(QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) SELECT 'docket sending',"
                           "InvoiceNumber,MyNumber,'gone','TILL-2','2024-02-29 19:46:00' FROM InvoiceItem")));
    till.clearPrinted();
    ClaimRecovery::recover();

    GoldenFile::compare(printedDocument(till, format, QStringLiteral("Label")),
                        QStringLiteral("tests/sales/orders/golden"),
                        QStringLiteral("docket-repeat.") + format);
}

namespace {

QSet<QString> setOf(const char* names)
{
    QSet<QString> set;
    for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(name);
    return set;
}

// The fixed order saved with F7, and its bill's document with a take-away
// change.
QString savedBillDocument(OrderTill& till)
{
    setUpSite(till, true);
    ringUp(till);
    orderWithFixedDates(till);
    utility->setQuoteMode(false);
    return InvoiceDocument::build(1, false, 50.0, 42);
}

} // namespace

// The bill carries every attribute of its document, whatever the templates
// show of it: a site's own template can reach each value.
void TestBillGolden::documentCarriesEveryAttribute()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    const auto written = GoldenFile::attributesByElement(savedBillDocument(till));
    QCOMPARE(
        written.value(QStringLiteral("head")),
        setOf("type printer number date datetime shortdate time acc client postal shipping phone cell "
              "email aline1 aline2 aline3 aline4 aline5 aline6 aline7 waiter printtime printdate sequence "
              "auto"));
    QCOMPARE(written.value(QStringLiteral("item")),
             setOf("quantity iquantity uom department description date datetime shortdate time price "
                   "unitprice category discount tax1 tax2 taxflags itaxflags"));
    QCOMPARE(written.value(QStringLiteral("tail")),
             setOf("tax1 tax1name tax2 tax2name tax1total tax2total rounding subtotal total outstanding due "
                   "exctotal exc1total exc2total invfoot1 invfoot2 cashier date datetime shortdate time "
                   "sequence number acc client waiter snapinfo takeOutTendered takeOutChange"));
}

// The installed bill, quote, credit-note and docket templates of every tax
// folder and format show only values their document carries, and each value
// once: no attribute twice in a document's head and tail or in its item, and
// one form of a value that the document writes in several (its dates, the
// quantity, the tax marks).
void TestBillGolden::templatesShowEachValueOnce()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    auto bill = GoldenFile::attributesByElement(savedBillDocument(till));
    bill[QStringLiteral("head")].insert(QStringLiteral("logo"));     // written in the "logo" mode only
    bill[QStringLiteral("tail")].insert(QStringLiteral("snapscan")); // the payment code's picture
    QVERIFY(run(QStringLiteral("UPDATE InvoiceItem SET Printed=0")));
    const KitchenDocket::Docket docket = KitchenDocket::build(1, 1);
    QVERIFY(!docket.text.isEmpty());
    auto kitchen = GoldenFile::attributesByElement(docket.text);
    kitchen[QStringLiteral("head")].insert(QStringLiteral("repeat")); // written on a possible repeat only

    const QList<QSet<QString>> sameValue = {setOf("date datetime shortdate"), setOf("datetime time"),
                                            setOf("quantity iquantity"), setOf("taxflags itaxflags")};
    const QString share =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QStringLiteral("/share/Brovanel/English/");
    QStringList prefixes = {QStringLiteral("Kitchen")};
    for (const char* kind : {"Invoice", "Quote", "Return"})
        prefixes << QLatin1String(kind) << QLatin1String(kind) + QStringLiteral("exc");
    for (const char* folder : {"", "TAX1/", "TAX2/"}) {
        for (const QString& prefix : prefixes) {
            const auto& carried = prefix == QLatin1String("Kitchen") ? kitchen : bill;
            for (const char* format : {"html", "slip", "slip40"}) {
                const QString base = share + QLatin1String(folder) + prefix;
                const auto shown = [&](const char* part) {
                    return GoldenFile::placeholdersOf(base + QLatin1String(part) + QLatin1Char('.') +
                                                      QLatin1String(format));
                };
                const QString file =
                    QLatin1String(folder) + prefix + QLatin1Char('.') + QLatin1String(format);
                const QStringList head = shown("Head");
                const QStringList item = shown("Item");
                const QStringList tail = shown("Tail");
                QVERIFY2(!head.isEmpty() && !item.isEmpty(), qPrintable(file));
                for (const QString& name : head)
                    QVERIFY2(carried.value(QStringLiteral("head")).contains(name),
                             qPrintable(file + ": " + name));
                for (const QString& name : item)
                    QVERIFY2(carried.value(QStringLiteral("item")).contains(name),
                             qPrintable(file + ": " + name));
                for (const QString& name : tail)
                    QVERIFY2(carried.value(QStringLiteral("tail")).contains(name),
                             qPrintable(file + ": " + name));
                for (const QStringList& part : {head + tail, item}) {
                    const QSet<QString> once(part.cbegin(), part.cend());
                    QVERIFY2(once.size() == part.size(),
                             qPrintable(file + ": " + part.join(QLatin1Char(' '))));
                    for (const QSet<QString>& forms : sameValue)
                        QVERIFY2((once & forms).size() <= 1,
                                 qPrintable(file + ": " + part.join(QLatin1Char(' '))));
                }
            }
        }
    }
}

int main(int argc, char** argv)
{
    // The lines' local date-time is the system's short form: the same on
    // every machine.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    TestBillGolden test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_billgolden.moc"
