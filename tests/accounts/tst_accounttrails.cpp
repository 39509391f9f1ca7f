// The journal and audit trails and the renewal letters on every engine:
// which rows and lines they gather (current and archived), their date
// bands, the audit trail's hold on the scratch table, and which reminders
// a run sends and marks.

#include "OrdersFixture.h"
#include "OtherTill.h"

#include "accounts/AccountTrails.h"
#include "accounts/RenewalLetters.h"
#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"
#include "core/db/SqlNumber.h"
#include "till/Utility.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

class TestAccountTrails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void cleanup()
    {
        ScratchTable::setSleeper({});
        m_fixture.tearDown();
    }

    void journalRowsAndBands_data() { TillFixture::addEngineRows(); }
    void journalRowsAndBands();
    void auditGathersEveryInvoice_data() { TillFixture::addEngineRows(); }
    void auditGathersEveryInvoice();
    void auditWaitsForTheScratchTable_data() { TillFixture::addEngineRows(); }
    void auditWaitsForTheScratchTable();
    void renewalsDueWithinTwentyDays_data() { TillFixture::addEngineRows(); }
    void renewalsDueWithinTwentyDays();

private:
    // The till's templates, a Mail printer and account 57.
    static bool prepare();
    static QTemporaryDir& printed()
    {
        static QTemporaryDir folder;
        return folder;
    }
    static QDateTime now() { return {QDate(2026, 6, 17), QTime(9, 30)}; }
    // "attribute" of each item of a print document, joined by "|".
    static QString items(const QString& document, const char* attribute)
    {
        QDomDocument dom;
        dom.setContent(document);
        QStringList values;
        const QDomNodeList list = dom.elementsByTagName(QStringLiteral("item"));
        for (int i = 0; i < list.size(); ++i)
            values << list.item(i).toElement().attribute(QLatin1String(attribute));
        return values.join(QLatin1Char('|'));
    }
    static bool addLine(int key, int invoice, bool archived, const char* date, const char* description,
                        double price)
    {
        return TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO %1 (%2, InvoiceNumber, MyDate, Description, Quantity, Price, Category) "
                "VALUES (?,?,?,?,'1.000',?,'Inventory')")
                .arg(archived ? "InvoiceItemArchive" : "InvoiceItem", archived ? "id" : "MyNumber"),
            {key, invoice, QString::fromLatin1(date), QString::fromLatin1(description),
             SqlNumber::money(price)});
    }

    TillFixture m_fixture;
};

bool TestAccountTrails::prepare()
{
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    // Letters printed go to a file.
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"),
                         printed().filePath(QStringLiteral("mail.prn")));
    utility->resetDocPrint();
    return OrdersFixture::addClient(57, QStringLiteral("MARY JONES"));
}

void TestAccountTrails::journalRowsAndBands()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(prepare());
    // 2 May twice (one archived, one with a time), 5 May, 9 May.
    QVERIFY(OrdersFixture::addJournal(57, QStringLiteral("I"), 120, 101, 177, true,
                                      QStringLiteral("2026-05-02")));
    QVERIFY(OrdersFixture::addJournal(57, QStringLiteral("R"), -120, 177, 0, false,
                                      QStringLiteral("2026-05-02 14:05:00")));
    QVERIFY(OrdersFixture::addJournal(57, QStringLiteral("I"), 35.55, 102, 0, false,
                                      QStringLiteral("2026-05-05"), 0.05));
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("VI"), 18, 103, 0, false, QStringLiteral("2026-05-09")));
    QVERIFY(
        OrdersFixture::addJournal(58, QStringLiteral("I"), 99, 104, 0, false, QStringLiteral("2026-05-03")));

    utility->currentAccount = 57;
    PreviewAnswerer answerer(false);
    AccountTrails::journalTrail(now());
    QCOMPARE(answerer.shown, 1);
    const QString document = answerer.documents.value(0);
    QCOMPARE(items(document, "ref"), QStringLiteral("101|177|102|103"));
    QCOMPARE(items(document, "date"), QStringLiteral("2026-05-02|2026-05-02|2026-05-05|2026-05-09"));
    QCOMPARE(items(document, "amount"),
             QStringList({utility->formatNumber(120, 2), utility->formatNumber(-120, 2),
                          utility->formatNumber(35.5, 2), utility->formatNumber(18, 2)})
                 .join('|'));
    QCOMPARE(items(document, "crossref"), QStringLiteral("177|||"));
    QCOMPARE(items(document, "bgcolor"), QStringLiteral("#e0e8f8|#e0e8f8|#98bff0|#e0e8f8"));

    // Nothing chosen: refused, nothing shown.
    utility->currentAccount = -1;
    MessageBox::clearHistory();
    AccountTrails::journalTrail(now());
    QCOMPARE(MessageBox::history().value(0).text, QStringLiteral("You have not selected a valid client."));
    QCOMPARE(answerer.shown, 1);
}

