// The stock documents: supplier order forms (who gets one, what is on it,
// what is booked as on order once it went out) and the stock-received
// report (a receipt a preview, its lines under a band for each supplier),
// run through the Utility members on every engine; and both documents
// through the installed templates of every folder to a page and to 80- and
// 40-column slips, compared with the expected files under golden/.

#include "GoldenFile.h"
#include "OtherTill.h"
#include "StockTests.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/widgets/DateDialog.h"
#include "documents/DocPrint.h"
#include "stock/OrderForms.h"
#include "stock/StockDocuments.h"
#include "stock/StockTraceReport.h"
#include "till/Utility.h"

#include <QDomDocument>
#include <QPushButton>
#include <QtTest>

// init() fetches engineName, so every test function needs a data function that gives that column.
class TestStockDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void orderForms_data() { TillFixture::addEngineRows(); }
    void orderForms();
    void orderFormHead_data() { StockTests::sqliteOnly(); }
    void orderFormHead();
    void stockReport_data() { TillFixture::addEngineRows(); }
    void stockReport();
    void monthWithoutStock_data() { StockTests::sqliteOnly(); }
    void monthWithoutStock();
    void rendered_data();
    void rendered();
    void templatesShowEveryAttribute_data() { StockTests::sqliteOnly(); }
    void templatesShowEveryAttribute();

private:
    // Writes the mail printer mode (page, slip or slip40) and, when given, the output file, then
    // resets the document printer so the new settings apply.
    static void useMailPrinter(const QString& mode, const QString& file = QString());
    static QString orderDocument();
    static QString stockDocument();
    static QDomElement head(const QString& document);
    static QStringList items(const QString& document, const QStringList& attributes);
    static double onOrder(const char* code);
    static int count(const QString& sql);

    TillFixture m_fixture;
    QTemporaryDir m_printed;
    StockDocuments m_documents;
};

namespace {

// Picks `month` (1 to 12) of `year` in the month picker when it comes up.
void answerMonthPicker(int year, int month)
{
    // The timer lives on the heap and deletes itself once the picker is found; it is started
    // before the call that opens the picker, because that modal call blocks the caller.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, year, month] {
        auto* picker = qobject_cast<DateDialog*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        timer->stop();
        timer->deleteLater();
        // The year is stepped one at a time to the target, then the month is selected by a 0-based
        // index: month 3 selects index 2.
        while (picker->date().year() > year)
            picker->decYear();
        while (picker->date().year() < year)
            picker->incYear();
        picker->monthSelect(month - 1);
        picker->pushButton15->click();
    });
    timer->start();
}

} // namespace

void TestStockDocuments::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestStockDocuments::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // The install folder comes from the environment, so the installed templates are found.
    settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    useMailPrinter(QStringLiteral("page"), m_printed.filePath(QStringLiteral("mail.pdf")));
    // Fixed address lines for the document heads; the doubled quote is an escaped apostrophe in
    // SQL.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("UPDATE SysInfo SET ALINE1='The Harbour Grill', ALINE2='12 Quay "
                       "Road', ALINE3='Simon''s Town 7975', ALINE4='Tel 021 786 0000', ALINE5='', ALINE6='', "
                       "ALINE7=''")));
    QVERIFY(utility->loadSysInfo(true));
    utility->setStockService(&m_documents);
}

void TestStockDocuments::cleanup()
{
    // The boxes of a failed test are logged before teardown.
    StockTests::reportBoxesOfFailure();
    m_fixture.tearDown();
}

void TestStockDocuments::useMailPrinter(const QString& mode, const QString& file)
{
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
    if (!file.isEmpty())
        settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), file);
    utility->resetDocPrint();
}

QDomElement TestStockDocuments::head(const QString& document)
{
    QDomDocument dom;
    dom.setContent(document);
    return dom.documentElement().firstChildElement(QStringLiteral("head"));
}

