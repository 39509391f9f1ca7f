/*
 * Checks the receipt print document that ReceiptDocument::build makes, once per database engine,
 * along with the pole display and the email the recorder stores. init sets up the fixture for each
 * row and cleanup tears it down, with message boxes auto-answered and their history cleared around
 * each test. storeReceipt writes a Receipt row with fixed change and balance and returns its
 * number. build turns that number into XML text, which parse splits into the head element, the
 * items as description=payment strings, and the tail element.
 */
#include "TillFixture.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "sales/tender/ReceiptDocument.h"
#include "sales/tender/ReceiptRecorder.h"
#include "till/Utility.h"

#include <QDeadlineTimer>
#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

// The receipt's print document on every engine: its type and items from
// the stored amounts, the head and tail attributes, new against reprint.
class TestReceiptDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    // addEngineRows gives one row per engine, so documents runs once against each engine.
    void documents_data() { TillFixture::addEngineRows(); }
    void documents();
    void poleShowsTheChangeOnce_data();
    void poleShowsTheChangeOnce();
    void unprintedReceiptKeepsItsClientsAddress_data() { TillFixture::addEngineRows(); }
    void unprintedReceiptKeepsItsClientsAddress();

private:
    static int storeReceipt(int account, double cash, double card, double eft, double tip,
                            const QString& payRef);
    // The parsed document: head attributes, the items as "description=payment", tail attributes.
    struct Parsed
    {
        QDomElement head;
        QStringList items;
        QDomElement tail;
    };
    static Parsed parse(const QString& text);

    TillFixture m_fixture;
};

