/*
 * Tests the department manager window, DepTable, on each engine row by setting its widgets and
 * clicking its buttons, then reading Departments, Inventory and Actions back. init sets up the
 * engine and resets the MessageBox hooks with automatic answers on; a test queues a specific
 * answer with setNextAnswer before the click that asks. cleanup prints the recorded boxes of a
 * failed test before tearing the fixture down. addDepartment fills the name and both printer boxes
 * and clicks New, select picks a list row by exact name, and ranks lists each department's rank in
 * name order, so that a move can be checked as one list.
 */
#include "TillFixture.h"
#include "catalogue/DepTable.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The department manager on every engine, driven through its widgets.
class TestDepartments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each test runs once per engine row, which init reads as engineName.
    void newDepartmentsTakeTheNextRank_data() { TillFixture::addEngineRows(); }
    void newDepartmentsTakeTheNextRank();
    void rankMovesSwapByName_data() { TillFixture::addEngineRows(); }
    void rankMovesSwapByName();
    void renameCarriesToItems_data() { TillFixture::addEngineRows(); }
    void renameCarriesToItems();
    void pictureStoredOnlyWhenChosen_data() { TillFixture::addEngineRows(); }
    void pictureStoredOnlyWhenChosen();
    void deleteKeepsItems_data() { TillFixture::addEngineRows(); }
    void deleteKeepsItems();

private:
    void addDepartment(DepTable& table, const QString& name, bool printer1 = false, bool printer2 = false);
    static QStringList ranks();
    void select(DepTable& table, const QString& name);

    TillFixture m_fixture;
    QTemporaryDir m_dir;
};

void TestDepartments::initTestCase()
{
    // Settings are isolated once, before the first engine row.
    TillFixture::isolateSettingsOnce();
}

void TestDepartments::init()
{
    QFETCH(QString, engineName);
    // TEST_REQUIRE stops the test when the fixture cannot be set up for this engine.
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
}

void TestDepartments::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestDepartments::addDepartment(DepTable& table, const QString& name, bool printer1, bool printer2)
{
    table.DepartmentEdit->setText(name);
    // Both boxes are set explicitly, so bits shown from an earlier selection do not carry into the
    // new department.
    table.checkBox1->setChecked(printer1);
    table.checkBox2->setChecked(printer2);
    table.NewButton->click();
}

// "NAME=rank" for every department, by name.
QStringList TestDepartments::ranks()
{
    // Runs on the default connection the fixture opened; ordering by name keeps the list stable
    // when two departments share a rank.
    QSqlQuery q(QStringLiteral("SELECT Department, Rank FROM Departments ORDER BY Department"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return out;
}

void TestDepartments::select(DepTable& table, const QString& name)
{
    // Matches column 0 exactly, so the name must be given as stored, in capitals.
    const QList<QTreeWidgetItem*> found = table.ListView->findItems(name, Qt::MatchExactly, 0);
    QVERIFY(!found.isEmpty());
    table.ListView->setCurrentItem(found.first());
}

void TestDepartments::newDepartmentsTakeTheNextRank()
{
    DepTable table;
    // Printer holds bits: box 1 gives 1 and box 2 gives 2, as the stored 2 for KITCHEN and the
    // later 1 for BAR show.
    addDepartment(table, QStringLiteral("bar"), true, false);
    addDepartment(table, QStringLiteral("Kitchen"), false, true);
    // The new department is selected, with its bits shown.
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("KITCHEN"));
    QVERIFY(!table.checkBox1->isChecked());
    QVERIFY(table.checkBox2->isChecked());
    // Names are stored in capitals, so BAR matches the earlier bar and is refused, and the ranks
    // stay 0 and 1.
    addDepartment(table, QStringLiteral("BAR")); // refused: exists in capitals
    QCOMPARE(ranks(), (QStringList{QStringLiteral("BAR=0"), QStringLiteral("KITCHEN=1")}));
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("The department BAR already exists"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Printer FROM Departments WHERE Department='KITCHEN'"))
            .toInt(),
        2);
    // The action row follows the insert.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info='ADDED KITCHEN'"))
                 .toInt(),
             1);
}

