/*
 * Tests the main sales window's client and table search on each database engine. Each test builds
 * a till window with TillWindowFixture, inserts client rows through addClient, then drives the
 * search through find() or stickyClientSearch() and checks the name list (read by listed), the
 * account field, utility->account() and the message box history. Every test calls setUp before it
 * writes rows, because the rows go through queries built right after it. The last test runs Change
 * Invoice against a posted bill, checking that typed input is taken as a value and that the bill's
 * account and waiter are loaded.
 */
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include "sales/orders/ClientDesk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
QString scalarText(const QString& sql)
{
    // Returns the query's single value as text, so counts are compared with strings such as "1" or
    // "0".
    return TestDatabase::scalar(sql).toString();
}
} // namespace

// The client and table search of the main window on every engine: which
// field searches, what a match shows, and that typed text stays a value.
class TestClientSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void searchByFocusedField_data() { TillFixture::addEngineRows(); }
    void searchByFocusedField();
    void touchTableAndAccount_data() { TillFixture::addEngineRows(); }
    void touchTableAndAccount();
    void clientTabAndMarks_data() { TillFixture::addEngineRows(); }
    void clientTabAndMarks();
    void typedTextStaysAValue_data() { TillFixture::addEngineRows(); }
    void typedTextStaysAValue();
    void changeInvoiceReopensBill_data() { TillFixture::addEngineRows(); }
    void changeInvoiceReopensBill();

private:
    // Inserts one client; extra names further columns, comma separated, filled in order from
    // extraValues.
    static bool addClient(int account, const QString& name, const QString& phone = {},
                          const QString& extra = {}, const QVariantList& extraValues = {});
    static QStringList listed(Sales* w);
};

bool TestClientSearch::addClient(int account, const QString& name, const QString& phone, const QString& extra,
                                 const QVariantList& extraValues)
{
    QSqlQuery query;
    // Worked example: with extra "BadDebt,KeepCredit" and two values the statement is "INSERT INTO
    // Clients (AccountNumber, Name, Phone,BadDebt,KeepCredit) VALUES (?,?,?,?,?)"; with no extra
    // the column list ends at Phone and there are three markers.
    query.prepare(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Phone") +
                  (extra.isEmpty() ? "" : ",") + extra + QStringLiteral(") VALUES (?,?,?") +
                  QString(",?").repeated(extraValues.size()) + ")");
    query.addBindValue(account);
    query.addBindValue(name);
    // A phone left at its default is a null QString, and it is bound as empty text rather than as
    // SQL NULL.
    query.addBindValue(phone.isNull() ? QStringLiteral("") : phone);
    for (const QVariant& value : extraValues)
        query.addBindValue(value);
    if (query.exec())
        return true;
    // The driver's error goes to the log so that a failed QVERIFY around this call shows why the
    // insert failed.
    qWarning("%s", qPrintable(query.lastError().text()));
    return false;
}

// Keeps the combo box's order, so comparisons with it also check the order in which matches are
// listed.
QStringList TestClientSearch::listed(Sales* w)
{
    QStringList names;
    for (int i = 0; i < w->NameComboBox->count(); ++i)
        names << w->NameComboBox->itemText(i);
    return names;
}