void TestReceiptDocument::init()
{
    // Because init fetches engineName, every test function needs a _data function that supplies
    // this column.
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // History is cleared each time, so documents can check at its end that no message box appeared
    // during that row.
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

void TestReceiptDocument::cleanup()
{
    // Hooks are reset here as well, so nothing set during one row carries into the next.
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

int TestReceiptDocument::storeReceipt(int account, double cash, double card, double eft, double tip,
                                      const QString& payRef)
{
    // Tendered is derived as cash + card + eft + 2.5 + tip, so cash 50, card 20 and tip 5 give
    // 77.5. Change 2.5 and balance 12.25 are the same in every row. The apostrophe in the waiter
    // is doubled only as SQL string escaping.
    SqlStatement::run(
        QStringLiteral("INSERT INTO Receipt (MyDate, AccountNumber, CashAmount, CardAmount, ChequeAmount, "
                       "CouponAmount, EFTAmount, BadDebtAmount, PayRef, Tendered, ChangeDue, Balance, "
                       "TipAmount, Waiter, Email) VALUES ('2026-12-01 10:20:30', ?, ?, ?, 0, 0, ?, 0, ?, "
                       "?, 2.5, 12.25, ?, 'O''Brien', 'kept@example.com')"),
        {account, cash, card, eft, payRef, cash + card + eft + 2.5 + tip, tip});
    // The new row's number is taken as the highest MyNumber, which matches only while nothing else
    // inserts a receipt between the two statements.
    return TestDatabase::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
}

TestReceiptDocument::Parsed TestReceiptDocument::parse(const QString& text)
{
    Parsed parsed;
    QDomDocument document;
    // On text that is not well-formed XML the empty Parsed is returned, so later attribute reads
    // give empty strings and the comparisons fail rather than crash.
    if (!document.setContent(text))
        return parsed;
    const QDomElement root = document.documentElement();
    parsed.head = root.firstChildElement(QStringLiteral("head"));
    parsed.tail = root.firstChildElement(QStringLiteral("tail"));
    // Items are collected in document order. An item with no payment, such as the Ref line, ends
    // in a bare '='.
    for (QDomElement item = root.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")))
        parsed.items << item.attribute(QStringLiteral("description")) + QLatin1Char('=') +
                            item.attribute(QStringLiteral("payment"));
    return parsed;
}

void TestReceiptDocument::documents()
{
    // The ampersand in the client name is what the client attribute check below depends on.
    SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name, Email, VatNo) VALUES ('ACME & SONS', "
                                     "'acme@example.com', 'V123')"));
    const int acme =
        TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='ACME & SONS'"))
            .toInt();
    // Expected amounts go through utility->formatNumber to two places, so the comparisons follow
    // its formatting rather than a fixed string.
    const auto money = [](double value) { return utility->formatNumber(value, 2); };

    // A reprint: figures from the row, the receipt's own address, no auto.
    const int paid = storeReceipt(acme, 50, 20, 0, 5, QStringLiteral("TABLE'S <5>"));
    // With the new-receipt flag false and zero caller figures, tender, change and balance come
    // from the row: 50 + 20 + 0 + 2.5 + 5 = 77.5 tendered, 2.5 change, 12.25 outstanding.
    Parsed doc = parse(ReceiptDocument::build(paid, false, 0, 0, 0).text);
    QCOMPARE(doc.head.attribute(QStringLiteral("type")), QStringLiteral("receipt"));
    QCOMPARE(doc.head.attribute(QStringLiteral("printer")), QStringLiteral("Receipt"));
    QCOMPARE(doc.head.attribute(QStringLiteral("number")), QString::number(paid));
    QCOMPARE(doc.head.attribute(QStringLiteral("acc")), QString::number(acme));
    // The client's text reaches the renderers as entity text, so a page
    // prints it as written rather than taking it for markup.
    QCOMPARE(doc.head.attribute(QStringLiteral("client")), QStringLiteral("ACME &amp; SONS\\nVAT No.V123"));
    QCOMPARE(doc.head.attribute(QStringLiteral("shortdate")), QStringLiteral("2026-12-01"));
    QCOMPARE(doc.head.attribute(QStringLiteral("time")), QStringLiteral("10:20:30"));
    QCOMPARE(doc.head.attribute(QStringLiteral("email")), QStringLiteral("kept@example.com"));
    QVERIFY(!doc.head.hasAttribute(QStringLiteral("auto")));
    QVERIFY(!doc.head.hasAttribute(QStringLiteral("logo")));
    // Cash and card each get a thank-you line and the zero eft adds none. The pay reference keeps
    // its quote and angle brackets and has an empty payment.
    QCOMPARE(doc.items, QStringList({QStringLiteral("Payment - Thank you=") + money(50),
                                     QStringLiteral("C/Card Payment - Thank you=") + money(20),
                                     QStringLiteral("Ref: TABLE'S <5>=")}));
    QCOMPARE(doc.tail.attribute(QStringLiteral("tip")), money(5));
    QCOMPARE(doc.tail.attribute(QStringLiteral("tender")), money(77.5));
    QCOMPARE(doc.tail.attribute(QStringLiteral("change")), money(2.5));
    QCOMPARE(doc.tail.attribute(QStringLiteral("outstanding")), money(12.25));
    QCOMPARE(doc.tail.attribute(QStringLiteral("firstprint")), QStringLiteral("false"));
    // The apostrophe doubled in the insert comes back single.
    QCOMPARE(doc.tail.attribute(QStringLiteral("cashier")), QStringLiteral("O'Brien"));

    // A refund: one "Refund" item with the negative sum, no thanks.
    const int refund = storeReceipt(acme, -30, 0, 0, 0, QStringLiteral(""));
    doc = parse(ReceiptDocument::build(refund, false, 0, 0, 0).text);
    // Cash of -30 makes the document a refund with a single Refund item in place of the thank-you
    // lines.
    QCOMPARE(doc.head.attribute(QStringLiteral("type")), QStringLiteral("refund"));
    QCOMPARE(doc.items, QStringList{QStringLiteral("Refund=") + money(-30)});
    // Type and refund item follow different tests.
    const int negativeCard = storeReceipt(acme, 0, -10, 0, 0, QStringLiteral(""));
    doc = parse(ReceiptDocument::build(negativeCard, false, 0, 0, 0).text);
    QCOMPARE(doc.head.attribute(QStringLiteral("type")), QStringLiteral("receipt"));
    QCOMPARE(doc.items, QStringList{QStringLiteral("Refund=") + money(-10)});

    // A new receipt: the caller's figures, the balance after it, the
    // client's address; printed at once unless the preview is exactly "ON".
    SqlStatement::run(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (?, 'I', '2026-12-01', 100, 1)"),
        {acme});
    // Lower-case on is not the exact value, so this new receipt still carries auto=print. The
    // lower-case mode value gives the logo attribute.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("on"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("logo"));
    settings->writeEntry(QStringLiteral("/Global/Semper/Enabled"), true);
    const int fresh = storeReceipt(acme, 0, 0, 60, 0, QStringLiteral(""));
    // The new-receipt flag with 60 as the first figure; the email comes from the client's record,
    // not from the value stored on the receipt row.
    const ReceiptDocument::Built built = ReceiptDocument::build(fresh, true, 60, 0, 0);
    doc = parse(built.text);
    QCOMPARE(built.email, QStringLiteral("acme@example.com"));
    QCOMPARE(doc.head.attribute(QStringLiteral("auto")), QStringLiteral("print"));
    QCOMPARE(doc.head.attribute(QStringLiteral("logo")), QStringLiteral("<img src=PrintLogo>"));
    QCOMPARE(doc.items, QStringList{QStringLiteral("On Account - Thank you=") + money(60)});
    // The balance after it: the bill of 100 less these 60.
    QCOMPARE(doc.tail.attribute(QStringLiteral("outstanding")), money(100 - 0 - 60));
    QCOMPARE(doc.tail.attribute(QStringLiteral("firstprint")), QStringLiteral("true"));
    // Built once its ledger row is posted (printed after the payment was
    // taken), it shows the same balance.
    QVERIFY(SqlStatement::run(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (?, 'R', '2026-12-01', -60, ?)"),
        {acme, fresh}));
    // The journal row for this receipt (-60) must not lower the balance a second time, so 100 - 60
    // still gives 40.
    QCOMPARE(parse(ReceiptDocument::build(fresh, true, 60, 0, 0).text)
                 .tail.attribute(QStringLiteral("outstanding")),
             money(40));

    // With upper-case ON, auto-printing stops; in the case below, neither auto nor logo is
    // expected.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("Logo"));
    // On the CASH account nothing is outstanding.
    const int cash = storeReceipt(1, 10, 0, 0, 0, QStringLiteral(""));
    doc = parse(ReceiptDocument::build(cash, true, 10, 0, 0).text);
    QVERIFY(!doc.head.hasAttribute(QStringLiteral("auto")));
    QVERIFY(!doc.head.hasAttribute(QStringLiteral("logo")));
    QCOMPARE(doc.tail.attribute(QStringLiteral("outstanding")), money(0));

    // Markup in a client's record adds no attribute and prints as written.
    SqlStatement::run(
        QStringLiteral("UPDATE Clients SET Name=?, PostalAddr=? WHERE AccountNumber=?"),
        {QStringLiteral("<img src=x> & \" steer=\"1"), QStringLiteral("<b>PO Box 5</b>"), acme});
    // The name holds a quote and steer="1" to check that it cannot close the client attribute and
    // open another. The postal address holds bold tags.
    const QDomElement head =
        parse(ReceiptDocument::build(storeReceipt(acme, 5, 0, 0, 0, QStringLiteral("")), true, 5, 0, 0).text)
            .head;
    QVERIFY(!head.hasAttribute(QStringLiteral("steer")));
    // QTextDocument reads its input as HTML, so unescaped markup would vanish from the plain text.
    // The expected text keeps every tag and the literal backslash-n that joins name and VAT line.
    QTextDocument page;
    page.setHtml(head.attribute(QStringLiteral("client")) + QLatin1Char(' ') +
                 head.attribute(QStringLiteral("postal")));
    QCOMPARE(page.toPlainText(), QStringLiteral("<img src=x> & \" steer=\"1\\nVAT No.V123 <b>PO Box 5</b>"));

    // A receipt that is not there gives no document.
    QVERIFY(ReceiptDocument::build(999999, false, 0, 0, 0).text.isEmpty());
    // Nothing above may have raised a message box, whether it was auto-answered or not.
    QVERIFY(MessageBox::history().isEmpty());
}

void TestReceiptDocument::poleShowsTheChangeOnce_data()
{
    // A single sqlite row supplies the engineName column that init fetches, so this test runs once
    // rather than once per engine.
    QTest::addColumn<QString>("engineName");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

// Cash 120 with a tip of 5 on a bill of 100: the change field holds 15.00
// (the tip already taken off), and the pole shows 15.00, not 10.00.
void TestReceiptDocument::poleShowsTheChangeOnce()
{
    // socat makes the pair of linked pseudo-terminals; without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        QSKIP("socat is not installed");
    QProcess socat;
    // With -d -d, socat logs each pty it creates as "PTY is <path>" on standard error, which the
    // loop below reads.
    socat.start(QStringLiteral("socat"), {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
    QVERIFY(socat.waitForStarted(30000));
    QStringList ptys;
    QByteArray log;
    const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
    // The whole log is scanned again each round and the list rebuilt, so a line split across two
    // reads is still found once it is complete. The loop stops with both paths or after 30
    // seconds.
    for (QDeadlineTimer deadline(30000); ptys.size() < 2 && !deadline.hasExpired();) {
        socat.waitForReadyRead(200);
        log += socat.readAllStandardError();
        ptys.clear();
        for (auto it = ptyLine.globalMatch(QString::fromLocal8Bit(log)); it.hasNext();)
            ptys << it.next().captured(1);
    }
    QCOMPARE(ptys.size(), 2);
    // The first pty is given to the till as its display pole and the second is read here, so bytes
    // written to the pole arrive on this port.
    QSerialPort device(ptys.at(1));
    QVERIFY(device.open(QIODevice::ReadOnly));
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), ptys.at(0));
    // Called after the pole setting is written, and it must succeed before the receipt is built.
    QVERIFY(utility->loadSysInfo(true));

    const int number = storeReceipt(1, 100, 0, 0, 5, QStringLiteral(""));
    // The stored row has a tip of 5 on account 1; build gets 120 tendered, 15 change and 5 tip as
    // the caller's figures.
    QVERIFY(!ReceiptDocument::build(number, true, 120, 15, 5).text.isEmpty());
    QByteArray shown;
    // Bytes are gathered until the change line appears or 30 seconds pass. bytesAvailable is
    // checked first so data already buffered is read without waiting again.
    for (QDeadlineTimer deadline(30000); !shown.contains("Change due 15.00") && !deadline.hasExpired();)
        if (device.bytesAvailable() || device.waitForReadyRead(100))
            shown += device.readAll();
    // The bytes received serve as the failure message, showing what the pole got.
    QVERIFY2(shown.contains("Tendered 120.00"), shown);
    QVERIFY2(shown.contains("Change due 15.00"), shown);
    device.close();
    socat.terminate();
    socat.waitForFinished(2000);
}

// With printing of new receipts off, the receipt's address is its client's,
// never that of the last document the printer held.
void TestReceiptDocument::unprintedReceiptKeepsItsClientsAddress()
{
    // New receipts are not printed, yet the recorder must still take the address from the
    // receipt's client.
    settings->writeEntry(QStringLiteral("/Global/PrintReceipt"), false);
    QVERIFY(SqlStatement::run(QStringLiteral(
        "INSERT INTO Clients (AccountNumber, Name, Email) VALUES (57, 'MARY', 'mary@example.com')")));
    // The printer is made to hold another client's address, as if left from its last document.
    utility->docPrint->emailAddress = QStringLiteral("last.client@example.com");
    const int number = storeReceipt(57, 10, 0, 0, 0, QStringLiteral(""));
    QVERIFY(number > 0);
    const ReceiptDocument::Built document = ReceiptDocument::build(number, true, 10, 0, 0);
    // printNew gets the built document. Until this call the row held the address storeReceipt
    // wrote, so the check below shows that printNew replaced it.
    QCOMPARE(ReceiptRecorder::printNew(number, document), ReceiptRecorder::Stands);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Email FROM Receipt WHERE MyNumber=?"), {number})
                 .toString(),
             QStringLiteral("mary@example.com"));
}

QTEST_MAIN(TestReceiptDocument)
#include "tst_receiptdocument.moc"