void TestDepartments::rankMovesSwapByName()
{
    DepTable table;
    // The four departments take ranks 0 to 3 in the order they are added.
    for (const char* name : {"A", "B", "C", "D"})
        addDepartment(table, QLatin1String(name));

    select(table, QStringLiteral("A"));
    // pushButton6 moves the selection one rank up and pushButton7 one rank down; at either end a
    // box is shown and nothing changes.
    table.pushButton6->click(); // already at the top
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Selected item is already at top of ranking"));
    select(table, QStringLiteral("D"));
    table.pushButton7->click();
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("Selected item is already at bottom of ranking"));

    select(table, QStringLiteral("B"));
    // B at 1 moves to 2, and C, which held 2, takes 1.
    table.pushButton7->click();
    QCOMPARE(ranks(), (QStringList{"A=0", "B=2", "C=1", "D=3"}));
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("B"));
    // Two moves up: B swaps with C back to 1, then with A to 0, leaving A at 1.
    table.pushButton6->click();
    table.pushButton6->click();
    QCOMPARE(ranks(), (QStringList{"A=1", "B=0", "C=2", "D=3"}));

    // Two departments on one rank: only the moved one and one holder change.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Departments SET Rank=3 WHERE Department='C'")));
    // reload re-reads the list after the direct update, so the form sees C at 3 beside D.
    table.reload();
    select(table, QStringLiteral("A"));
    table.pushButton7->click(); // 1 -> 2: nobody holds 2, a gap
    QCOMPARE(ranks(), (QStringList{"A=2", "B=0", "C=3", "D=3"}));
    table.pushButton7->click(); // 2 -> 3: swaps with the first holder by name
    QCOMPARE(ranks(), (QStringList{"A=3", "B=0", "C=2", "D=3"}));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE Rank=987654321")).toInt(),
        0);
}

void TestDepartments::renameCarriesToItems()
{
    DepTable table;
    addDepartment(table, QStringLiteral("Bar"));
    addDepartment(table, QStringLiteral("Grill"));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Inventory (Code, Description, Department) VALUES "
                                              "('1','COLA','BAR'), ('2','STEAK','GRILL')")));

    select(table, QStringLiteral("BAR"));
    // The new name holds a quote; stored in capitals it also replaces BAR on the inventory row.
    table.DepartmentEdit->setText(QStringLiteral("d'Pub"));
    table.checkBox2->setChecked(true);
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(ranks(), (QStringList{"D'PUB=0", "GRILL=1"}));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Department FROM Inventory WHERE Code='1'")).toString(),
        QStringLiteral("D'PUB"));
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("D'PUB"));
    // Column 3 shows the printer bits: only box 2 is set, giving 2.
    QCOMPARE(table.ListView->currentItem()->text(3), QStringLiteral("2"));

    // Onto another department's name: refused by the key, nothing changes,
    // and no action row claims the update.
    const int actions = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    table.DepartmentEdit->setText(QStringLiteral("GRILL"));
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(ranks(), (QStringList{"D'PUB=0", "GRILL=1"}));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Department FROM Inventory WHERE Code='1'")).toString(),
        QStringLiteral("D'PUB"));
    // The action count is taken before the refused rename, so any row it added would show here.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), actions);

    // Declined: nothing written.
    table.DepartmentEdit->setText(QStringLiteral("Other"));
    // Answer 1 declines the update question.
    MessageBox::setNextAnswer(1);
    table.UpdateButton->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation cancelled"));
    QCOMPARE(ranks(), (QStringList{"D'PUB=0", "GRILL=1"}));
}

void TestDepartments::pictureStoredOnlyWhenChosen()
{
    // A 200 x 100 picture is scaled to fit 56 wide, which gives 56 x 28.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString file = m_dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(wide.save(file));

    DepTable table;
    table.choosePicture(file);
    QCOMPARE(table.departmentImage.size(), QSize(56, 28));
    addDepartment(table, QStringLiteral("Bar"));
    const QByteArray stored =
        TestDatabase::scalar(QStringLiteral("SELECT Image FROM Departments WHERE Department='BAR'"))
            .toByteArray();
    // The stored text decodes through textToImage back to the same 56 x 28 size.
    QCOMPARE(utility->textToImage(stored, QString(), 56, 56).size(), QSize(56, 28));

    // Updating the bits writes the picture text back untouched.
    select(table, QStringLiteral("BAR"));
    table.checkBox1->setChecked(true);
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Image FROM Departments WHERE Department='BAR'"))
                 .toByteArray(),
             stored);
    // Box 1 alone gives Printer 1.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Printer FROM Departments WHERE Department='BAR'"))
                 .toInt(),
             1);

    // Clear then New keeps the held picture for the new department.
    table.clear();
    addDepartment(table, QStringLiteral("Deli"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Image FROM Departments WHERE Department='DELI'"))
                 .toByteArray(),
             stored);
}

void TestDepartments::deleteKeepsItems()
{
    DepTable table;
    addDepartment(table, QStringLiteral("Bar"));
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Inventory (Code, Description, Department) VALUES ('1','COLA','BAR')")));
    // With no current row the delete warns and asks nothing.
    table.ListView->setCurrentItem(nullptr);
    table.DeleteButton->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("You must higlight an entry to delete"));
    select(table, QStringLiteral("BAR"));
    MessageBox::setNextAnswer(0);
    table.DeleteButton->click();
    // The department row is gone, but the item keeps BAR as its department text.
    QCOMPARE(ranks(), QStringList());
    QCOMPARE(table.ListView->topLevelItemCount(), 0);
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Department FROM Inventory WHERE Code='1'")).toString(),
        QStringLiteral("BAR"));
}

QTEST_MAIN(TestDepartments)
#include "tst_departments.moc"