// Lines of archived and current invoices, by date (archived and current of
// one day in one band); prices of a cent or less show as nothing; an
// account without invoices leaves no scratch table behind.
void TestAccountTrails::auditGathersEveryInvoice()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(prepare());
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("I"), 50, 101, 0, true, QStringLiteral("2026-05-02")));
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("I"), 60, 102, 0, true, QStringLiteral("2026-05-02")));
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("I"), 70, 103, 0, false, QStringLiteral("2026-05-09")));
    QVERIFY(
        OrdersFixture::addJournal(57, QStringLiteral("VI"), 80, 104, 0, false, QStringLiteral("2026-05-09")));
    QVERIFY(
        OrdersFixture::addJournal(58, QStringLiteral("I"), 90, 105, 0, false, QStringLiteral("2026-05-09")));
    QVERIFY(addLine(1, 101, true, "2026-05-02", "BURGER", 45));
    QVERIFY(addLine(2, 102, true, "2026-05-02", "HOUSE WINE", 0.01));
    QVERIFY(addLine(3, 103, false, "2026-05-02", "KEPT OPEN FROM LUNCH", 0.02));
    QVERIFY(addLine(4, 103, false, "2026-05-09", "DEPOSIT BACK", -2));
    QVERIFY(addLine(5, 104, false, "2026-05-09", "VOIDED", 5));
    QVERIFY(addLine(6, 105, false, "2026-05-09", "ANOTHER CLIENT", 5));

    utility->currentAccount = 57;
    PreviewAnswerer answerer(false);
    bool heldDuringPreview = false;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&heldDuringPreview] {
        if (qobject_cast<DocPrint*>(QApplication::activeModalWidget()))
            heldDuringPreview = heldDuringPreview || ScratchTable::exists();
    });
    look.start(1);
    AccountTrails::auditTrail(now());
    QCOMPARE(answerer.shown, 1);
    const QString document = answerer.documents.value(0);
    QCOMPARE(items(document, "description"),
             QStringLiteral("BURGER|HOUSE WINE|KEPT OPEN FROM LUNCH|DEPOSIT BACK"));
    QCOMPARE(items(document, "amount"),
             QStringList({utility->formatNumber(45, 2), utility->formatNumber(0, 2),
                          utility->formatNumber(0.02, 2), utility->formatNumber(0, 2)})
                 .join('|'));
    QCOMPARE(items(document, "bgcolor"), QStringLiteral("#e0e8f8|#e0e8f8|#e0e8f8|#98bff0"));
    QVERIFY(!ScratchTable::exists());

    // No invoices: told, and the scratch table is free again.
    utility->currentAccount = 58;
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Journal WHERE AccountNumber=58")));
    MessageBox::clearHistory();
    AccountTrails::auditTrail(now());
    QCOMPARE(MessageBox::history().value(0).text, QStringLiteral("No transactions found for this account"));
    QCOMPARE(answerer.shown, 1);
    QVERIFY(!ScratchTable::exists());
}

