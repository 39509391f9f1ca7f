// New, Update, Purge and Merge as the user meets them on the Client tab and
// the Clients menu: what is refused, what is asked (and told) first, and
// what a No leaves alone. The statements themselves are tested on every
// engine in tst_accountmaintenance.

#include "OrdersFixture.h"

#include "accounts/AccountCommands.h"
#include "core/base/MessageBox.h"
#include "sales/form/SalesGui.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QtTest>

// Each test starts from a fresh SQLite till fixture and a new SalesGui. AccountCommands is wired
// to hooks that only feed the members below, so each test checks its outcome through MessageBox's
// history, those counters and the rows in the tables.
class TestAccountCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init();
    void cleanup();

    void recordRefusals_data();
    void recordRefusals();
    void newAccount();
    void updateAccount();
    void purgeAsksAndTells();
    void mergeInTwoSteps();
    void mergeRefusals_data();
    void mergeRefusals();

private:
    AccountCommands& commands() { return *m_commands; }
    // QList::value returns a default record for index -1, so an empty history gives an empty text
    // rather than a crash.
    static QString lastText() { return MessageBox::history().value(MessageBox::history().size() - 1).text; }
    // Every message since the last clearHistory, in the order shown.
    static QStringList texts()
    {
        QStringList all;
        for (const MessageBox::Record& record : MessageBox::history())
            all << record.text;
        return all;
    }

    TillFixture m_fixture;
    SalesGui* m_gui = nullptr;
    std::unique_ptr<AccountCommands> m_commands;
    // What the selectedAccountNumber hook reports; -1 stands for no account chosen.
    int m_selected = -1;
    // How many times the nextCustomer and viewStatement hooks were called.
    int m_nextCustomers = 0;
    int m_statements = 0;
};

void TestAccountCommands::init()
{
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    m_gui = new SalesGui(nullptr, "sales");
    // Gives the tier combo three entries, so newAccount can choose index 1 and the test can expect
    // PriceTier=1.
    m_gui->comboBox20->addItems({QStringLiteral("Base"), QStringLiteral("Tier 1"), QStringLiteral("Tier 2")});
    AccountCommands::Hooks hooks;
    // The hooks capture this, so they only run while this test object and its counters exist.
    hooks.selectedAccountNumber = [this] { return m_selected; };
    hooks.nextCustomer = [this] { ++m_nextCustomers; };
    hooks.viewStatement = [this] { ++m_statements; };
    m_commands = std::make_unique<AccountCommands>(*m_gui, m_gui->statusBar(), hooks);
    // The same test object serves every test and data row, so the counters are reset each time.
    m_selected = -1;
    m_nextCustomers = 0;
    m_statements = 0;
    // Drops messages from setting up, so lastText and texts see only what the test itself causes.
    MessageBox::clearHistory();
}

void TestAccountCommands::cleanup()
{
    // The commands are destroyed first, so they never outlive the form and status bar they were
    // given.
    m_commands.reset();
    delete m_gui;
    m_gui = nullptr;
    m_fixture.tearDown();
}

