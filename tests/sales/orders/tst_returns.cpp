/*
 * Drives ReturnsCommand end to end with its dialogs scripted: InputAnswerer feeds the typed
 * invoice number, and MessageBox records every box and answers it from queued or automatic
 * answers. init builds invoice 100 with two returnable lines and one that is not, each returnable
 * line with a Returns row. It also adds one Returns row of invoice 101 that must stay untouched.
 * returned() counts an invoice's Returns rows with Status 'R', the mark that Ok sets.
 */
#include "OrdersFixture.h"

#include "core/base/MessageBox.h"
#include "sales/orders/ReturnsCommand.h"

#include <QStatusBar>
#include <QtTest>

// The Returns command on every engine: the confirmation lists an invoice's
// returnable lines, Ok marks its returns once, and nothing typed can mark
// another invoice's returns.
class TestReturns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void confirmMarksOnce_data() { TillFixture::addEngineRows(); }
    void confirmMarksOnce();
    void enterCancels_data() { TillFixture::addEngineRows(); }
    void enterCancels();
    void archivedLinesGrouped_data() { TillFixture::addEngineRows(); }
    void archivedLinesGrouped();
    void typedTextIsOnlyANumber_data() { TillFixture::addEngineRows(); }
    void typedTextIsOnlyANumber();

private:
    void runCommand(const QStringList& typed);
    static int returned(int invoice)
    {
        return OrdersFixture::count("Returns", "InvoiceNumber=? AND Status='R'", {invoice});
    }

    TillFixture m_fixture;
    QStatusBar* m_statusBar = nullptr;
};

void TestReturns::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    // The automatic answer takes a box's default button, which on the confirmation is Cancel;
    // tests that want Ok queue answer 0 first.
    MessageBox::setAutoAnswer(true);
    m_statusBar = new QStatusBar;

    // Invoice 100: item A x2 and B x6 returnable, C not.
    QVERIFY(OrdersFixture::addClient(100, "TABLE 5"));
    QVERIFY(OrdersFixture::addInvoice(100, 100, "C"));
    QVERIFY(OrdersFixture::addLine(1000, 100, "A", 2, "BOTTLE A", true));
    QVERIFY(OrdersFixture::addLine(1001, 100, "B", 6, "CRATE B", true));
    QVERIFY(OrdersFixture::addLine(1002, 100, "C", 1, "MEAL C"));
    QVERIFY(OrdersFixture::addReturn(100, 1000));
    QVERIFY(OrdersFixture::addReturn(100, 1001));
    // Invoice 101 has returns of its own, which no command on 100 touches.
    QVERIFY(OrdersFixture::addReturn(101, 1010));
}

void TestReturns::cleanup()
{
    delete m_statusBar;
    m_statusBar = nullptr;
    // Clears any answer still queued so it cannot reach the next test's boxes.
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestReturns::runCommand(const QStringList& typed)
{
    InputAnswerer answerer(typed);
    // The command gets no parent widget and reports through the test's status bar, which is
    // checked to be empty after a run.
    ReturnsCommand(nullptr, m_statusBar).run();
}

void TestReturns::confirmMarksOnce()
{
    MessageBox::setNextAnswer(0); // Ok
    runCommand({"100"});
    const QList<MessageBox::Record> boxes = MessageBox::history();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().caption, QStringLiteral("Brovanel"));
    // Each returnable line shows its quantity with three decimals and its description, in line
    // order; MEAL C, not returnable, is absent.
    QCOMPARE(boxes.first().text, QStringLiteral("Confirm the return of ..\n2.000 BOTTLE A\n6.000 CRATE B\n"));
    QCOMPARE(boxes.first().buttons, QStringList({"&Ok", "&Cancel"}));
    QCOMPARE(returned(100), 2);
    QCOMPARE(returned(101), 0);
    QVERIFY(m_statusBar->currentMessage().isEmpty());

    // A second return of the same invoice finds nothing outstanding.
    MessageBox::clearHistory();
    runCommand({"100"});
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("There are no returnable items for Invoice 100"));
}

void TestReturns::enterCancels()
{
    // With no answer queued, nothing is marked, yet one box, the confirmation, is still shown.
    runCommand({"100"}); // the auto answer is the default button, Cancel
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(returned(100), 0);

    // Cancel at the input dialog and an empty number end quietly.
    MessageBox::clearHistory();
    // A null string stands for Cancel at the input dialog, while the empty string is accepted
    // text; both end with no box.
    runCommand({QString()});
    runCommand({""});
    QVERIFY(MessageBox::history().isEmpty());
    QVERIFY(m_statusBar->currentMessage().isEmpty());
}

void TestReturns::archivedLinesGrouped()
{
    QVERIFY(OrdersFixture::addInvoice(102, 100, "C"));
    QVERIFY(OrdersFixture::addLine(1, 102, "A", 1, "BOTTLE A", true, true));
    QVERIFY(OrdersFixture::addLine(2, 102, "A", 3, "BOTTLE A", true, true));
    QVERIFY(OrdersFixture::addLine(3, 102, "B", 2, "CRATE B", true, true));
    QVERIFY(OrdersFixture::addLine(4, 102, "C", 9, "MEAL C", false, true));
    QVERIFY(OrdersFixture::addReturn(102, 1));
    QVERIFY(OrdersFixture::addReturn(102, 2));
    QVERIFY(OrdersFixture::addReturn(102, 3));

    MessageBox::setNextAnswer(0);
    runCommand({"102"});
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("Confirm the return of ..\n4.000 BOTTLE A\n2.000 CRATE B\n"));
    QCOMPARE(returned(102), 3);
}

void TestReturns::typedTextIsOnlyANumber()
{
    for (const QString& typed : {QStringLiteral("1' OR '1'='1"), QStringLiteral("100 OR 1=1"),
                                 QStringLiteral("-100"), QStringLiteral("abc")}) {
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(0);
        runCommand({typed});
        QCOMPARE(MessageBox::history().size(), 1);
        // The typed text is echoed as given in the box, and no invoice's rows are marked.
        QCOMPARE(MessageBox::history().first().text,
                 QStringLiteral("There are no returnable items for Invoice %1").arg(typed));
        // Resetting drops any queued answer still unused and restores init's automatic answer
        // before the next text.
        MessageBox::resetTestHooks();
        MessageBox::setAutoAnswer(true);
    }
    // Counts over every invoice, 100 and 101 included.
    QCOMPARE(OrdersFixture::count("Returns", "Status='R'"), 0);
}

QTEST_MAIN(TestReturns)
#include "tst_returns.moc"
