// What printing a bill takes and shows, through the real window on every
// engine: text from the client's record stays text in the document and on
// paper; the site's footer, bold by its markup, prints bold on a slip
// printer and never as its tags; only a bill that really printed takes a
// sequence number; the take-away change is asked only for a bill about to
// print, and its Cancel stops the bill.

#include "OrderTill.h"

#include "core/db/SqlStatement.h"
#include "documents/DocumentImages.h"
#include "documents/SlipCodes.h"
#include "sales/orders/BoundText.h"
#include "sales/tender/Change.h"

#include <QTextDocument>
#include <QTextEdit>

class TestBillPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void clientTextStaysText_data();
    void clientTextStaysText();
    void siteFooterPrintsAsText_data();
    void siteFooterPrintsAsText();
    void onlyPrintedBillTakesSequence_data() { TestEnvironment::addEngineRows("engine"); }
    void onlyPrintedBillTakesSequence();
    void takeAwayChangeOnlyForPrintedBill_data() { TestEnvironment::addEngineRows("engine"); }
    void takeAwayChangeOnlyForPrintedBill();
};

namespace {

constexpr int ClientAccount = 7;

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

int sequenceCounter()
{
    return scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo")).toInt();
}

// The sequence number in the head of the document last loaded.
QString shownSequence()
{
    return utility->docPrint->root.firstChildElement(QStringLiteral("head"))
        .attribute(QStringLiteral("sequence"));
}

void addClient(OrderTill& till, const QString& name, const QString& postal = QString())
{
    QVERIFY(SqlStatement::run(
        QStringLiteral("INSERT INTO Clients (AccountNumber,Name,PostalAddr,Email) VALUES (?,?,?,'')"),
        {ClientAccount, name, boundText(postal)}));
    till.chooseAccount(ClientAccount, name);
}

// Answers the take-away change dialog: with `amount`, or Cancel when it is
// negative.
class ChangeAnswerer : public QObject
{
public:
    explicit ChangeAnswerer(double amount) : m_amount(amount)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<Change*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++shown;
            if (m_amount < 0) {
                dialog->pushButton8->click(); // Cancel
            } else {
                dialog->CashAmountEdit->setText(utility->formatNumber(m_amount, 2));
                dialog->pushButton7->click(); // Process
            }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    double m_amount;
    QTimer m_timer;
};

} // namespace

void TestBillPrinting::clientTextStaysText_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("mode");
    for (const TestEngine& engine : TestEnvironment::engines()) {
        for (const char* mode : {"slip", "page"})
            QTest::newRow(engine.name.toLatin1() + ' ' + mode) << engine.name << mode;
    }
}

// A name and an address that look like markup, attributes, a printer code
// and a raw byte escape are printed as written, on the bill and on the
// kitchen docket, and add nothing to the document's head.
void TestBillPrinting::clientTextStaysText()
{
    QFETCH(QString, engine);
    QFETCH(QString, mode);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    const QString name = QStringLiteral("A\"B <x> & C' steer=\"1 <CUT> &27&");
    const QString postal = QStringLiteral("\" auto=\"email\" email=\"x@example.com &27&p");
    addClient(till, name, postal);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), QStringLiteral("ON"));

    till.enter(QStringLiteral("B1"));
    PreviewAnswerer print(true); // the kitchen docket's preview
    till.window->processInvoice();

    QCOMPARE(scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("C"));
    const QDomElement head = utility->docPrint->root.firstChildElement(QStringLiteral("head"));
    QVERIFY(!head.isNull());
    QVERIFY(!head.hasAttribute(QStringLiteral("steer")));
    QVERIFY(head.attribute(QStringLiteral("auto")) == QLatin1String("print"));
    QVERIFY(head.attribute(QStringLiteral("email")).isEmpty());
    // The reader keeps the name's special characters as entity text, which
    // no renderer takes for markup, codes or bytes.
    QCOMPARE(head.attribute(QStringLiteral("client")),
             QStringLiteral("A&quot;B &lt;x&gt; &amp; C&apos; steer=&quot;1 &lt;CUT&gt; &amp;27&amp;"));
    // Nothing was mailed: the empty address stayed the document's address.
    QVERIFY(utility->docPrint->emailAddress.isEmpty());

    // What a reader sees: the page as laid out, or the slip's bytes.
    const QString bill = mode == QLatin1String("page") ? utility->docPrint->view->toPlainText()
                                                       : till.printed(QStringLiteral("Invoice"));
    QVERIFY2(bill.contains(name), qPrintable(bill));
    QVERIFY2(bill.contains(postal), qPrintable(bill));
    QCOMPARE(print.shown, 1);
    QTextDocument docketPreview;
    docketPreview.setHtml(print.texts.value(0));
    QVERIFY2(docketPreview.toPlainText().contains(name), qPrintable(docketPreview.toPlainText()));
    if (mode == QLatin1String("slip")) {
        const QString docket = till.printed(QStringLiteral("Kitchen"));
        QVERIFY2(docket.contains(name), qPrintable(docket));
    }
}

void TestBillPrinting::siteFooterPrintsAsText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("boldCodes");
    QTest::addColumn<QByteArray>("footer");
    const QByteArray text = "We hope you enjoy your meal, please call again.";
    QTest::newRow("80 columns") << "slip" << true << "\033E" + text + "\033F";
    QTest::newRow("40 columns") << "slip40" << true << "\033G!" + text + "\033G ";
    QTest::newRow("printer without bold") << "slip" << false << "\r\n" + text + "\r\n";
    QTest::newRow("page") << "page" << true << text;
}