// The rows test ClientRecord::refusal on its own at the limits: name and address 255 against 256,
// phone 65, e-mail 64 against 65, the shape of an e-mail address, and discounts from 0 up to just
// below 100.
void TestAccountCommands::recordRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    const QString at64 = QString(54, QLatin1Char('a')) + QStringLiteral("@b.example"); // 64 characters
    QTest::newRow("name of 255") << "name" << QString(255, QLatin1Char('N')) << false;
    QTest::newRow("name of 256") << "name" << QString(256, QLatin1Char('N')) << true;
    // refusal() does not treat a name of blanks as missing.
    QTest::newRow("blanks for a name") << "name" << QStringLiteral("   ") << false;
    QTest::newRow("address of 256") << "postal" << QString(256, QLatin1Char('p')) << true;
    QTest::newRow("phone of 65") << "phone" << QString(65, QLatin1Char('1')) << true;
    QTest::newRow("e-mail of 64") << "email" << at64 << false;
    // One more character than at64: 1 + 54 + 10 = 65.
    QTest::newRow("e-mail of 65") << "email" << QLatin1Char('x') + at64 << true;
    QTest::newRow("no e-mail") << "email" << QString() << false;
    // An address in capitals passes, as stored texts are upper-cased.
    QTest::newRow("e-mail upper-cased") << "email" << QStringLiteral("ACCOUNTS@GRILL.CO.ZA") << false;
    QTest::newRow("e-mail with plus") << "email" << QStringLiteral("ann+bills@grill.example") << false;
    QTest::newRow("no at sign") << "email" << QStringLiteral("ann.grill.example") << true;
    QTest::newRow("no domain dot") << "email" << QStringLiteral("ann@localhost") << true;
    QTest::newRow("blank inside") << "email" << QStringLiteral("ann smith@grill.example") << true;
    QTest::newRow("two at signs") << "email" << QStringLiteral("a@b@grill.example") << true;
    QTest::newRow("brackets") << "email" << QStringLiteral("<ann@grill.example>") << true;
    QTest::newRow("dot at the end") << "email" << QStringLiteral("ann.@grill.example") << true;
    // 99.999 passes while 100 and -1 are refused, so the range is 0 up to but not including 100.
    QTest::newRow("discount 99.999") << "discount" << QStringLiteral("99.999") << false;
    QTest::newRow("discount 100") << "discount" << QStringLiteral("100") << true;
    QTest::newRow("negative discount") << "discount" << QStringLiteral("-1") << true;
}

void TestAccountCommands::recordRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    ClientRecord record;
    // Every row starts from a valid name, so only the field under test can cause a refusal.
    record.name = QStringLiteral("MARY");
    if (field == QLatin1String("name"))
        record.name = value;
    else if (field == QLatin1String("postal"))
        record.postal = value;
    else if (field == QLatin1String("phone"))
        record.phone = value;
    else if (field == QLatin1String("email"))
        record.email = value;
    else
        record.otherDiscount = value.toDouble();
    // refusal() returns the message to show; an empty text means the record is accepted.
    QCOMPARE(!record.refusal().isEmpty(), refused);
}

void TestAccountCommands::newAccount()
{
    const auto clients = [] { return OrdersFixture::count(QStringLiteral("Clients")); };
    const int before = clients();

    // No name: refused before anything is asked.
    commands().newAccount(true);
    // A single message shows that nothing was asked after the refusal.
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY(lastText().startsWith(QStringLiteral("You need to fill in at least the following fields")));

    // A bad e-mail address is refused before the question.
    m_gui->SetNameEdit->setText(QStringLiteral("Table 9"));
    m_gui->SetEmailEdit->setText(QStringLiteral("not an address"));
    commands().newAccount(true);
    QCOMPARE(lastText(), QStringLiteral("\"not an address\" is not an e-mail address."));
    QCOMPARE(clients(), before);

    // No to the question keeps the accounts as they are.
    m_gui->SetEmailEdit->setText(QStringLiteral("guest@grill.example"));
    // Answer 1 is No and answer 0 is Yes, as the comments in these tests use them.
    MessageBox::setNextAnswer(1);
    commands().newAccount(true);
    QCOMPARE(lastText(), QStringLiteral("Operation cancelled"));
    QCOMPARE(clients(), before);

    // Yes, by a user without the discount right: no discounts.
    m_gui->SetDiscountAEdit->setText(utility->formatNumber(10, 2));
    m_gui->SetDiscountCEdit->setText(utility->formatNumber(5, 2));
    m_gui->comboBox20->setCurrentIndex(1);
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(0);
    commands().newAccount(false);
    // The question shows the name as typed, while the row below is matched on the stored capitals,
    // TABLE 9.
    QCOMPARE(texts(), QStringList{QStringLiteral("Confirm that you wish to add a new account for Table 9")});
    QCOMPARE(clients(), before + 1);
    // The form itself is set back to a zero discount, not only the stored row.
    QCOMPARE(m_gui->SetDiscountCEdit->text(), utility->formatNumber(0, 2));
    // Both discounts add up to 0, while the tier and the upper-cased e-mail address are stored.
    QCOMPARE(OrdersFixture::number(QStringLiteral(
                 "SELECT MerchDiscount + OtherDiscount FROM Clients WHERE Name='TABLE 9' AND PriceTier=1 AND "
                 "Email='GUEST@GRILL.EXAMPLE'")),
             0.0);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Actions"), QStringLiteral("Action='NEW CLIENT'")), 1);
}

