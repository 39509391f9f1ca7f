/*
 * Tests the composition manager window, CompTable, on each database engine row by setting its
 * widgets and clicking its buttons, then reading the tables back through TestDatabase. init sets
 * up the engine, resets the MessageBox hooks and turns on their automatic answers, then seeds two
 * departments and two items: S1 with three tier prices and C1 at 5 on each tier. A test queues the
 * answers to its questions with MessageBox::setNextAnswer before the click that asks them. In the
 * same way, answerInput queues the reply to a text prompt before the click that opens it. cleanup
 * prints the recorded boxes of a failed test, then resets the hooks and tears the fixture down.
 */
#include "TillFixture.h"
#include "catalogue/CompTable.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The composition manager on every engine, driven through its widgets.
class TestCompositions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot adds one row per engine, so the test after it runs once on each, and init
    // reads that row's engineName.
    void tierTotals_data() { TillFixture::addEngineRows(); }
    void tierTotals();
    void newRenameAndDuplicates_data() { TillFixture::addEngineRows(); }
    void newRenameAndDuplicates();
    void identicalLinesAreApart_data() { TillFixture::addEngineRows(); }
    void identicalLinesAreApart();
    void touchButtonAndDelete_data() { TillFixture::addEngineRows(); }
    void touchButtonAndDelete();

private:
    static void answerInput(const QString& text);
    static int addComposition(const QString& name);
    static void addLine(int composition, const QString& quantity, const QString& code,
                        const QString& discount);
    static QString text(const QString& sql, const QVariantList& values = {});
    static QStringList column(QTreeWidget* list, int column);

    TillFixture m_fixture;
    // Holds the picture file the touch button test writes, for as long as the test object lives.
    QTemporaryDir m_dir;
};

void TestCompositions::initTestCase()
{
    // Settings are isolated once for the whole run, before any engine row starts.
    TillFixture::isolateSettingsOnce();
}

void TestCompositions::init()
{
    QFETCH(QString, engineName);
    // TEST_REQUIRE stops the test when the fixture cannot be set up for this engine, so nothing
    // below runs without a database.
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    utility->setLocale(QStringLiteral("C"));
    // Two departments and two items that the compositions below refer to by code; S1's tier prices
    // 10, 9 and 8 give the three totals their different values.
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Departments (Department, Rank, Image, Printer) VALUES "
                                          "('BAR', 0, '', 1), ('GRILL', 1, '', 2)")));
    QVERIFY(TestDatabase::exec(QStringLiteral(
        "INSERT INTO Inventory (Code, Description, Department, Price, Tier1Price, Tier2Price) VALUES "
        "('S1', 'STEAK', 'GRILL', 10, 9, 8), ('C1', 'COLA', 'BAR', 5, 5, 5)")));
}

void TestCompositions::cleanup()
{
    // On failure the recorded captions and texts of every box are printed, since the boxes
    // themselves are never seen.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

// Answers the next text input dialog with `text` (a null text cancels).
void TestCompositions::answerInput(const QString& text)
{
    // A zero-time single shot runs once control reaches an event loop, which happens inside the
    // modal dialog the next click opens, so this must be queued before that click.
    QTimer::singleShot(0, qApp, [text] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // If no input dialog is modal when the lambda runs, the answer is dropped.
        if (!input)
            return;
        // Tested with isNull, not isEmpty: QString() rejects the dialog, while an empty but
        // non-null text would be typed in and accepted.
        if (text.isNull()) {
            input->reject();
            return;
        }
        input->setTextValue(text);
        input->accept();
    });
}

int TestCompositions::addComposition(const QString& name)
{
    TestDatabase::exec(
        QStringLiteral("INSERT INTO Compositions (Description, Department, Remark) VALUES (?, 'GRILL', '')"),
        {name});
    // The code is read back by description, so names given to this helper should differ within one
    // test.
    return TestDatabase::scalar(QStringLiteral("SELECT Code FROM Compositions WHERE Description=?"), {name})
        .toInt();
}

void TestCompositions::addLine(int composition, const QString& quantity, const QString& code,
                               const QString& discount)
{
    // Each line is stored as not discountable, with quantity and discount passed as text.
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO CompositionContents (Quantity, Code, Discountable, "
                                          "Discount, CompId) VALUES (?, ?, 'N', ?, ?)"),
                           {quantity, code, discount, composition}));
}

QString TestCompositions::text(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toString();
}

