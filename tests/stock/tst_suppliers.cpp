// The supplier manager on every engine, driven through its widgets: new,
// update and delete with their confirmations and log rows, texts stored in
// capitals, line breaks, suppliers that share a name, and the list moved
// through with the keys.

#include "StockTests.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlDialect.h"
#include "stock/Supplier.h"
#include "till/Utility.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

class TestSuppliers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newUpdateDelete_data() { TillFixture::addEngineRows(); }
    void newUpdateDelete();
    void lineBreaksAndApostrophes_data() { TillFixture::addEngineRows(); }
    void lineBreaksAndApostrophes();
    void suppliersOfOneName_data() { TillFixture::addEngineRows(); }
    void suppliersOfOneName();
    void keysFillTheFields_data() { StockTests::sqliteOnly(); }
    void keysFillTheFields();
    void refusals_data() { StockTests::sqliteOnly(); }
    void refusals();

private:
    static void fill(Supplier& dialog, const QStringList& values);
    static void select(Supplier& dialog, const QString& company, int which = 0);
    static QStringList stored(const QString& company);
    static int count(const QString& sql);

    TillFixture m_fixture;
};

void TestSuppliers::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestSuppliers::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
}

void TestSuppliers::cleanup()
{
    StockTests::reportBoxesOfFailure();
    m_fixture.tearDown();
}

// Name, contact, email, phone, fax, cell, notes, postal and collection
// address, in that order.
void TestSuppliers::fill(Supplier& dialog, const QStringList& values)
{
    QLineEdit* const lines[] = {dialog.LineEdit1, dialog.LineEdit2, dialog.lineEdit5,
                                dialog.LineEdit7, dialog.LineEdit3, dialog.lineEdit6};
    for (int i = 0; i < 6; ++i)
        lines[i]->setText(values.value(i));
    dialog.TextEdit1->setPlainText(values.value(6));
    dialog.TextEdit2->setPlainText(values.value(7));
    dialog.TextEdit3->setPlainText(values.value(8));
}

// Clicks the row of `company` (the `which`-th of that name).
void TestSuppliers::select(Supplier& dialog, const QString& company, int which)
{
    const QList<QTreeWidgetItem*> rows = dialog.ListView4->findItems(company, Qt::MatchExactly, 0);
    QVERIFY(rows.size() > which);
    dialog.ListView4->setCurrentItem(rows.at(which));
    dialog.supplierSelected(rows.at(which));
}

// The stored columns of the first supplier `company`, in the field order.
QStringList TestSuppliers::stored(const QString& company)
{
    QSqlQuery q;
    q.prepare(
        QStringLiteral("SELECT Company, Contact, Email, Tel, Fax, Cell, Notes, PostalAddr, PhysicalAddr "
                       "FROM Supply WHERE Company=?"));
    q.addBindValue(company);
    if (!q.exec() || !q.next())
        return {};
    QStringList values;
    for (int column = 0; column < 9; ++column)
        values << q.value(column).toString();
    return values;
}

int TestSuppliers::count(const QString& sql)
{
    return TestDatabase::scalar(sql).toInt();
}