void TestAccountCommands::updateAccount()
{
    // Account 100 starts with discounts of 10 and 5, so the checks below can tell kept values from
    // new ones.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, MerchDiscount, "
                                              "OtherDiscount) VALUES (100, 'MARY', '10.000', '5.000')")));
    // Nothing chosen, and the CASH account.
    for (const int account : {-1, 1}) {
        // updateAccount acts on utility->currentAccount, not on the selection hook.
        utility->currentAccount = account;
        commands().updateAccount(true);
    }
    QCOMPARE(texts(),
             QStringList({QStringLiteral("You must select a Client before you can execute an update"),
                          QStringLiteral("You may not modify the CASH account !")}));

    utility->currentAccount = 100;
    m_gui->SetNameEdit->setText(QStringLiteral("Mary Jones"));
    m_gui->SetDiscountAEdit->setText(utility->formatNumber(60, 2));
    m_gui->SetDiscountCEdit->setText(utility->formatNumber(70, 2));
    // A ticked CheckBox2 is stored as BadDebt 'Y'.
    m_gui->CheckBox2->setChecked(true);
    commands().updateAccount(false); // no discount right: both discounts stay
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=100")),
             QStringLiteral("MARY JONES"));
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT BadDebt FROM Clients WHERE AccountNumber=100")),
             QStringLiteral("Y"));
    // Without the discount right, OtherDiscount keeps 5 although the form shows 70.
    QCOMPARE(
        OrdersFixture::number(QStringLiteral("SELECT OtherDiscount FROM Clients WHERE AccountNumber=100")),
        5.0);
    commands().updateAccount(true);
    QCOMPARE(
        OrdersFixture::number(QStringLiteral("SELECT OtherDiscount FROM Clients WHERE AccountNumber=100")),
        70.0);

    // An empty name is refused after the log row, a name too long likewise.
    MessageBox::clearHistory();
    m_gui->SetNameEdit->clear();
    commands().updateAccount(true);
    m_gui->SetNameEdit->setText(QString(256, QLatin1Char('N')));
    commands().updateAccount(true);
    QCOMPARE(texts(), QStringList({QStringLiteral("You need to fill in at least the clients Name"),
                                   QStringLiteral("The name may hold at most 255 characters; it has 256.")}));
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=100")),
             QStringLiteral("MARY JONES"));
    // Four rows: the two accepted updates and the two refused after their log row. The
    // no-selection and CASH refusals log nothing.
    QCOMPARE(OrdersFixture::count(QStringLiteral("Actions"), QStringLiteral("Action='UPDATE CLIENT'")), 4);
}

void TestAccountCommands::purgeAsksAndTells()
{
    // The client holds invoice 101, a current ledger row tied to it and an archived ledger row.
    // The question below counts these as 1 invoice and 2 ledger rows.
    QVERIFY(OrdersFixture::addClient(100, QStringLiteral("MARY JONES")));
    QVERIFY(OrdersFixture::addInvoice(101, 100, QStringLiteral("C")));
    QVERIFY(OrdersFixture::addJournal(100, QStringLiteral("I"), 50, 101));
    QVERIFY(OrdersFixture::addJournal(100, QStringLiteral("I"), 20, 90, 0, true));
    utility->currentAccount = 1;
    commands().purgeClient();
    QCOMPARE(lastText(), QStringLiteral("You may not purge the CASH account !"));

    utility->currentAccount = 100;
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(1);
    commands().purgeClient();
    QCOMPARE(texts().value(0),
             QStringLiteral("Confirm that you will purge Client number 100\n\nMARY JONES holds 1 "
                            "invoice, 0 receipts and 2 ledger rows (1 of them archived).\nIts "
                            "receipts and ledger rows are removed with the account; its "
                            "invoices stay."));
    QCOMPARE(lastText(), QStringLiteral("Operation cancelled"));
    // Journal shows 1 row for the account, although the question counted 2 ledger rows, one of
    // them archived.
    QCOMPARE(OrdersFixture::count(QStringLiteral("Journal"), QStringLiteral("AccountNumber=100")), 1);

    // Yes, then a statement first.
    MessageBox::setNextAnswer(0);
    // Two Yes answers are queued: the first for the purge question, the second for the statement
    // offered before the purge, so viewStatement runs once.
    MessageBox::setNextAnswer(0);
    commands().purgeClient();
    QCOMPARE(m_statements, 1);
    // After the purge the form moves on through nextCustomer.
    QCOMPARE(m_nextCustomers, 1);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Journal"), QStringLiteral("AccountNumber=100")), 0);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber=100")), 0);
    // The invoice stays, as the question said.
    QCOMPARE(OrdersFixture::count(QStringLiteral("Invoice"), QStringLiteral("AccountNumber=100")), 1);
}