// Each item's attributes joined by "|", an item a string.
QStringList TestStockDocuments::items(const QString& document, const QStringList& attributes)
{
    QDomDocument dom;
    dom.setContent(document);
    QStringList rows;
    for (QDomElement item = dom.documentElement().firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        QStringList values;
        for (const QString& name : attributes)
            values << item.attribute(name);
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

double TestStockDocuments::onOrder(const char* code)
{
    return TestDatabase::scalar(QStringLiteral("SELECT OnOrder FROM Inventory WHERE Code=?"),
                                {QLatin1String(code)})
        .toDouble();
}

int TestStockDocuments::count(const QString& sql)
{
    return TestDatabase::scalar(sql).toInt();
}

// Each supplier with items at or below their re-order level gets a form of
// them; what was printed is on order and not ordered again, what was only
// previewed is ordered the next time.
void TestStockDocuments::orderForms()
{
    // Three suppliers and the items the runs below order from; IDLE LTD's salt lies above its
    // re-order level.
    const QStringList shop = {
        "INSERT INTO Supply (Company,Contact,Email) VALUES ('FRESH FARMS','ANN','ORDERS@FRESH.EXAMPLE')",
        "INSERT INTO Supply (Company) VALUES ('BAKERY CO')",
        "INSERT INTO Supply (Company) VALUES ('IDLE LTD')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('K1','MILK','EA',2,0,5,10,'FRESH FARMS')",
        // Stock and on order together just at the re-order level.
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('K2','CREAM','L',3,2,5,4,'FRESH FARMS')",
        // Nothing to order: never listed.
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('K3','BUTTER','KG',0,0,5,0,'FRESH FARMS')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('B1','BREAD','LOAF',1,0,2,20,'BAKERY CO')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('I1','SALT','KG',50,0,5,10,'IDLE LTD')",
        // A supplier the list does not have, and one that differs in case.
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('X1','ORPHAN','EA',0,0,5,10,'NOBODY')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,ReOrder,ToQuantity,Supplier) "
        "VALUES ('X2','OTHER','EA',0,0,5,10,'Bakery Co')",
    };
    for (const QString& statement : shop)
        QVERIFY(TestDatabase::exec(statement));

    {
        PreviewAnswerer previews(true);
        // The first form is only previewed; the second is printed.
        previews.prints = {false}; // the bakery's form is only looked at
        // Answer 0 goes on with the run.
        MessageBox::setNextAnswer(0);
        utility->orderForms();
        // Two forms: the salt is above its re-order level, NOBODY is not a supplier, and "Bakery
        // Co" does not match BAKERY CO.
        QCOMPARE(previews.shown, 2);
        QCOMPARE(head(previews.documents.at(0)).attribute(QStringLiteral("company")),
                 QStringLiteral("BAKERY CO"));
        // The quantity on the form is the item's ToQuantity, 20 for the bread.
        QCOMPARE(items(previews.documents.at(0), {"description", "uom", "quantity"}),
                 QStringList{"BREAD|LOAF|" + utility->formatNumber(20, 2)});
        const QDomElement fresh = head(previews.documents.at(1));
        QCOMPARE(fresh.attribute(QStringLiteral("email")), QStringLiteral("ORDERS@FRESH.EXAMPLE"));
        // CREAM comes before MILK; CREAM is listed because 3 in stock plus 2 on order reaches its
        // re-order level of 5; BUTTER has a ToQuantity of 0.
        QCOMPARE(
            items(previews.documents.at(1), {"description", "quantity"}),
            (QStringList{"CREAM|" + utility->formatNumber(4, 2), "MILK|" + utility->formatNumber(10, 2)}));
    }
    // The printed form adds ToQuantity to on order: K1 0 + 10 = 10, K2 2 + 4 = 6; the previewed
    // bakery form adds nothing.
    QCOMPARE(onOrder("K1"), 10.0);
    QCOMPARE(onOrder("K2"), 6.0);
    QCOMPARE(onOrder("B1"), 0.0);
    QCOMPARE(onOrder("X1"), 0.0);
    QCOMPARE(onOrder("X2"), 0.0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='ORDER' AND Info='MANAGEMENT'")),
             1);

    {
        PreviewAnswerer previews(true);
        MessageBox::setNextAnswer(0);
        utility->orderForms();
        // Only the bakery this time, since Fresh Farms' items are now covered by what is on order.
        QCOMPARE(previews.shown, 1);
        QCOMPARE(head(previews.documents.at(0)).attribute(QStringLiteral("company")),
                 QStringLiteral("BAKERY CO"));
    }
    // This time the bakery's form was printed, so B1's 20 are on order, and K1 is not ordered
    // twice.
    QCOMPARE(onOrder("B1"), 20.0);
    QCOMPARE(onOrder("K1"), 10.0);

    // Nothing left to order: the run ends quietly. A No ends it at once.
    {
        PreviewAnswerer previews(true);
        MessageBox::setNextAnswer(0);
        utility->orderForms();
        MessageBox::setNextAnswer(1);
        // Answer 1 ends the next run at once.
        utility->orderForms();
        QCOMPARE(previews.shown, 0);
    }
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation cancelled"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='ORDER'")), 3);
}

