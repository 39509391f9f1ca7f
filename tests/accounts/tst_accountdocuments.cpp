// The account documents compared with the expected files under golden/:
// page (the HTML the page printer paints and mail carries), 80 and 40
// column slips (the printer's bytes), through the installed templates.
// The documents are built from a fixed ledger at a fixed moment; to write
// the expected files afresh after a deliberate change:
//   BROVANEL_UPDATE_GOLDEN=1 ctest --test-dir build -R tst_accountdocuments
// then read the diff. With BROVANEL_SHOT_DIR set each rendering is also
// saved as a picture there.
//
// The statement is the worked example of its figures for account 57 on
// 17 June 2026: charges before 17 Feb, 17 Mar, 17 Apr and 17 May of 100,
// 250, 400 and 500, all charges 650, receipts -300: aged 100 at 60 days and
// 100 at 30 days, total 350, current 150. Listed from 1 May: the bill of
// 1 May (100), the receipt of 20 May (-300) and the bill of 1 June (150),
// after 400 brought forward to 1 May: 400 + 100 - 300 + 150 = 350.

#include "GoldenFile.h"
#include "OrdersFixture.h"

#include "accounts/Statement.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QtTest>

class TestAccountDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init();
    void cleanup() { m_fixture.tearDown(); }

    void statement_data() { formats(); }
    void statement();

private:
    static void formats();
    static QDateTime now() { return {QDate(2026, 6, 17), QTime(9, 30, 5)}; }
    // Renders `document` for the Mail printer in `format` and compares it
    // with golden/<name>.<format>.
    static void compareRendering(const QString& document, const QString& format, const QString& name);

    TillFixture m_fixture;
};

void TestAccountDocuments::formats()
{
    QTest::addColumn<QString>("format");
    for (const char* format : {"html", "slip", "slip40"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestAccountDocuments::init()
{
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    QVERIFY(SqlStatement::run(QStringLiteral(
        "UPDATE SysInfo SET ALINE1='The Harbour Grill', ALINE2='12 Quay Road', ALINE3='Simon''s Town 7975', "
        "ALINE4='Tel 021 786 0000', ALINE5='VAT No. 4010203040', ALINE6='', ALINE7='', "
        "StatementFooter1='Payment is due within 30 days.', StatementFooter2='Bank: First Harbour, 250 655', "
        "StatementFooter3='Thank you for your custom & support', "
        "HandOverFooter='This account has been handed over for collection.'")));
    QVERIFY(utility->loadSysInfo(true));
    QVERIFY(TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO Clients (AccountNumber,Name,PostalAddr,ShippingAddr,Phone,Cell,Email,VatNo) "
            "VALUES (57,?,?,?,?,?,?,?)"),
        {QStringLiteral("O'REILLY & DAUGHTERS <CATERING>"), QStringLiteral("PO BOX 12\nFISH HOEK 7974"),
         QStringLiteral("3 MAIN ROAD, FISH HOEK"), QStringLiteral("021 782 1111"),
         QStringLiteral("082 555 0101"), QStringLiteral("ACCOUNTS@OREILLY.EXAMPLE"),
         QStringLiteral("4123456789")}));
}

void TestAccountDocuments::compareRendering(const QString& document, const QString& format,
                                            const QString& name)
{
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"),
                         format == QLatin1String("html") ? "page" : format);
    utility->resetDocPrint();
    DocPrint* printer = utility->docPrint;
    MessageBox::clearHistory();
    printer->loadDocument(document);
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    const QString preview = printer->previewText();
    QVERIFY(!preview.contains(QStringLiteral("<!--$")));

    const QString shots = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    if (!shots.isEmpty()) {
        QTextDocument page;
        page.setHtml(preview);
        page.setTextWidth(720);
        QImage picture(760, int(page.size().height()) + 40, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.translate(20, 20);
        page.drawContents(&painter);
        painter.end();
        picture.save(shots + QStringLiteral("/doc-%1-%2.png").arg(name, format));
    }
    const QByteArray rendered =
        format == QLatin1String("html") ? preview.toUtf8() : GoldenFile::visible(printer->slipBytes);
    GoldenFile::compare(rendered, QStringLiteral("tests/accounts/golden"), name + QLatin1Char('.') + format);
}

void TestAccountDocuments::statement()
{
    QFETCH(QString, format);
    const struct
    {
        const char* code;
        const char* date;
        double amount;
        int number;
    } rows[] = {
        {"I", "2026-01-10", 100, 101}, {"I", "2026-03-01", 150, 102},  {"I", "2026-04-01", 150, 103},
        {"I", "2026-05-01", 100, 104}, {"R", "2026-05-20", -300, 501}, {"I", "2026-06-01", 150, 105},
        {"VI", "2026-06-02", 40, 106}, {"Q", "2026-06-03", 99, 107},
    };
    for (const auto& row : rows)
        QVERIFY(OrdersFixture::addJournal(57, QString::fromLatin1(row.code), row.amount, row.number, 0, false,
                                          QString::fromLatin1(row.date)));
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(57);
    const std::optional<Statement::Figures> figures = Statement::figures(57, now().date());
    const std::optional<QList<Statement::Row>> listed = Statement::rows(57, now().date());
    QVERIFY(client && figures && listed);
    compareRendering(Statement::document(57, *client, *figures, *listed, Statement::Preview, true, now()),
                     format, QStringLiteral("statement"));
}

QTEST_MAIN(TestAccountDocuments)
#include "tst_accountdocuments.moc"
