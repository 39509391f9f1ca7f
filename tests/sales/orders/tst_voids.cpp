/*
 * Voids invoices and receipts through VoidCommand on every engine. InputAnswerer gives the reason
 * typed, and MessageBox answers yes and keeps a history. init seeds client 100, items A, B and C
 * with stock 10 each, and invoice 100 with its lines and a journal entry of 60. Each test adds
 * what it needs, voids, then reads Inventory, Journal, JournalArchive, Voids and Actions back. A
 * second void of the same document is expected to return false and change nothing.
 */
#include "OrdersFixture.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "sales/orders/VoidCommand.h"
#include "till/Utility.h"

#include <QtTest>

// Voids of invoices and receipts on every engine: the ledger code, the
// Voids row, stock given back, paid invoices unpaid again; each void whole
// or not at all, and a second void changes nothing.
class TestVoids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void invoiceGivesStockBack_data() { TillFixture::addEngineRows(); }
    void invoiceGivesStockBack();
    void archivedInvoice_data() { TillFixture::addEngineRows(); }
    void archivedInvoice();
    void receiptUnpaysInvoices_data() { TillFixture::addEngineRows(); }
    void receiptUnpaysInvoices();
    void archivedReceiptIsLeftAlone_data() { TillFixture::addEngineRows(); }
    void archivedReceiptIsLeftAlone();
    void reasonIsAskedFor_data() { TillFixture::addEngineRows(); }
    void reasonIsAskedFor();
    void rightIsChecked_data() { TillFixture::addEngineRows(); }
    void rightIsChecked();

private:
    static double stock(const QString& code)
    {
        return OrdersFixture::number("SELECT Quantity FROM Inventory WHERE Code=?", {code});
    }
    // The ledger table name goes into the statement text; only the number is bound.
    static QString code(const QString& ledger, int number)
    {
        return OrdersFixture::text(QStringLiteral("SELECT Description FROM %1 WHERE MyNumber=?").arg(ledger),
                                   {number});
    }

    TillFixture m_fixture;
};

void TestVoids::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    // Tests run as Admin unless they switch user, as rightIsChecked does.
    utility->currentUser = QStringLiteral("Admin");
    utility->setWaiter(QStringLiteral("o'brien"));

    QVERIFY(OrdersFixture::addClient(100, "TABLE 5"));
    for (const char* item : {"A", "B", "C"})
        QVERIFY(OrdersFixture::addItem(item, "FOOD", 10));
    // Invoice 100: A on two lines (2 and 3), B once, and a returned C.
    QVERIFY(OrdersFixture::addInvoice(100, 100, "C", "O'BRIEN"));
    QVERIFY(OrdersFixture::addLine(1, 100, "A", 2, "ITEM A"));
    QVERIFY(OrdersFixture::addLine(2, 100, "A", 3, "ITEM A"));
    QVERIFY(OrdersFixture::addLine(3, 100, "B", 1, "ITEM B"));
    QVERIFY(OrdersFixture::addLine(4, 100, "C", 4, "RET: ITEM C"));
    // This line's code has no Inventory row, and the void still succeeds.
    QVERIFY(OrdersFixture::addLine(5, 100, "X", 4, "NOT IN STOCK"));
    QVERIFY(OrdersFixture::addJournal(100, "I", 60, 100));
}