// The head of a form: the number is the run's day and the current account,
// the logo only in logo mode, outside text escaped.
void TestStockDocuments::orderFormHead()
{
    SupplierStore::Record supplier;
    // Supplier text with &, < and > and a line break, to check the escaping.
    supplier.company = QStringLiteral("SMITH & SONS <WHOLESALE>");
    supplier.postal = QStringLiteral("PO BOX 4\nFISH HOEK");
    const QDate day(2026, 12, 11);
    const QDateTime built(day, QTime(9, 30, 5));
    // Account -1 and no logo.
    const QString plain = OrderForms::document(supplier, {}, day, -1, false, built);
    // Read back, the supplier's text is entity text, so it prints as written.
    QCOMPARE(head(plain).attribute(QStringLiteral("company")),
             QStringLiteral("SMITH &amp; SONS &lt;WHOLESALE&gt;"));
    // The line break is written as backslash-n.
    QCOMPARE(head(plain).attribute(QStringLiteral("postal")), QStringLiteral("PO BOX 4\\nFISH HOEK"));
    // The number is the day of the month, a slash and the account: 11/-1.
    QVERIFY(plain.contains(QStringLiteral("    number=\"11/-1\"\n")));
    QVERIFY(plain.contains(QStringLiteral("    printtime=\"09:30:05\"\n")));
    QVERIFY(!plain.contains(QStringLiteral("logo=")));
    // With logo mode and account 7, the logo attribute comes just before the number 11/7.
    QVERIFY(OrderForms::document(supplier, {}, day, 7, true, built)
                .contains(QStringLiteral("    logo=\"&lt;img src=PrintLogo&gt;\"\n    number=\"11/7\"\n")));
}