// Another till holds the scratch table: the trail waits, second by second,
// and goes on by itself once it is free.
void TestAccountTrails::auditWaitsForTheScratchTable()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(prepare());
    QVERIFY(OrdersFixture::addJournal(57, QStringLiteral("I"), 50, 101));
    QVERIFY(addLine(1, 101, false, "2026-06-17", "BURGER", 45));
    QVERIFY(m_fixture.holdScratchElsewhere(QStringLiteral("Line INTEGER")));
    int waits = 0;
    ScratchTable::setSleeper([this, &waits] {
        if (++waits == 3)
            m_fixture.releaseScratchElsewhere();
    });
    utility->currentAccount = 57;
    MessageBox::clearHistory();
    PreviewAnswerer answerer(false);
    AccountTrails::auditTrail(now());
    QCOMPARE(waits, 3);
    QCOMPARE(answerer.shown, 1);
    QCOMPARE(items(answerer.documents.value(0), "description"), QStringLiteral("BURGER"));
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(!ScratchTable::exists());
}

// Reminders due today and in 20 days are sent, in 21 days or yesterday
// not; in Print mode a printed letter marks its reminder, a closed one
// leaves it for next time; in Preview mode nothing is marked.
void TestAccountTrails::renewalsDueWithinTwentyDays()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    QVERIFY(prepare());
    QVERIFY(OrdersFixture::addClient(58, QStringLiteral("JOHN SMITH")));
    QVERIFY(TestDatabase::exec(QStringLiteral(
        "INSERT INTO Inventory (Code, Description, Department) VALUES ('SVC1', 'ANNUAL SERVICE', 'SHOP')")));
    const struct
    {
        int account;
        const char* due;
        const char* sent;
    } reminders[] = {
        {57, "2026-06-17", "N"}, // today
        {58, "2026-07-07", "N"}, // in 20 days
        {57, "2026-07-08", "N"}, // in 21 days
        {57, "2026-06-16", "N"}, // yesterday
        {58, "2026-06-20", "Y"}, // sent already
    };
    for (const auto& reminder : reminders)
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO DTRHistory (AccountNumber, InvoiceItemNumber, Code, "
                           "DateDue, Sent) VALUES (?,1,'SVC1',?,?)"),
            {reminder.account, QString::fromLatin1(reminder.due), QString::fromLatin1(reminder.sent)}));
    const auto unsent = [] {
        QStringList dates;
        QSqlQuery query;
        query.exec(QStringLiteral("SELECT DateDue FROM DTRHistory WHERE Sent='N' ORDER BY DateDue"));
        while (query.next())
            dates << query.value(0).toString().left(10);
        return dates.join(QLatin1Char(','));
    };

    QWidget window;
    {
        // Preview mode: both letters shown and printed, nothing marked.
        PreviewAnswerer answerer(true);
        MessageBox::setNextAnswer(0); // Yes
        MessageBox::setNextAnswer(1); // Preview
        RenewalLetters::mailRenewals(&window, now());
        QCOMPARE(answerer.shown, 2);
        QCOMPARE(unsent(), QStringLiteral("2026-06-16,2026-06-17,2026-07-07,2026-07-08"));
    }
    {
        // Print mode: the first letter printed, the second closed.
        PreviewAnswerer answerer(false);
        answerer.prints = {true, false};
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(0); // Yes
        MessageBox::setNextAnswer(0); // Print
        RenewalLetters::mailRenewals(&window, now());
        QCOMPARE(answerer.shown, 2);
        QCOMPARE(unsent(), QStringLiteral("2026-06-16,2026-07-07,2026-07-08"));
        QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation completed"));
        QCOMPARE(utility->account(), 58); // the account of the last letter
        QDomDocument letter;
        letter.setContent(answerer.documents.value(1));
        const QDomElement head = letter.documentElement().firstChildElement(QStringLiteral("head"));
        QCOMPARE(head.attribute(QStringLiteral("client")), QStringLiteral("JOHN SMITH"));
        QCOMPARE(head.attribute(QStringLiteral("description")), QStringLiteral("ANNUAL SERVICE"));
        QCOMPARE(head.attribute(QStringLiteral("expiry")), QDate(2026, 7, 7).toString(Qt::TextDate));
    }
}

QTEST_MAIN(TestAccountTrails)
#include "tst_accounttrails.moc"