void TestClientSearch::searchByFocusedField()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    QVERIFY(addClient(100, "Smithers", "0215550001"));
    QVERIFY(addClient(101, "John Smith", "0824440002"));
    QVERIFY(addClient(102, "Blacksmith", "0215550003"));
    QVERIFY(addClient(103, "O'Neil", "0114440004"));
    // The window is shown and made active because find() picks the field to search by the one that
    // has the focus.
    w->show();
    w->GroupBox1->show(); // the client box of a till outside touch mode
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->GroupBox1->setEnabled(true);
    w->NameComboBox->setEnabled(true);

    // A name, or a word of it, beginning with the text; last name first.
    w->NameComboBox->setFocus();
    w->NameComboBox->setEditText(QStringLiteral("smith"));
    w->find();
    // Blacksmith is left out because its match does not start a word; the first entry, account
    // 100, is the one that gets loaded.
    QCOMPARE(listed(w), QStringList({"SMITHERS", "JOHN SMITH"}));
    QCOMPARE(w->AccEdit->text(), QStringLiteral("100"));
    QCOMPARE(utility->account(), 100);
    QVERIFY(w->accountFound);
    QVERIFY(w->WaiterEdit->isEnabled());

    // The phone number's beginning, by name.
    w->TabWidget2->setTabEnabled(3, true);
    // The phone field is on tab_6; tab 3 is enabled first so that the page can be reached.
    w->TabWidget2->setCurrentWidget(w->tab_6);
    w->SetPhoneEdit->setText(QStringLiteral("021"));
    w->SetPhoneEdit->setFocus();
    w->find();
    // "021" matches accounts 100 and 102; the list is in name order, so BLACKSMITH comes first and
    // its account, 102, is loaded.
    QCOMPARE(listed(w), QStringList({"BLACKSMITH", "SMITHERS"}));
    QCOMPARE(utility->account(), 102);

    // An apostrophe is a letter like any other.
    w->NameComboBox->setFocus();
    w->NameComboBox->setEditText(QStringLiteral("o'neil"));
    w->find();
    QCOMPARE(listed(w), QStringList({"O'NEIL"}));

    // With the focus outside every field and both boxes clear, nothing runs.
    MessageBox::clearHistory();
    w->TabWidget2->setCurrentWidget(w->tab);
    w->TabWidget2->setTabEnabled(0, true);
    w->VendListView->setFocus();
    // The focus sits in the order list, so no field chooses the search and the account is reset to
    // -1.
    w->find();
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(utility->account(), -1);
    QVERIFY(!w->accountFound);
    QVERIFY(!w->WaiterEdit->isEnabled());
}

void TestClientSearch::touchTableAndAccount()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    QVERIFY(addClient(112, "TABLE 12"));

    // The touch till's search matches the table name exactly.
    w->NameComboBox->clear();
    w->NameComboBox->addItem(QStringLiteral("table 1"));
    // Touch mode matches the whole table name exactly, whatever its case: "table 1" finds account
    // 2 and shows it in capitals.
    w->stickyClientSearch(false, true);
    QCOMPARE(w->AccEdit->text(), QStringLiteral("2"));
    QCOMPARE(listed(w), QStringList({"TABLE 1"}));
    QVERIFY(w->statusBar()->currentMessage().isEmpty());

    // By account number, whatever has the focus; an unknown one is refused.
    w->AccEdit->setText(QStringLiteral("112"));
    w->stickyClientSearch(true, false);
    QCOMPARE(utility->account(), 112);
    MessageBox::clearHistory();
    w->AccEdit->setText(QStringLiteral("999"));
    // Account 999 is not in Clients, so exactly one box appears and the found state is cleared.
    w->stickyClientSearch(true, false);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("Could not find any match for search"));
    QCOMPARE(utility->account(), -1);
    QVERIFY(!w->accountFound);
}