// A receipt a preview, in date order, only those of the chosen month; each
// supplier's lines under a heading, the band switching at each heading.
void TestStockDocuments::stockReport()
{
    // The receipts are inserted out of date order, with one of them in April.
    const QStringList receipts = {
        "INSERT INTO StockTrace (MyDate,MyNumber,SP,Notes) VALUES ('2026-03-20',20,'MW','SECOND')",
        "INSERT INTO StockTrace (MyDate,MyNumber,SP,Notes) VALUES ('2026-03-05',10,'MW','FIRST & ONLY')",
        "INSERT INTO StockTrace (MyDate,MyNumber,SP,Notes) VALUES ('2026-03-31',30,'AN','')",
        "INSERT INTO StockTrace (MyDate,MyNumber,SP,Notes) VALUES ('2026-04-01',40,'AN','APRIL')",
    };
    for (const QString& statement : receipts)
        QVERIFY(TestDatabase::exec(statement));
    const QString line = QStringLiteral("INSERT INTO StockTraceItem (TraceNumber,Quantity,UnitOfMeasure,"
                                        "Description,Supplier,Adjustment) VALUES (?,?,?,?,?,?)");
    const QList<QVariantList> lines = {
        {10, 5, "EA", "MILK", "FRESH FARMS", "N"},
        {10, 2, "EA", "CREAM", "FRESH FARMS", "N"},
        {10, -3, "LOAF", "BREAD", "BAKERY CO", "Y"},
        {20, 1, "EA", "MILK", "FRESH FARMS", "N"},
        {20, 1, "LOAF", "BREAD", "BAKERY CO", "N"},
        {20, 1, "DOZEN", "EGGS", "FRESH FARMS", "N"},
        {30, 4, "KG", "SALT", "", "N"},
        {30, 1, "KG", "FLOUR", "BAKERY CO", "N"},
        {40, 9, "EA", "APRIL", "FRESH FARMS", "N"},
    };
    for (const QVariantList& values : lines)
        QVERIFY(TestDatabase::exec(line, values));

    PreviewAnswerer previews(false);
    // March 2026 is answered before stockTrace() opens the month picker.
    answerMonthPicker(2026, 3);
    utility->stockTrace();
    // The three March receipts, one preview each.
    QCOMPARE(previews.shown, 3);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='STOCK TRACE' AND Info='REPORT'")),
        1);

    const QDomElement first = head(previews.documents.at(0));
    QCOMPARE(first.attribute(QStringLiteral("date")), QStringLiteral("2026-03-05"));
    QCOMPARE(first.attribute(QStringLiteral("notes")), QStringLiteral("FIRST &amp; ONLY"));
    QCOMPARE(first.attribute(QStringLiteral("printdate")),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QStringList columns = {"quantity", "uom", "description", "bgcolor"};
    const QString n1 = utility->formatNumber(1, 2);
    // A heading item has no quantity or unit and the supplier as its description; the band starts
    // at #98bff0 and switches at each heading; the adjustment line gets a prefix.
    QCOMPARE(items(previews.documents.at(0), columns),
             (QStringList{"||FRESH FARMS|#98bff0", utility->formatNumber(5, 2) + "|EA|MILK|#98bff0",
                          utility->formatNumber(2, 2) + "|EA|CREAM|#98bff0", "||BAKERY CO|#e0e8f8",
                          utility->formatNumber(-3, 2) + "|LOAF|** Level Adjustment ** BREAD|#e0e8f8"}));
    QCOMPARE(head(previews.documents.at(1)).attribute(QStringLiteral("date")), QStringLiteral("2026-03-20"));
    // Lines keep their order, so FRESH FARMS gets a second heading after BAKERY CO.
    QCOMPARE(items(previews.documents.at(1), columns),
             (QStringList{"||FRESH FARMS|#98bff0", n1 + "|EA|MILK|#98bff0", "||BAKERY CO|#e0e8f8",
                          n1 + "|LOAF|BREAD|#e0e8f8", "||FRESH FARMS|#98bff0", n1 + "|DOZEN|EGGS|#98bff0"}));
    // Lines without a supplier ahead of the first supplier's have no heading.
    QCOMPARE(items(previews.documents.at(2), columns),
             (QStringList{utility->formatNumber(4, 2) + "|KG|SALT|#e0e8f8", "||BAKERY CO|#98bff0",
                          n1 + "|KG|FLOUR|#98bff0"}));
}

void TestStockDocuments::monthWithoutStock()
{
    QVERIFY(TestDatabase::exec(QStringLiteral(
        "INSERT INTO StockTrace (MyDate,MyNumber,SP,Notes) VALUES ('2026-03-05',10,'MW','')")));
    PreviewAnswerer previews(false);
    // February has no receipts, so only a box appears.
    answerMonthPicker(2026, 2);
    utility->stockTrace();
    QCOMPARE(previews.shown, 0);
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Brovanel - Stock Trace Report"));
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("No Stock Received for the specified period."));
}