void TestSuppliers::newUpdateDelete()
{
    Supplier dialog;
    fill(dialog, {"Fresh Farms", "Ann", "orders@fresh.example", "021 555 0101", "021 555 0102",
                  "082 555 0103", "Calls before ten", "PO Box 1", "Farm Road 2"});
    MessageBox::setNextAnswer(0);
    dialog.PushButton1->click();
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Add Supplier"));
    QCOMPARE(StockTests::lastMessage(),
             QStringLiteral("Confirm that you will add Fresh Farms\nto the list of suppliers with "
                            "the details shown."));
    // Every text in capitals, the e-mail address too; listed at once.
    QCOMPARE(stored(QStringLiteral("FRESH FARMS")),
             (QStringList{"FRESH FARMS", "ANN", "ORDERS@FRESH.EXAMPLE", "021 555 0101", "021 555 0102",
                          "082 555 0103", "CALLS BEFORE TEN", "PO BOX 1", "FARM ROAD 2"}));
    QCOMPARE(dialog.ListView4->topLevelItemCount(), 1);
    QCOMPARE(dialog.ListView4->topLevelItem(0)->text(2), QStringLiteral("ORDERS@FRESH.EXAMPLE"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='SUPPLIERS' AND "
                                  "Info='ADDED FRESH FARMS'")),
             1);

    // Update: the chosen row's fields, changed, replace it.
    select(dialog, QStringLiteral("FRESH FARMS"));
    QCOMPARE(dialog.LineEdit2->text(), QStringLiteral("ANN"));
    dialog.LineEdit1->setText(QStringLiteral("Fresh Farms Ltd"));
    dialog.LineEdit2->setText(QStringLiteral("Bob"));
    MessageBox::setNextAnswer(0);
    dialog.PushButton4->click();
    QCOMPARE(stored(QStringLiteral("FRESH FARMS LTD")).value(1), QStringLiteral("BOB"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info='UPDATED FRESH FARMS'")), 1);
    // After the change no row is chosen: a second Update is refused.
    dialog.PushButton4->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("You have not selected a valid supplier. Try again."));

    // A No keeps everything and logs nothing.
    select(dialog, QStringLiteral("FRESH FARMS LTD"));
    MessageBox::setNextAnswer(1);
    dialog.PushButton3->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("Operation cancelled"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info LIKE 'DELETED%'")), 0);

    MessageBox::setNextAnswer(0);
    dialog.PushButton3->click();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply")), 0);
    QCOMPARE(dialog.ListView4->topLevelItemCount(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info='DELETED FRESH FARMS LTD'")), 1);

    // Clear empties every field, so a new supplier takes nothing of the last.
    dialog.PushButton2->click();
    for (QLineEdit* line : {dialog.LineEdit1, dialog.LineEdit2, dialog.lineEdit5, dialog.LineEdit7,
                            dialog.LineEdit3, dialog.lineEdit6})
        QVERIFY(line->text().isEmpty());
    for (QTextEdit* text : {dialog.TextEdit1, dialog.TextEdit2, dialog.TextEdit3})
        QVERIFY(text->toPlainText().isEmpty());
}

// Line breaks come back as line breaks (SQLite keeps them as a backslash
// and n); a company with an apostrophe is one literal that reaches only its
// own row.
void TestSuppliers::lineBreaksAndApostrophes()
{
    Supplier dialog;
    fill(dialog, {"O'Brien's Bakery", "", "", "", "", "", "Back door\nafter six", "PO Box 9\nHout Bay"});
    MessageBox::setNextAnswer(0);
    dialog.PushButton1->click();
    fill(dialog, {"O'Brien", "", "", "", "", "", "", ""});
    MessageBox::setNextAnswer(0);
    dialog.PushButton1->click();

    const bool sqlite = SqlDialect::fromDatabase().isSqlite();
    QCOMPARE(stored(QStringLiteral("O'BRIEN'S BAKERY")).value(6),
             sqlite ? QStringLiteral("BACK DOOR\\nAFTER SIX") : QStringLiteral("BACK DOOR\nAFTER SIX"));
    select(dialog, QStringLiteral("O'BRIEN'S BAKERY"));
    QCOMPARE(dialog.TextEdit1->toPlainText(), QStringLiteral("BACK DOOR\nAFTER SIX"));
    QCOMPARE(dialog.TextEdit2->toPlainText(), QStringLiteral("PO BOX 9\nHOUT BAY"));

    dialog.LineEdit2->setText(QStringLiteral("Pat"));
    MessageBox::setNextAnswer(0);
    dialog.PushButton4->click();
    QCOMPARE(stored(QStringLiteral("O'BRIEN'S BAKERY")).value(1), QStringLiteral("PAT"));
    QCOMPARE(stored(QStringLiteral("O'BRIEN")).value(1), QString());
    select(dialog, QStringLiteral("O'BRIEN"));
    MessageBox::setNextAnswer(0);
    dialog.PushButton3->click();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply")), 1);
    QVERIFY(!stored(QStringLiteral("O'BRIEN'S BAKERY")).isEmpty());
}

// Two suppliers of one name: both are listed, Update changes both, Delete
// removes one; a name that differs only in letter case is another supplier.
void TestSuppliers::suppliersOfOneName()
{
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Supply (Company,Contact) VALUES ('ACME','ONE')")));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Supply (Company,Contact) VALUES ('ACME','TWO')")));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Supply (Company,Contact) VALUES ('Acme','OLD')")));
    Supplier dialog;
    QCOMPARE(dialog.ListView4->topLevelItemCount(), 3);
    select(dialog, QStringLiteral("ACME"), 1);
    dialog.LineEdit2->setText(QStringLiteral("Three"));
    MessageBox::setNextAnswer(0);
    dialog.PushButton4->click();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply WHERE Contact='THREE'")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply WHERE Contact='OLD'")), 1);

    select(dialog, QStringLiteral("ACME"));
    MessageBox::setNextAnswer(0);
    dialog.PushButton3->click();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply WHERE Contact='THREE'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply WHERE Contact='OLD'")), 1);
}

// Moving through the list with the keys shows each supplier in turn, so
// Update changes the supplier whose fields it wrote.
void TestSuppliers::keysFillTheFields()
{
    for (const char* name : {"ALPHA", "BETA", "GAMMA"})
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Supply (Company,Contact) VALUES (?,?)"),
                                   {QLatin1String(name), QLatin1String(name) + QStringLiteral(" CONTACT")}));
    Supplier dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    select(dialog, QStringLiteral("ALPHA"));
    QCOMPARE(QApplication::focusWidget(), dialog.ListView4);
    QTest::keyClick(dialog.ListView4, Qt::Key_Down);
    QCOMPARE(dialog.ListView4->currentItem()->text(0), QStringLiteral("BETA"));
    QCOMPARE(dialog.LineEdit1->text(), QStringLiteral("BETA"));
    QCOMPARE(dialog.LineEdit2->text(), QStringLiteral("BETA CONTACT"));
    dialog.lineEdit6->setText(QStringLiteral("083 000 0000"));
    MessageBox::setNextAnswer(0);
    dialog.PushButton4->click();
    QCOMPARE(stored(QStringLiteral("BETA")).value(5), QStringLiteral("083 000 0000"));
    QCOMPARE(stored(QStringLiteral("ALPHA")).value(1), QStringLiteral("ALPHA CONTACT"));
    QCOMPARE(stored(QStringLiteral("ALPHA")).value(5), QString());
}

// A supplier without a name, or with a text longer than its column, is
// refused before anything is asked or written.
void TestSuppliers::refusals()
{
    Supplier dialog;
    dialog.PushButton1->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("A supplier needs a name."));
    fill(dialog, {"Long Notes", "", "", "", "", "", QString(256, QLatin1Char('x'))});
    dialog.PushButton1->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("The Notes holds more than 255 characters."));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Supply")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='SUPPLIERS'")), 0);
    // The line fields take no more than their columns hold.
    dialog.LineEdit2->setText(QString(100, QLatin1Char('c')));
    QCOMPARE(dialog.LineEdit2->text().size(), 64);
    dialog.PushButton3->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("You have not selected a valid supplier. Try again."));
}

QTEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