void TestAccountCommands::mergeInTwoSteps()
{
    QVERIFY(OrdersFixture::addClient(100, QStringLiteral("MARY")));
    QVERIFY(OrdersFixture::addClient(200, QStringLiteral("MARY JONES")));
    QVERIFY(OrdersFixture::addJournal(100, QStringLiteral("I"), 50, 101));

    m_selected = 100;
    // The first call with a valid account only remembers it as the source and asks nothing.
    commands().mergeClient(); // Ok: remembered
    QCOMPARE(commands().mergeSourceAccount, 100);
    // Choosing the source again as the target is refused, and the source stays remembered.
    commands().mergeClient(); // the same account again
    QCOMPARE(lastText(), QStringLiteral("You have not selected a valid new client. Try again."));
    QCOMPARE(commands().mergeSourceAccount, 100);

    m_selected = 200;
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(0);
    commands().mergeClient();
    // The counts come from the source account, whose only ledger row was added above.
    QCOMPARE(texts(),
             QStringList{QStringLiteral(
                 "Confirm that you will merge Account number 100\nto this new client ?\n\n0 invoices, 0 "
                 "receipts and 1 ledger row (0 of them archived) of MARY (account 100) move to MARY "
                 "JONES (account 200), and account 100 is removed.")});
    // A completed merge forgets the source, so the next merge starts again at step one.
    QCOMPARE(commands().mergeSourceAccount, -1);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Journal"), QStringLiteral("AccountNumber=200")), 1);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber=100")), 0);
    QCOMPARE(OrdersFixture::count(QStringLiteral("Actions"), QStringLiteral("Action='MERGE CLIENTS'")), 1);
}

void TestAccountCommands::mergeRefusals_data()
{
    // source is chosen for the first call and target for the second. refusal is the last message
    // expected. armed is mergeSourceAccount afterwards, where -1 means the first call was refused.
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("armed");
    QTest::newRow("nothing chosen") << -1 << 0
                                    << "You must first select the old client you are going to merge from"
                                    << -1;
    // Account 0 is refused the same way as no choice.
    QTest::newRow("no number in the box")
        << 0 << 0 << "You must first select the old client you are going to merge from" << -1;
    QTest::newRow("the CASH account")
        << 1 << 0 << "You may not merge the CASH account into another client !" << -1;
    // With a valid source, a target of 0 or one with no client is refused but leaves the source
    // armed.
    QTest::newRow("a target of 0") << 100 << 0 << "You have not selected a valid new client. Try again."
                                   << 100;
    QTest::newRow("no such target") << 100 << 999 << "You have not selected a valid new client. Try again."
                                    << 100;
}

void TestAccountCommands::mergeRefusals()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QString, refusal);
    QFETCH(int, armed);
    // Only client 100 exists, so 999 names no client.
    QVERIFY(OrdersFixture::addClient(100, QStringLiteral("MARY")));
    m_selected = source;
    commands().mergeClient();
    m_selected = target;
    // The second call is made only when the first should have armed the merge.
    if (armed != -1)
        commands().mergeClient();
    QCOMPARE(lastText(), refusal);
    QCOMPARE(commands().mergeSourceAccount, armed);
    // No refusal removes the source client.
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients"), QStringLiteral("AccountNumber=100")), 1);

    if (armed == -1)
        return;
    MessageBox::setNextAnswer(1); // Cancel forgets the old account
    // The target is still invalid. The unanswered second call kept the source armed, but answering
    // 1 here ends in "Operation cancelled" and clears mergeSourceAccount.
    commands().mergeClient();
    QCOMPARE(lastText(), QStringLiteral("Operation cancelled"));
    QCOMPARE(commands().mergeSourceAccount, -1);
}

QTEST_MAIN(TestAccountCommands)
#include "tst_accountcommands.moc"