// A fixed order form for a supplier whose texts need escaping.
QString TestStockDocuments::orderDocument()
{
    // The fields follow SupplierStore::Record's order, with the seventh left empty.
    SupplierStore::Record supplier{QStringLiteral("O'Brien & Sons"),
                                   QStringLiteral("Pat O'Brien"),
                                   QStringLiteral("orders@obrien.example"),
                                   QStringLiteral("021 555 0101"),
                                   QStringLiteral("021 555 0102"),
                                   QStringLiteral("082 555 0103"),
                                   QString(),
                                   QStringLiteral("PO Box 4\nFish Hoek 7974"),
                                   QStringLiteral("7 Mill Lane, Noordhoek")};
    // Item texts with a comma, a long description and angle brackets, and a fractional quantity.
    const QList<OrderForms::Item> items = {
        {QStringLiteral("B1"), QStringLiteral("BROWN BREAD 700G"), QStringLiteral("LOAF"), 24},
        {QStringLiteral("F1"), QStringLiteral("CAKE FLOUR, SPECIAL GRADE FOR THE PASTRY KITCHEN"),
         QStringLiteral("10KG BAG"), 2.5},
        {QStringLiteral("Y1"), QStringLiteral("YEAST <FRESH>"), QStringLiteral("G"), 1250},
    };
    const QDate day(2026, 12, 11);
    // The fixed build time keeps the output the same from run to run.
    return OrderForms::document(supplier, items, day, -1, false, QDateTime(day, QTime(9, 30, 5)));
}

// A fixed receipt: lines of two suppliers, an adjustment among them.
QString TestStockDocuments::stockDocument()
{
    const StockTraceReport::Receipt receipt{QDate(2026, 12, 10), 17, QStringLiteral("MW"),
                                            QStringLiteral("MORNING DELIVERY, INVOICE 4411")};
    const auto line = [](double quantity, const char* unit, const char* description, const char* supplier,
                         bool adjustment) {
        StockTraceReport::Line l;
        l.quantity = quantity;
        l.unit = QLatin1String(unit);
        l.description = QLatin1String(description);
        l.supplier = QLatin1String(supplier);
        l.adjustment = adjustment;
        return l;
    };
    const QList<StockTraceReport::Line> lines = {
        line(24, "LOAF", "BROWN BREAD 700G", "O'BRIEN & SONS", false),
        line(2.5, "10KG BAG", "CAKE FLOUR, SPECIAL GRADE FOR THE PASTRY KITCHEN", "O'BRIEN & SONS", false),
        line(-3, "EA", "MILK 1L", "FRESH FARMS", true),
    };
    // A fixed print time, for the same reason as the order form's.
    return StockTraceReport::document(receipt, lines, QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5)));
}

void TestStockDocuments::rendered_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("tax1");
    QTest::addColumn<double>("tax2");
    // 2 kinds by 3 modes by 3 folders gives 18 rows, tagged for example "order slip TAX1".
    for (const char* kind : {"order", "stock"}) {
        for (const char* mode : {"page", "slip", "slip40"}) {
            // No tax, one tax, two taxes: each picks its own template folder.
            const struct
            {
                const char* folder;
                double tax1;
                double tax2;
            } folders[] = {{"English", 0, 0}, {"TAX1", 0.14, 0}, {"TAX2", 0.14, 0.02}};
            for (const auto& folder : folders)
                QTest::newRow(QByteArray(kind) + ' ' + mode + ' ' + folder.folder)
                    << QStringLiteral("sqlite") << kind << mode << folder.tax1 << folder.tax2;
        }
    }
}