// A new site's first footer is written with the page's bold tags: a slip
// bill prints it in the printer's bold codes (plain where the printer has
// none) and no tag reaches the paper; the page still shows it bold.
void TestBillPrinting::siteFooterPrintsAsText()
{
    QFETCH(QString, mode);
    QFETCH(bool, boldCodes);
    QFETCH(QByteArray, footer);
    OrderTill till;
    SET_UP_SHOP(till, TestEnvironment::sqlite().name);
    QCOMPARE(utility->invFooter1, QStringLiteral("<b>We hope you enjoy your meal, please call again.</b>"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), mode);
    if (!boldCodes) {
        settings->writeEntry(SlipCodes::group(false) + QStringLiteral("BOLD"), QString());
        settings->writeEntry(SlipCodes::group(false) + QStringLiteral("BOLDOFF"), QString());
    }

    till.enter(QStringLiteral("B1"));
    till.window->processInvoice();
    QCOMPARE(scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("C"));

    if (mode == QLatin1String("page")) {
        QTextDocument page;
        page.setHtml(utility->docPrint->view->toHtml());
        // The match's format is that of its last character.
        const QTextCursor found = page.find(QString::fromLatin1(footer));
        QVERIFY2(!found.isNull(), qPrintable(page.toPlainText()));
        QCOMPARE(found.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!page.toPlainText().contains(QLatin1Char('<')));
        return;
    }
    const QByteArray paper = till.printed(QStringLiteral("Invoice")).toLatin1();
    QVERIFY2(paper.contains(footer), paper.constData());
    QVERIFY2(!paper.contains('<'), paper.constData());
}

// Previews, compute-only calls, the document alone and kitchen orders show
// the number the next bill will take and take none; a preview closed
// without printing gives none either; a printed bill takes one.
void TestBillPrinting::onlyPrintedBillTakesSequence()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE SysInfo SET SequenceNo=41")));
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("2"));
    w->orderInvoice(); // F7: a kitchen order
    const int invoice = scalar(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    const QString invoiceSequence = scalar(QStringLiteral("SELECT SequenceNo FROM Invoice"));
    QCOMPARE(sequenceCounter(), 41);

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    {
        PreviewAnswerer close(false);
        w->previewInvoice(); // F3
        QCOMPARE(close.shown, 1);
        QCOMPARE(shownSequence(), QStringLiteral("42"));
    }
    double total = 0;
    QVERIFY(!utility->printInvoice(invoice, false, &total, nullptr, nullptr, true));
    QCOMPARE(total, 69.0);
    QVERIFY(!utility->invoiceDocument(invoice, false, 0.0).isEmpty());
    QCOMPARE(sequenceCounter(), 41);
    QCOMPARE(scalar(QStringLiteral("SELECT SequenceNo FROM Invoice")), invoiceSequence);

    // F8 with the preview asked for, closed without printing.
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    {
        PreviewAnswerer close(false);
        w->processInvoice();
        QCOMPARE(close.shown, 1);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("P"));
    QCOMPARE(sequenceCounter(), 41);

    // Printed from the preview: the number shown is the number taken.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    {
        PreviewAnswerer print(true);
        w->processInvoice();
        QCOMPARE(print.shown, 1);
        QCOMPARE(shownSequence(), QStringLiteral("42"));
    }
    QCOMPARE(scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("C"));
    QCOMPARE(sequenceCounter(), 42);
    QCOMPARE(scalar(QStringLiteral("SELECT SequenceNo FROM Invoice")).toInt(), 42);
}

// The change dialog of a take-away sale: not for a kitchen order, a
// preview, a compute-only call or a table; Cancel leaves the bill open,
// unposted and without a number; an amount puts the change on the bill.
void TestBillPrinting::takeAwayChangeOnlyForPrintedBill()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    settings->writeEntry(QStringLiteral("/Global/TakeOutChange"), true);
    addClient(till, QStringLiteral("Take-away Tom"));
    const int sequence = sequenceCounter();
    ModalAnswerer boxes; // records any message box; ANN serves any next customer
    boxes.codes = QStringList(3, QStringLiteral("4321"));

    till.enter(QStringLiteral("B1"));
    {
        ChangeAnswerer never(-1);
        w->orderInvoice(); // F7
        const int invoice = scalar(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
        PreviewAnswerer close(false);
        w->previewInvoice(); // F3
        QVERIFY(!utility->printInvoice(invoice, false, nullptr, nullptr, nullptr, true));
        QCOMPARE(never.shown, 0);
    }

    {
        ChangeAnswerer cancel(-1);
        w->processInvoice(); // F8, Cancel at the change
        QCOMPARE(cancel.shown, 1);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("P"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringLiteral("0"));
    QCOMPARE(sequenceCounter(), sequence);
    QVERIFY(till.printed(QStringLiteral("Invoice")).isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), QStringLiteral("1"));

    till.chooseAccount(ClientAccount, QStringLiteral("Take-away Tom"));
    {
        ChangeAnswerer fifty(50.0);
        w->processInvoice();
        QCOMPARE(fifty.shown, 1);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT Status FROM Invoice")), QStringLiteral("C"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringLiteral("1"));
    QCOMPARE(sequenceCounter(), sequence + 1);
    const QString bill = till.printed(QStringLiteral("Invoice"));
    QVERIFY2(bill.contains(QLatin1String("Change for 50.00")), qPrintable(bill));
    QVERIFY2(bill.contains(QLatin1String("Change Amt 5.00")), qPrintable(bill));

    // A table is no take-away: no question.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.enter(QStringLiteral("C1"));
    {
        ChangeAnswerer never(-1);
        w->processInvoice();
        QCOMPARE(never.shown, 0);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringLiteral("2"));
    QVERIFY2(boxes.messages.isEmpty(), qPrintable(boxes.messages.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestBillPrinting)
#include "tst_billprinting.moc"