QStringList TestCompositions::column(QTreeWidget* list, int column)
{
    // Collects one column's text over the top-level rows in display order; child rows are not
    // visited.
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

void TestCompositions::tierTotals()
{
    const int combo = addComposition(QStringLiteral("STEAK MEAL"));
    addLine(combo, QStringLiteral("2"), QStringLiteral("S1"), QStringLiteral("10"));
    addLine(combo, QStringLiteral("1"), QStringLiteral("C1"), QStringLiteral("0"));
    // GONE has no inventory row, so its line shows an empty description and 0.00 on each tier.
    addLine(combo, QStringLiteral("1"), QStringLiteral("GONE"), QStringLiteral("0"));
    // The locale is switched to de_DE before the table is built, yet the figures below are
    // expected with a point.
    utility->setLocale(QStringLiteral("de_DE"));
    CompTable table;
    QCOMPARE(table.compEdit->text(), QStringLiteral("STEAK MEAL"));
    QCOMPARE(column(table.compListView, 1), (QStringList{"STEAK", "COLA", ""}));
    // A line is quantity times tier price less its discount: STEAK gives 2 x 10 less 10% = 18.00,
    // 2 x 9 less 10% = 16.20 and 2 x 8 less 10% = 14.40, and COLA has no discount.
    QCOMPARE(column(table.compListView, 6), (QStringList{"18.00", "5.00", "0.00"}));
    QCOMPARE(column(table.compListView, 7), (QStringList{"16.20", "5.00", "0.00"}));
    QCOMPARE(column(table.compListView, 8), (QStringList{"14.40", "5.00", "0.00"}));
    // Totals add the lines per tier: 18.00 + 5.00 = 23.00, 16.20 + 5.00 = 21.20 and 14.40 + 5.00 =
    // 19.40.
    QCOMPARE(table.totalEdit->text(), QStringLiteral("23.00"));
    QCOMPARE(table.total1Edit->text(), QStringLiteral("21.20"));
    QCOMPARE(table.total2Edit->text(), QStringLiteral("19.40"));
    // The department combo shows the department of the composition loaded on opening.
    QCOMPARE(table.comboBox3->currentText(), QStringLiteral("GRILL"));
}

void TestCompositions::newRenameAndDuplicates()
{
    CompTable table;
    // With no compositions the list is empty and the total reads 0.00.
    QCOMPARE(table.compListBox->count(), 0);
    QCOMPARE(table.totalEdit->text(), QStringLiteral("0.00"));

    // PushButton2 takes the department and remark from the form for the new composition, and
    // stores the typed name and remark in capitals.
    table.comboBox3->setCurrentText(QStringLiteral("BAR"));
    table.remarkEdit->setText(QStringLiteral("with ice"));
    answerInput(QStringLiteral("zebra deal"));
    table.PushButton2->click();
    answerInput(QStringLiteral("apple deal"));
    table.PushButton2->click();
    // The new composition is the one shown, though it does not sort last.
    QCOMPARE(table.compListBox->currentItem()->text(), QStringLiteral("APPLE DEAL"));
    QCOMPARE(text(QStringLiteral("SELECT Remark FROM Compositions WHERE Description='APPLE DEAL'")),
             QStringLiteral("WITH ICE"));
    QCOMPARE(text(QStringLiteral("SELECT Department FROM Compositions WHERE Description='APPLE DEAL'")),
             QStringLiteral("BAR"));

    // Duplicates are found regardless of case, so Zebra Deal matches ZEBRA DEAL and the count
    // stays 2.
    answerInput(QStringLiteral("Zebra Deal"));
    table.PushButton2->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("The Composition ZEBRA DEAL already exists"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Compositions")), QStringLiteral("2"));
    // A cancelled prompt writes nothing and reports the cancellation.
    answerInput(QString());
    table.PushButton2->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation cancelled"));

    // Renaming onto another composition's name is refused; a free name is taken.
    table.compEdit->setText(QStringLiteral("zebra deal"));
    // Answer 0 confirms the update PushButton3 asks about; the rename onto ZEBRA DEAL is still
    // refused by name before anything is written.
    MessageBox::setNextAnswer(0);
    table.PushButton3->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("The Composition ZEBRA DEAL already exists"));
    const QString code = text(QStringLiteral("SELECT Code FROM Compositions WHERE Description='APPLE DEAL'"));
    table.compEdit->setText(QStringLiteral("pear deal"));
    MessageBox::setNextAnswer(0);
    table.PushButton3->click();
    // The rename keeps the composition's code, so the lines that point at it through CompId stay
    // with it.
    QCOMPARE(text(QStringLiteral("SELECT Code FROM Compositions WHERE Description='PEAR DEAL'")), code);
}

void TestCompositions::identicalLinesAreApart()
{
    const int combo = addComposition(QStringLiteral("MEAL"));
    CompTable table;
    // departmentSelected fills the item combo with that department's items, and STEAK comes first
    // for GRILL.
    table.departmentSelected(QStringLiteral("GRILL"));
    QCOMPARE(table.descComboBox->currentText(), QStringLiteral("STEAK"));
    table.quantityEdit->setText(QStringLiteral("2"));
    table.discountEdit->setText(QStringLiteral("12.5"));
    // An unchecked discountable box is stored as N, as the count below checks.
    table.checkBox1->setChecked(false);
    MessageBox::setNextAnswer(0);
    // The same fields are added twice: two equal lines are stored, not merged into one.
    table.PushButton5->click();
    MessageBox::setNextAnswer(0);
    table.PushButton5->click();
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM CompositionContents WHERE CompId=? AND Code='S1' AND "
                                 "Discountable='N'"),
                  {combo}),
             QStringLiteral("2"));
    QCOMPARE(
        text(QStringLiteral("SELECT Discount FROM CompositionContents WHERE CompId=?"), {combo}).toDouble(),
        12.5);

    // Delete one of the two identical lines: one stays.
    table.compListView->setCurrentItem(table.compListView->topLevelItem(1));
    MessageBox::setNextAnswer(0);
    // Deleting the second row removes only that line, though both rows hold the same values.
    table.PushButton4->click();
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM CompositionContents WHERE CompId=?"), {combo}),
             QStringLiteral("1"));
    QCOMPARE(table.compListView->topLevelItemCount(), 1);

    // Update the line to the cola, from the other department.
    QTreeWidgetItem* line = table.compListView->topLevelItem(0);
    table.compListView->setCurrentItem(line);
    // itemSelected loads the row into the form, and the quantity comes back with two decimals.
    table.itemSelected(line);
    QCOMPARE(table.quantityEdit->text(), QStringLiteral("2.00"));
    table.departmentSelected(QStringLiteral("BAR"));
    table.quantityEdit->setText(QStringLiteral("3"));
    table.discountEdit->setText(QStringLiteral("10"));
    MessageBox::setNextAnswer(0);
    // PushButton6 rewrites the selected line as 3 COLA less 10%, so 3 x 5 x 0.9 gives the new
    // total 13.50.
    table.PushButton6->click();
    QCOMPARE(column(table.compListView, 4), QStringList{"C1"});
    QCOMPARE(table.totalEdit->text(), QStringLiteral("13.50"));
}