// Both documents through the templates of every folder, as a page and as
// 80- and 40-column slips, against the expected files.
void TestStockDocuments::rendered()
{
    QFETCH(QString, kind);
    QFETCH(QString, mode);
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    // With BROVANEL_SHOT_DIR set, pages are printed there as PDF files and
    // every preview saved as a picture, to be looked at.
    const QString shots = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    const QString shot = shots + QLatin1Char('/') + kind + QLatin1Char('-') + mode + QLatin1Char('-') +
                         QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), -1);
    // Without a screenshot folder no file is passed, so the file written in init() stays.
    useMailPrinter(mode, shots.isEmpty() ? QString() : shot + QStringLiteral(".pdf"));
    utility->docPrint->setTaxRates(tax1, tax2);
    utility->docPrint->loadDocument(kind == QLatin1String("order") ? orderDocument() : stockDocument());
    // A message box here would mean a template was not found.
    QVERIFY(MessageBox::history().isEmpty()); // every template found
    if (!shots.isEmpty()) {
        utility->docPrint->resize(800, 600);
        utility->docPrint->show();
        QVERIFY(QTest::qWaitForWindowExposed(utility->docPrint));
        utility->docPrint->grab().save(shot + QStringLiteral(".png"));
        if (mode == QLatin1String("page"))
            utility->docPrint->printPage();
        utility->docPrint->hide();
    }
    // A page is compared as its preview HTML; a slip as its bytes passed through
    // GoldenFile::visible.
    const QByteArray printed = mode == QLatin1String("page")
                                   ? utility->docPrint->previewText().toUtf8()
                                   : GoldenFile::visible(utility->docPrint->slipBytes);
    // The folder is not part of the file name, so every folder's output for one kind and mode must
    // match the same file, for example order.html or stock.slip40.
    const QString extension = mode == QLatin1String("page") ? QStringLiteral("html") : mode;
    GoldenFile::compare(printed, QStringLiteral("tests/stock/golden"), kind + QLatin1Char('.') + extension);
}

// Every attribute of both documents shows in the templates of every folder,
// but those that steer the printer and, on slips, the band colour.
void TestStockDocuments::templatesShowEveryAttribute()
{
    // The templates are read from the source tree's share folder.
    const QString share =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QStringLiteral("/share/Brovanel/English/");
    const struct
    {
        const char* prefix;
        QString document;
    } documents[] = {{"Order", orderDocument()}, {"Stock", stockDocument()}};
    for (const auto& document : documents) {
        QHash<QString, QSet<QString>> written = GoldenFile::attributesByElement(document.document);
        // The attributes that steer the printer need not show in any template.
        written[QStringLiteral("head")] -= QSet<QString>{"type", "printer", "auto"};
        if (qstrcmp(document.prefix, "Order") == 0)
            written[QStringLiteral("head")] += QStringLiteral("logo");
        // The empty entry is the base folder itself.
        for (const char* folder : {"", "TAX1/", "TAX2/"}) {
            for (const char* extension : {".html", ".slip", ".slip40"}) {
                for (const auto& [element, part] : {std::pair{"head", "Head"}, std::pair{"item", "Item"}}) {
                    QSet<QString> wanted = written.value(QLatin1String(element));
                    // Slip templates need show neither the band colour nor the logo.
                    if (qstrcmp(extension, ".html") != 0)
                        wanted -= QSet<QString>{"bgcolor", "logo"};
                    // For example TAX1/OrderHead.slip40.
                    const QString file = QLatin1String(folder) + QLatin1String(document.prefix) +
                                         QLatin1String(part) + QLatin1String(extension);
                    QVERIFY2(QFile::exists(share + file), qPrintable(file));
                    const QSet<QString> missing = wanted - GoldenFile::placeholdersIn(share + file);
                    QVERIFY2(missing.isEmpty(),
                             qPrintable(file + QStringLiteral(": ") +
                                        QStringList(missing.values()).join(QLatin1Char(' '))));
                }
                // A tail template only has to exist.
                QVERIFY(QFile::exists(share + QLatin1String(folder) + QLatin1String(document.prefix) +
                                      QStringLiteral("Tail") + QLatin1String(extension)));
            }
        }
    }
}

QTEST_MAIN(TestStockDocuments)
#include "tst_stockdocuments.moc"
