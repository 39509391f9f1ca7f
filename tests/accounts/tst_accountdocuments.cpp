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

#include "accounts/AccountTrails.h"
#include "accounts/RenewalLetters.h"
#include "accounts/Statement.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QDir>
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
    void journalTrail_data() { formats(); }
    void journalTrail();
    void auditTrail_data() { formats(); }
    void auditTrail();
    void renewalLetter_data() { formats(); }
    void renewalLetter();
    void shippedInEveryTemplateFolder();

private:
    static void formats();
    static QDateTime now() { return {QDate(2026, 6, 17), QTime(9, 30, 5)}; }
    // Renders `document` for the Mail printer in `format` and compares it
    // with golden/<name>.<format>.
    static void compareRendering(const QString& document, const QString& format, const QString& name);

    struct LedgerRow
    {
        const char* code;
        const char* date;
        double amount;
        int number;
        int crossRef = 0;
        bool archived = false;
    };
    // Ledger rows of account 57.
    static bool addLedger(const QList<LedgerRow>& rows)
    {
        for (const LedgerRow& row : rows) {
            if (!OrdersFixture::addJournal(57, QString::fromLatin1(row.code), row.amount, row.number,
                                           row.crossRef, row.archived, QString::fromLatin1(row.date)))
                return false;
        }
        return true;
    }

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
    QVERIFY(addLedger({
        {"I", "2026-01-10", 100, 101},
        {"I", "2026-03-01", 150, 102},
        {"I", "2026-04-01", 150, 103},
        {"I", "2026-05-01", 100, 104},
        {"R", "2026-05-20", -300, 501},
        {"I", "2026-06-01", 150, 105},
        {"VI", "2026-06-02", 40, 106},
        {"Q", "2026-06-03", 99, 107},
    }));
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(57);
    const std::optional<Statement::Figures> figures = Statement::figures(57, now().date());
    const std::optional<QList<Statement::Row>> listed = Statement::rows(57, now().date());
    QVERIFY(client && figures && listed);
    compareRendering(Statement::document(57, *client, *figures, *listed, Statement::Preview, true, now()),
                     format, QStringLiteral("statement"));
}

// The ledger of account 57 with rows current and archived: paid and unpaid
// bills, a receipt, a void, a quote, a refund and interest.
void TestAccountDocuments::journalTrail()
{
    QFETCH(QString, format);
    QVERIFY(addLedger({
        {"I", "2026-05-02", 120, 101, 501, true},
        {"R", "2026-05-02", -120, 501, 0, true},
        {"I", "2026-05-02", 35.5, 102},
        {"VI", "2026-05-05", 18, 103},
        {"Q", "2026-05-09", 99, 104},
        {"RF", "2026-05-09", -12.5, 105},
        {"IA", "2026-05-31", 1.42, 0},
    }));
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(57);
    const std::optional<QList<AccountTrails::LedgerRow>> ledger = AccountTrails::ledgerRows(57);
    QVERIFY(client && ledger);
    compareRendering(AccountTrails::journalDocument(57, *client, *ledger, now()), format,
                     QStringLiteral("journal"));
}

// The lines of an archived bill and of a current one: weighed goods, a
// remark, free and negative prices.
void TestAccountDocuments::auditTrail()
{
    QFETCH(QString, format);
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("I"), 200, 101, 0, true, QStringLiteral("2026-05-02")));
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("I"), 90, 102, 0, false, QStringLiteral("2026-05-09")));
    const struct
    {
        int invoice;
        bool archived;
        const char* date;
        const char* description;
        double quantity;
        double price;
    } lines[] = {
        {101, true, "2026-05-02", "STEAK & CHIPS <LARGE>", 2, 120},
        {101, true, "2026-05-02", "CHEESE BY WEIGHT", 0.125, 80},
        {101, true, "2026-05-02", "Well done, please", 0, 0},
        {102, false, "2026-05-09", "HOUSE WINE", 1, 0.01},
        {102, false, "2026-05-09", "BOTTLE DEPOSIT BACK", 1, -2},
        {102, false, "2026-05-09", "MINT", 3, 0.02},
    };
    int key = 1;
    for (const auto& line : lines)
        QVERIFY(TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO %1 (%2, InvoiceNumber, MyDate, Description, Quantity, Price, Category) VALUES "
                "(?,?,?,?,?,?,'Inventory')")
                .arg(line.archived ? "InvoiceItemArchive" : "InvoiceItem", line.archived ? "id" : "MyNumber"),
            {key++, line.invoice, QString::fromLatin1(line.date), QString::fromLatin1(line.description),
             SqlNumber::quantity(line.quantity), SqlNumber::money(line.price)}));
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(57);
    QVERIFY(client);
    QVERIFY(ScratchTable::acquire(AccountTrails::scratchColumns()));
    bool found = false;
    const std::optional<QList<AccountTrails::InvoiceLine>> gathered = AccountTrails::invoiceLines(57, &found);
    ScratchTable::release();
    QVERIFY(gathered && found);
    compareRendering(AccountTrails::auditDocument(57, *client, *gathered, now()), format,
                     QStringLiteral("audit"));
}

void TestAccountDocuments::renewalLetter()
{
    QFETCH(QString, format);
    RenewalLetters::Reminder reminder;
    reminder.id = 1;
    reminder.account = 57;
    reminder.code = QStringLiteral("SVC1");
    reminder.due = QDate(2026, 7, 1);
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(57);
    QVERIFY(client);
    compareRendering(
        RenewalLetters::document(reminder, 57, *client, QStringLiteral("ANNUAL BOILER SERVICE"), now()),
        format, QStringLiteral("renewal"));
}

// The documents' templates stand in the tax folders too, the same as in
// the language's own folder.
void TestAccountDocuments::shippedInEveryTemplateFolder()
{
    const QString english =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QStringLiteral("/share/Brovanel/English/");
    const QStringList templates =
        QDir(english).entryList({QStringLiteral("Statement*"), QStringLiteral("Journal*"),
                                 QStringLiteral("Audit*"), QStringLiteral("Renewal*")},
                                QDir::Files);
    QCOMPARE(templates.size(), 9 + 9 + 9 + 4);
    for (const QString& name : templates) {
        QFile own(english + name);
        QVERIFY(own.open(QIODevice::ReadOnly));
        const QByteArray text = own.readAll();
        for (const char* folder : {"TAX1/", "TAX2/"}) {
            QFile copy(english + QLatin1String(folder) + name);
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
            QVERIFY2(copy.readAll() == text, qPrintable(copy.fileName()));
        }
    }
}

QTEST_MAIN(TestAccountDocuments)
#include "tst_accountdocuments.moc"