void TestCompositions::touchButtonAndDelete()
{
    // A 112 x 56 picture: the icon is scaled to 56 x 28, keeping its 2:1 shape.
    QImage wide(112, 56, QImage::Format_RGB32);
    wide.fill(Qt::green);
    const QString file = m_dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(wide.save(file));
    const int first = addComposition(QStringLiteral("A MEAL"));
    const int second = addComposition(QStringLiteral("B MEAL"));
    addLine(first, QStringLiteral("1"), QStringLiteral("S1"), QStringLiteral("0"));

    CompTable table;
    table.TouchEdit->setText(QStringLiteral("meal"));
    table.chooseTouchIcon(file);
    QCOMPARE(table.touchIcon.size(), QSize(56, 28));
    MessageBox::setNextAnswer(0);
    table.PushButton3->click();
    // A composition's touch button is keyed in Images by its code followed by .CMP, and the label
    // is stored in capitals.
    const QString key = QString::number(first) + QStringLiteral(".CMP");
    QCOMPARE(text(QStringLiteral("SELECT Label FROM Images WHERE Code=?"), {key}), QStringLiteral("MEAL"));
    const QByteArray stored =
        TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code=?"), {key}).toByteArray();
    QVERIFY(!stored.isEmpty());

    // The second composition has no button: none is shown, none is stored.
    table.compListBox->setCurrentRow(1);
    // Selecting the second row clears the touch label and icon held from the first.
    QCOMPARE(table.TouchEdit->text(), QString());
    QVERIFY(table.touchIcon.isNull());
    MessageBox::setNextAnswer(0);
    table.PushButton3->click();
    const QString secondKey = QString::number(second) + QStringLiteral(".CMP");
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code=?"), {secondKey})
                 .toByteArray(),
             QByteArray());

    // An update without a new picture keeps the stored one.
    table.compListBox->setCurrentRow(0);
    MessageBox::setNextAnswer(0);
    table.PushButton3->click();
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code=?"), {key}).toByteArray(),
        stored);

    table.compListBox->setCurrentRow(0);
    MessageBox::setNextAnswer(0);
    // PushButton1 deletes the selected composition with its lines and its Images row, then selects
    // the one that remains.
    table.PushButton1->click();
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Compositions")), QStringLiteral("1"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM CompositionContents")), QStringLiteral("0"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code=?"), {key}), QStringLiteral("0"));
    QCOMPARE(table.compListBox->currentItem()->text(), QStringLiteral("B MEAL"));
}

QTEST_MAIN(TestCompositions)
#include "tst_compositions.moc"