void TestVoids::cleanup()
{
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

// Stock comes back per code over all lines: A gets 10 + 2 + 3 = 15 and B gets 10 + 1 = 11, while C
// stays at 10 because its line is a return. The journal entry becomes VI and the balance drops to
// 0. The Voids row keeps the reason in upper case with its apostrophes intact.
void TestVoids::invoiceGivesStockBack()
{
    InputAnswerer answerer({"Wrong table, it's D'Arcy's"});
    QVERIFY(VoidCommand(nullptr).voidInvoice(100));
    QCOMPARE(stock("A"), 15.0);
    QCOMPARE(stock("B"), 11.0);
    QCOMPARE(stock("C"), 10.0);
    QCOMPARE(code("Journal", 100), QStringLiteral("VI"));
    QCOMPARE(Ledger::balance(100, true).value_or(-1), 0.0);
    QCOMPARE(OrdersFixture::count("Voids"), 1);
    QCOMPARE(OrdersFixture::text("SELECT Reason FROM Voids"), QStringLiteral("WRONG TABLE, IT'S D'ARCY'S"));
    QCOMPARE(OrdersFixture::text("SELECT DocType FROM Voids"), QStringLiteral("I"));
    QCOMPARE(OrdersFixture::text("SELECT Who FROM Voids"), QStringLiteral("O'BRIEN"));
    QCOMPARE(OrdersFixture::number("SELECT Number FROM Voids"), 100.0);

    // Again: nothing to void, no stock, no second Voids row.
    answerer.texts = QStringList{"again"};
    // The invoice is already VI, so the second void is refused, and stock and Voids stay as they
    // were.
    QVERIFY(!VoidCommand(nullptr).voidInvoice(100));
    QCOMPARE(stock("A"), 15.0);
    QCOMPARE(OrdersFixture::count("Voids"), 1);
}

// Archived lines give stock back too: B gets 10 + 5 + 1 = 16. Only archived entry 101 is recoded;
// live invoice 100 stays I.
void TestVoids::archivedInvoice()
{
    QVERIFY(OrdersFixture::addInvoice(101, 100, "C"));
    QVERIFY(OrdersFixture::addLine(10, 101, "B", 5, "ITEM B", false, true));
    QVERIFY(OrdersFixture::addLine(11, 101, "B", 1, "ITEM B", false, true));
    QVERIFY(OrdersFixture::addJournal(100, "I", 30, 101, 0, true));

    InputAnswerer answerer({"cash up mistake"});
    QVERIFY(VoidCommand(nullptr).voidInvoice(101));
    QCOMPARE(stock("B"), 16.0);
    QCOMPARE(code("JournalArchive", 101), QStringLiteral("VI"));
    QCOMPARE(code("Journal", 100), QStringLiteral("I"));
}

// Receipt 7 of -100 pays invoices 100 (60) and 101 (40), both cross-referenced to 7. An invoice of
// 5 also numbered 7 leaves the balance at 60 + 40 - 100 + 5 = 5. The void turns only the negative
// row to VR and clears both cross-references, so three invoices have CrossRef 0 and the balance
// rises to 105. An Actions row records the account and the receipt number, and no stock moves.
void TestVoids::receiptUnpaysInvoices()
{
    QVERIFY(OrdersFixture::addJournal(100, "I", 40, 101, 7));
    QVERIFY(TestDatabase::exec("UPDATE Journal SET CrossRef=7 WHERE MyNumber=100"));
    QVERIFY(OrdersFixture::addJournal(100, "R", -100, 7));
    QVERIFY(OrdersFixture::addJournal(100, "I", 5, 7)); // an invoice numbered like the receipt
    QCOMPARE(Ledger::balance(100, true).value_or(-1), 5.0);
    utility->setAccount(100);

    InputAnswerer answerer({"bounced"});
    QVERIFY(VoidCommand(nullptr).voidReceipt(7));
    QCOMPARE(OrdersFixture::text("SELECT Description FROM Journal WHERE MyNumber=7 AND Amount<0"),
             QStringLiteral("VR"));
    QCOMPARE(OrdersFixture::text("SELECT Description FROM Journal WHERE MyNumber=7 AND Amount>0"),
             QStringLiteral("I"));
    QCOMPARE(OrdersFixture::count("Journal", "Description='I' AND CrossRef=0"), 3);
    QCOMPARE(Ledger::balance(100, true).value_or(-1), 105.0);
    QCOMPARE(OrdersFixture::text("SELECT DocType FROM Voids"), QStringLiteral("R"));
    QCOMPARE(OrdersFixture::count("Actions", "Action='VOID RECEIPT' AND Info='ACC: 100'"), 1);
    QVERIFY(
        OrdersFixture::text("SELECT Who FROM Actions WHERE Action='VOID RECEIPT'").startsWith("REC #: 7 : "));
    QCOMPARE(stock("A"), 10.0);

    answerer.texts = QStringList{"again"};
    QVERIFY(!VoidCommand(nullptr).voidReceipt(7));
    QCOMPARE(OrdersFixture::count("Voids"), 1);
}

// A receipt found only in the archive is refused: it stays R, its invoice keeps CrossRef 8, and no
// Voids row is written.
void TestVoids::archivedReceiptIsLeftAlone()
{
    QVERIFY(OrdersFixture::addJournal(100, "I", 40, 101, 8, true));
    QVERIFY(OrdersFixture::addJournal(100, "R", -40, 8, 0, true));
    InputAnswerer answerer({"too late"});
    QVERIFY(!VoidCommand(nullptr).voidReceipt(8));
    QCOMPARE(code("JournalArchive", 8), QStringLiteral("R"));
    QCOMPARE(OrdersFixture::number("SELECT CrossRef FROM JournalArchive WHERE MyNumber=101"), 8.0);
    QCOMPARE(OrdersFixture::count("Voids"), 0);
}

// A null answer is a cancel, giving one message and leaving the invoice as I. An empty answer
// brings a message and the question again, so the second answer becomes the reason.
void TestVoids::reasonIsAskedFor()
{
    // Cancel: nothing changes.
    {
        InputAnswerer answerer({QString()});
        QVERIFY(!VoidCommand(nullptr).voidInvoice(100));
    }
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("Operation cancelled"));
    QCOMPARE(code("Journal", 100), QStringLiteral("I"));

    // An empty reason is asked for again.
    MessageBox::clearHistory();
    InputAnswerer answerer({"", "wrong order"});
    QVERIFY(VoidCommand(nullptr).voidInvoice(100));
    QCOMPARE(answerer.shown, 2);
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("You must give a reason you are trying to void this Invoice"));
    QCOMPARE(OrdersFixture::text("SELECT Reason FROM Voids"), QStringLiteral("WRONG ORDER"));
}

// JOE has neither void right, so both voids are refused before any reason is asked, with one
// message each, and nothing is written.
void TestVoids::rightIsChecked()
{
    QVERIFY(TestDatabase::exec(
        "INSERT INTO Personel (Name, Code, VoidInvoice, VoidReceipt) VALUES ('JOE', '4711', 'N', 'N')"));
    QVERIFY(OrdersFixture::addJournal(100, "R", -60, 7));
    utility->currentUser = QStringLiteral("JOE");
    InputAnswerer answerer({"no right", "no right"});
    QVERIFY(!VoidCommand(nullptr).voidInvoice(100));
    QVERIFY(!VoidCommand(nullptr).voidReceipt(7));
    QCOMPARE(answerer.shown, 0);
    QCOMPARE(MessageBox::history().size(), 2);
    QCOMPARE(code("Journal", 100), QStringLiteral("I"));
    QCOMPARE(OrdersFixture::count("Voids"), 0);
}

QTEST_MAIN(TestVoids)
#include "tst_voids.moc"