void TestClientSearch::clientTabAndMarks()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    w->PriceComboBox->addItems({QStringLiteral("T1"), QStringLiteral("T2")});
    w->comboBox20->addItems({QStringLiteral("T1"), QStringLiteral("T2")});
    // The postal address holds a literal backslash-n, which the client tab must show as a real
    // line break.
    QVERIFY(addClient(100, "Mary Jones", "021", "BadDebt,KeepCredit,PriceTier,MerchDiscount,PostalAddr",
                      {"Y", "Y", 2, "2.500", "PO Box 1\\nDornaby"}));
    QVERIFY(scalarText("SELECT COUNT(*) FROM Clients WHERE AccountNumber=100") == "1");
    QSqlQuery owe;
    // An owed amount of 0.01 on the account is enough to mark the receipt tab with its F10 label
    // and an icon.
    QVERIFY(owe.exec(
        "INSERT INTO Journal (AccountNumber, Description, Amount, MyNumber) VALUES (100,'I',0.01,5)"));

    w->AccEdit->setText(QStringLiteral("100"));
    w->stickyClientSearch(true, false);
    QCOMPARE(w->SetNameEdit->text(), QStringLiteral("MARY JONES"));
    QCOMPARE(w->SetPostalText->toPlainText(), QStringLiteral("PO Box 1\nDornaby"));
    QCOMPARE(w->SetDiscountAEdit->text(), utility->formatNumber(2.5, 3));
    QVERIFY(w->CheckBox2->isChecked());
    QVERIFY(w->checkBox4->isChecked() && w->checkBox4->isEnabled());
    QCOMPARE(w->PriceComboBox->currentIndex(), 2);
    QCOMPARE(w->PriceComboBox->palette().color(QPalette::Button),
             utility->redPalette.color(QPalette::Button));
    QVERIFY(!w->TabWidget2->tabIcon(3).isNull());
    QCOMPARE(w->TabWidget2->tabText(1), QStringLiteral("F10 Receipt"));
    QVERIFY(!w->TabWidget2->tabIcon(1).isNull());
    QCOMPARE(w->clientMerchDiscount.toDouble(), 2.5);

    // Settled: no mark, and the order page comes to the front.
    QVERIFY(owe.exec("UPDATE Journal SET Amount=0.00"));
    // Page 3 is made current so that the switch back to the order page (index 0) can be seen.
    w->TabWidget2->setCurrentIndex(3);
    w->stickyClientSearch(true, false);
    QCOMPARE(w->TabWidget2->tabText(1), QStringLiteral("&Receipt"));
    QVERIFY(w->TabWidget2->tabIcon(1).isNull());
    QCOMPARE(w->TabWidget2->currentIndex(), 0);
}

void TestClientSearch::typedTextStaysAValue()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    // The first two texts would change a WHERE clause if they were pasted into SQL; each must
    // still find no client and raise exactly one box.
    for (const QString& typed :
         {QStringLiteral("1' OR '1'='1"), QStringLiteral("1 OR 1=1"), QStringLiteral("x")}) {
        MessageBox::clearHistory();
        w->AccEdit->setText(typed);
        w->stickyClientSearch(true, false);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(utility->account(), -1);
    }
    // The account field is cleared after a failed search when it does not hold the focus.
    QCOMPARE(w->AccEdit->text(), QString()); // cleared: it did not have the focus
}

// Change Invoice finds the posted bill, loads its account and reopens it.
void TestClientSearch::changeInvoiceReopensBill()
{
    QFETCH(QString, engineName);
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(engineName));
    Sales* w = till.window;
    utility->currentUser = QStringLiteral("Admin");
    QSqlQuery rows;
    QVERIFY(rows.exec(
        "INSERT INTO Invoice (MyNumber, AccountNumber, Status, Waiter) VALUES (100, 2, 'C', 'MARY')"));
    QVERIFY(rows.exec(
        "INSERT INTO Journal (AccountNumber, Description, Amount, MyNumber) VALUES (2, 'I', 12.50, 100)"));

    ModalAnswerer answerer;
    // ModalAnswerer hands out one input for each editBill call: the first is a refused number, the
    // second is the real bill.
    answerer.inputs = QStringList{"1' OR '1'='1", "100"};
    MessageBox::clearHistory();
    w->editBill();
    // The box repeats the typed text word for word, and the bill stays posted, so the input was
    // only matched as a number.
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("Could not find any matching Invoice # 1' OR '1'='1"));
    QCOMPARE(scalarText("SELECT Status FROM Invoice WHERE MyNumber=100"), QStringLiteral("C"));

    // Uses the second input, 100. The bill's Invoice and Journal rows are removed, and its number,
    // account 2 and waiter MARY move onto the window.
    w->editBill();
    // Reopened, then taken apart into the order list under its kept number.
    QCOMPARE(scalarText("SELECT COUNT(*) FROM Invoice WHERE MyNumber=100"), QStringLiteral("0"));
    QCOMPARE(w->keptInvoiceNumber, 100);
    QCOMPARE(scalarText("SELECT COUNT(*) FROM Journal WHERE MyNumber=100"), QStringLiteral("0"));
    QCOMPARE(w->AccEdit->text(), QStringLiteral("2"));
    QCOMPARE(utility->account(), 2);
    QCOMPARE(utility->waiter(), QStringLiteral("MARY"));
}

QTEST_MAIN(TestClientSearch)
#include "tst_clientsearch.moc"
