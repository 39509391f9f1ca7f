/*
 * Tests the inventory manager window, VendTable, by typing into its fields and clicking its
 * buttons, then reading Inventory, Images, StockTrace, Actions and the list widget back. Each test
 * runs once per engine row except priceRuleInTheForm, which has only the sqlite row. init sets up
 * the engine, resets the MessageBox hooks, sets the C locale and a current user, and seeds two
 * departments and one supplier. open clears the form and loads Inventory under a department filter
 * or under none. typeEntry fills code, description and stock with a cost of 10.00 and a markup of
 * 1.5, and select picks a list row by exact code. A test queues its answers before the click that
 * asks.
 */
#include "HostileNumbers.h"
#include "TillFixture.h"
#include "catalogue/VendTable.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The inventory manager on every engine, driven through its widgets.
class TestInventory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void codeNumberingAndDuplicates_data() { TillFixture::addEngineRows(); }
    void codeNumberingAndDuplicates();
    void openingStockTrace_data() { TillFixture::addEngineRows(); }
    void openingStockTrace();
    void updateWritesAuditAfterwards_data() { TillFixture::addEngineRows(); }
    void updateWritesAuditAfterwards();
    void touchIconsFollowTheItem_data() { TillFixture::addEngineRows(); }
    void touchIconsFollowTheItem();
    void departmentIsKept_data() { TillFixture::addEngineRows(); }
    void departmentIsKept();
    void rankMovesSwapByCode_data() { TillFixture::addEngineRows(); }
    void rankMovesSwapByCode();
    void recountCountsInvoicesOnly_data() { TillFixture::addEngineRows(); }
    void recountCountsInvoicesOnly();
    void deleteAndSearch_data() { TillFixture::addEngineRows(); }
    void deleteAndSearch();
    void hostileFiguresRefused_data() { TillFixture::addEngineRows(); }
    void hostileFiguresRefused();
    void priceRuleInTheForm_data();
    void priceRuleInTheForm();

private:
    void open(VendTable& table, const QString& filter = QString());
    void typeEntry(VendTable& table, const QString& code, const QString& description, const QString& stock);
    void select(VendTable& table, const QString& code);
    // Writes straight to Inventory, bypassing the form, so a test can set codes, departments and
    // ranks that the form would not give.
    static void addItem(const QString& code, const QString& description, const QString& department, int rank);
    static QString text(const QString& sql, const QVariantList& values = {});

    TillFixture m_fixture;
    // Holds the picture file and the non-picture file for the touch icon test.
    QTemporaryDir m_dir;
};

void TestInventory::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestInventory::init()
{
    QFETCH(QString, engineName);
    // TEST_REQUIRE stops the test when the fixture cannot be set up for this engine.
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    utility->setLocale(QStringLiteral("C"));
    // The user name is longer than ten characters and holds a quote, which the stock trace below
    // cuts and stores.
    utility->currentUser = QStringLiteral("Mary O'Neill-Smithson");
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Departments (Department, Rank, Image, Printer) VALUES "
                                          "('BAR', 0, '', 1), ('GRILL', 1, '', 2)")));
    // A single supplier row, whose name the opening stock trace line carries.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Supply (Company) VALUES ('ACME')")));
}

void TestInventory::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

void TestInventory::open(VendTable& table, const QString& filter)
{
    // The form is cleared first, so fields from an earlier selection do not carry into the load.
    table.clear();
    if (!filter.isEmpty())
        table.comboBox3->setCurrentText(filter);
    else
        table.comboBox3->setCurrentIndex(table.comboBox3->count() - 1); // "No Filter"
    table.loadTable(QStringLiteral("Inventory"));
}

void TestInventory::typeEntry(VendTable& table, const QString& code, const QString& description,
                              const QString& stock)
{
    table.CodeEdit->setText(code);
    table.DescriptionEdit->setText(description);
    table.StockLevelEdit->setText(stock);
    // Markup and cost are typed last so the worked price follows them: cost 10.00 with markup 1.5
    // gives 17.10 in the C locale.
    table.MarkupEdit->setText(QStringLiteral("1.5"));
    table.CostEdit->setText(QStringLiteral("10.00"));
}

void TestInventory::select(VendTable& table, const QString& code)
{
    const QList<QTreeWidgetItem*> found = table.ListView->findItems(code, Qt::MatchExactly, 0);
    // Matches column 0 exactly; QVERIFY2 names the code that was not found.
    QVERIFY2(!found.isEmpty(), qPrintable(code));
    table.ListView->setCurrentItem(found.first());
}

void TestInventory::addItem(const QString& code, const QString& description, const QString& department,
                            int rank)
{
    // Only code, description, department and rank are set; the other columns take the table
    // defaults.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Inventory (Code, Description, Department, Rank) VALUES (?,?,?,?)"),
        {code, description, department, rank}));
}

QString TestInventory::text(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toString();
}

void TestInventory::codeNumberingAndDuplicates()
{
    // Existing codes are 7, 12, ABC and a thirteen-digit one, at ranks 0 to 3.
    addItem(QStringLiteral("7"), QStringLiteral("A"), QStringLiteral("BAR"), 0);
    addItem(QStringLiteral("12"), QStringLiteral("B"), QStringLiteral("BAR"), 1);
    addItem(QStringLiteral("ABC"), QStringLiteral("C"), QStringLiteral("BAR"), 2);
    addItem(QStringLiteral("6001234567890"), QStringLiteral("D"), QStringLiteral("BAR"), 3);
    VendTable table;
    open(table);

    // An empty code makes the form pick 13, one past 12, so neither ABC nor the thirteen-digit
    // code sets the number; the rank is 4, after the 0 to 3 already held.
    typeEntry(table, QString(), QStringLiteral("Cola"), QString());
    table.NewButton->click();
    QCOMPARE(text(QStringLiteral("SELECT Description FROM Inventory WHERE Code='13'")),
             QStringLiteral("COLA"));
    QCOMPARE(text(QStringLiteral("SELECT Rank FROM Inventory WHERE Code='13'")), QStringLiteral("4"));
    QCOMPARE(text(QStringLiteral("SELECT Price FROM Inventory WHERE Code='13'")).toDouble(), 17.10);
    // The form is emptied for the next item; no empty price is marked.
    for (QLineEdit* price : {table.SellEdit, table.Tier1SellEdit, table.Tier2SellEdit}) {
        // After New the prices are empty and keep the blue base of a worked price, not the red of
        // a typed one that differs.
        QVERIFY(price->text().isEmpty());
        QCOMPARE(price->palette().color(QPalette::Base), QColor(Qt::blue));
    }

    // A code typed in lower case that is stored in capitals: refused before
    // anything is written, the typed fields stay.
    const QString images = text(QStringLiteral("SELECT COUNT(*) FROM Images"));
    // The touch label is set so that an Images row would appear if anything were written; the
    // unchanged count shows nothing was.
    typeEntry(table, QStringLiteral("abc"), QStringLiteral("Water"), QStringLiteral("4"));
    table.TouchEdit->setText(QStringLiteral("water"));
    table.NewButton->click();
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("The product C is already allocated Code abc"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Images")), images);
    // Five rows: the four seeded and COLA.
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Inventory")), QStringLiteral("5"));
    QCOMPARE(table.DescriptionEdit->text(), QStringLiteral("Water"));

    // Empty description: refused.
    typeEntry(table, QStringLiteral("X1"), QString(), QString());
    // An empty description is refused, and the inventory count stays at 5.
    table.NewButton->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("You must specify the Description"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Inventory")), QStringLiteral("5"));
}

// Every figure of the form refuses text that is no number ("nan" and the
// infinities included, which the locale reads) and a number beyond its
// column, naming the field, for a new item and for an update alike; the
// largest each column holds is stored as typed.
void TestInventory::hostileFiguresRefused()
{
    // The engine decides how many hostile texts are tried: the full HostileNumbers list on sqlite,
    // and only nan on the others.
    QFETCH(QString, engineName);
    VendTable table;
    open(table);
    // One form field: its edit, the name the refusal message uses, the largest value its column
    // stores, a value just beyond that, and the column to read back.
    struct Figure
    {
        QLineEdit* edit;
        const char* name;
        const char* largest;
        const char* beyond;
        const char* column;
    };
    const Figure figures[] = {
        {table.CostEdit, "cost", "21474836.47", "21474836.48", "Cost"},
        {table.SellEdit, "selling price", "21474836.47", "21474836.48", "Price"},
        {table.MarkupEdit, "markup", "999999.9999", "1000000.0000", "MarkUp"},
        {table.Tier1SellEdit, "tier 1 price", "21474836.47", "-21474836.48", "Tier1Price"},
        {table.Tier1MarkupEdit, "tier 1 markup", "999999.9999", "1000000", "Tier1MarkUp"},
        {table.Tier2SellEdit, "tier 2 price", "21474836.47", "21474836.48", "Tier2Price"},
        {table.Tier2MarkupEdit, "tier 2 markup", "999999.9999", "1000000", "Tier2MarkUp"},
        {table.StockLevelEdit, "stock level", "99999999.999", "100000000.009", "Quantity"},
        {table.ReOrderEdit, "re-order level", "99999999.999", "100000000", "ReOrder"},
        {table.ToQuantityEdit, "order quantity", "99999999.999", "100000000", "ToQuantity"},
        {table.OnOrderEdit, "quantity on order", "-99999999.999", "-100000000", "OnOrder"}};
    // Types a fresh entry with only this field hostile, clicks New, and clears the field so the
    // next figure starts empty; it passes only when the message names the field and the typed text
    // and Inventory is still empty.
    const auto refused = [&](const Figure& figure, const QString& typed) {
        typeEntry(table, QStringLiteral("H1"), QStringLiteral("Hostile"), QString());
        figure.edit->setText(typed);
        table.NewButton->click();
        figure.edit->clear();
        const QString expected = QStringLiteral("The %1 \"%2\" is not a number the item can hold.")
                                     .arg(QLatin1String(figure.name), typed);
        if (!MessageBox::history().last().text.startsWith(expected)) {
            qWarning("%s", qPrintable(MessageBox::history().last().text));
            return false;
        }
        return text(QStringLiteral("SELECT COUNT(*) FROM Inventory")) == QLatin1String("0");
    };
    const QStringList hostile = engineName == QLatin1String("sqlite") ? HostileNumbers::notNumbers()
                                                                      : QStringList{QStringLiteral("nan")};
    // Each field is tried with each hostile text and then with its value beyond the column;
    // QVERIFY2 names the failing field.
    for (const Figure& figure : figures) {
        for (const QString& typed : hostile)
            QVERIFY2(refused(figure, typed), figure.name);
        QVERIFY2(refused(figure, QLatin1String(figure.beyond)), figure.name);
    }

    // The largest of every column at once, then an update refusing "nan".
    typeEntry(table, QStringLiteral("H1"), QStringLiteral("Hostile"), QString());
    // Cost and mark-ups first: typing them works the prices out afresh.
    for (const Figure& figure : figures)
        figure.edit->setText(QLatin1String(figure.largest));
    // The three prices are typed after cost and markups, because typing those would work the
    // prices out again.
    for (QLineEdit* price : {table.SellEdit, table.Tier1SellEdit, table.Tier2SellEdit})
        price->setText(QStringLiteral("21474836.47"));
    // One New with every column at its largest; each is read back and compared as a number.
    table.NewButton->click();
    for (const Figure& figure : figures) {
        const QString stored =
            text(QStringLiteral("SELECT %1 FROM Inventory WHERE Code='H1'").arg(figure.column));
        QCOMPARE(stored.toDouble(), QString::fromLatin1(figure.largest).toDouble());
    }
    // Reopening and selecting H1 loads the stored figures before the nan update.
    open(table);
    select(table, QStringLiteral("H1"));
    table.SellEdit->setText(QStringLiteral("nan"));
    table.UpdateButton->click();
    QVERIFY(MessageBox::history().last().text.startsWith(
        QStringLiteral("The selling price \"nan\" is not a number the item can hold.")));
    // The refused update leaves the stored price at its largest.
    QCOMPARE(text(QStringLiteral("SELECT Price FROM Inventory WHERE Code='H1'")).toDouble(), 21474836.47);
}

void TestInventory::openingStockTrace()
{
    VendTable table;
    open(table);
    // Code c1 is stored as C1 and the unit can as CAN; an opening stock of 2.5 writes one trace.
    typeEntry(table, QStringLiteral("c1"), QStringLiteral("Cola"), QStringLiteral("2.5"));
    table.UomEdit->setText(QStringLiteral("can"));
    table.TouchEdit->setText(QStringLiteral("cola"));
    table.NewButton->click();
    QCOMPARE(text(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='C1'")).toDouble(), 2.5);
    QCOMPARE(text(QStringLiteral("SELECT Label FROM Images WHERE Code='C1'")), QStringLiteral("COLA"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM StockTrace")), QStringLiteral("1"));
    // SP holds the current user in capitals, cut to ten characters.
    QCOMPARE(text(QStringLiteral("SELECT SP FROM StockTrace")), QStringLiteral("MARY O'NEI"));
    QCOMPARE(text(QStringLiteral("SELECT Notes FROM StockTrace")),
             QStringLiteral("INITIAL STOCK QUANITY ON HAND"));
    // The trace line is an adjustment with the item's description, unit and the one supplier,
    // joined to its header by trace number.
    QCOMPARE(text(QStringLiteral("SELECT i.Quantity FROM StockTraceItem i JOIN StockTrace t ON "
                                 "t.MyNumber=i.TraceNumber WHERE i.Description='COLA' AND i.Adjustment='Y' "
                                 "AND i.UnitOfMeasure='CAN' AND i.Supplier='ACME'"))
                 .toDouble(),
             2.5);

    // No trace for 0 or a negative opening stock, which is stored as 0.
    typeEntry(table, QStringLiteral("C2"), QStringLiteral("Water"), QStringLiteral("-3"));
    // -3 is stored as 0 and 0 stays 0; neither adds a trace line, so the count stays 1, but the
    // action text keeps the typed -3.
    table.NewButton->click();
    typeEntry(table, QStringLiteral("C3"), QStringLiteral("Juice"), QStringLiteral("0"));
    table.NewButton->click();
    QCOMPARE(text(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='C2'")).toDouble(), 0.0);
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM StockTraceItem")), QStringLiteral("1"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info='ADDED WATER STOCK LEVEL -3'")),
             QStringLiteral("1"));
}

void TestInventory::updateWritesAuditAfterwards()
{
    VendTable table;
    open(table);
    // Both items go through the form, giving C1 and C2 at the worked price 17.10.
    typeEntry(table, QStringLiteral("C1"), QStringLiteral("Cola"), QString());
    table.NewButton->click();
    typeEntry(table, QStringLiteral("C2"), QStringLiteral("Water"), QString());
    table.NewButton->click();
    select(table, QStringLiteral("C1"));
    QCOMPARE(table.DescriptionEdit->text(), QStringLiteral("COLA"));
    // An item loaded into the form shows its markup with four decimals.
    QCOMPARE(table.MarkupEdit->text(), QStringLiteral("1.5000"));

    // A new code that another item holds: refused, nothing written.
    table.CodeEdit->setText(QStringLiteral("c2"));
    // Code c2 matches C2 regardless of case, so the update is refused and C1 stays.
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("The product WATER is already allocated Code c2"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE Code='C1'")), QStringLiteral("1"));

    // The count is taken before the update, so exactly three audit rows can be checked for it.
    const int actions = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    table.CodeEdit->setText(QStringLiteral("C9"));
    table.SellEdit->setText(QStringLiteral("12.5"));
    table.Tax1CheckBox->setChecked(false);
    MessageBox::setNextAnswer(0);
    // One update with three changes writes three audit rows, in the order code, price, tax, each
    // naming the item with the old and new value.
    table.UpdateButton->click();
    QCOMPARE(text(QStringLiteral("SELECT Price FROM Inventory WHERE Code='C9'")).toDouble(), 12.5);
    QCOMPARE(text(QStringLiteral("SELECT Tax1 FROM Inventory WHERE Code='C9'")), QStringLiteral("N"));
    // The Images row moves with the code, from C1 to C9.
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code='C1'")), QStringLiteral("0"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code='C9'")), QStringLiteral("1"));
    QSqlQuery q(QStringLiteral("SELECT Info FROM Actions WHERE Action='INVENTORY' ORDER BY id"));
    QStringList infos;
    while (q.next())
        infos << q.value(0).toString();
    QCOMPARE(infos.mid(infos.size() - 3),
             (QStringList{"UPDATE COLA : CODE WAS C1 NOW C9", "UPDATE COLA : PRICE WAS 17.10 NOW 12.5",
                          "UPDATE COLA : TAX1 DISABLED"}));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), actions + 3);
    // The list row follows the new code.
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("C9"));

    // A failing update writes no audit line.
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Inventory WHERE Code='C9'")));
    table.UomEdit->setText(QStringLiteral("BOTTLE"));
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), actions + 4);
}

void TestInventory::touchIconsFollowTheItem()
{
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QString file = m_dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(wide.save(file));

    VendTable table;
    open(table);
    typeEntry(table, QStringLiteral("C1"), QStringLiteral("Cola"), QString());
    table.TouchEdit->setText(QStringLiteral("Cola"));
    // chooseTouchIcon loads and scales the file without a dialog: 200 x 100 gives 56 x 28.
    table.chooseTouchIcon(file);
    QCOMPARE(table.touchIcon.size(), QSize(56, 28));
    // A file that is no picture leaves the chosen one as it was.
    const QString notAPicture = m_dir.filePath(QStringLiteral("notes.png"));
    QFile notes(notAPicture);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    notes.close();
    table.chooseTouchIcon(notAPicture);
    QCOMPARE(table.touchIcon.size(), QSize(56, 28));
    table.NewButton->click();
    const QByteArray stored =
        TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code='C1'")).toByteArray();
    // The stored text decodes to the same 56 x 28 picture.
    QCOMPARE(utility->textToImage(stored, QString(), 56, 56).size(), QSize(56, 28));

    // C2 is added behind the form with no Images row; loadTable re-reads the list so that it can
    // be selected.
    addItem(QStringLiteral("C2"), QStringLiteral("WATER"), QStringLiteral("BAR"), 5);
    table.loadTable(table.tableName);
    select(table, QStringLiteral("C1"));
    // Loading C1 brings back its label in capitals and its icon.
    QCOMPARE(table.TouchEdit->text(), QStringLiteral("COLA"));
    QVERIFY(!table.touchIcon.isNull());

    // Updating without choosing a picture keeps the stored one as it was.
    table.TouchEdit->setText(QStringLiteral("Coke"));
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code='C1'")).toByteArray(),
             stored);
    // The label changes to COKE while the picture bytes stay.
    QCOMPARE(text(QStringLiteral("SELECT Label FROM Images WHERE Code='C1'")), QStringLiteral("COKE"));

    // An item without a touch button shows none; its update stores none.
    select(table, QStringLiteral("C2"));
    QCOMPARE(table.TouchEdit->text(), QString());
    QVERIFY(table.touchIcon.isNull());
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    // C2 has no label and no picture, even after an update.
    QCOMPARE(text(QStringLiteral("SELECT Label FROM Images WHERE Code='C2'")), QString());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code='C2'")).toByteArray(),
             QByteArray());

    // Cancelling the chooser and answering Yes removes the icon; the next
    // update stores the button without a picture.
    select(table, QStringLiteral("C1"));
    // Queued before the click, so it rejects the file chooser toolButton2 opens; the remove
    // question that follows takes the queued answer 0.
    QTimer::singleShot(0, &table, [] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            chooser->reject();
    });
    MessageBox::setNextAnswer(0);
    table.toolButton2->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Do you wish to remove the Touch Icon ?"));
    QVERIFY(table.touchIcon.isNull());
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code='C1'")).toByteArray(),
             QByteArray());
    // The label stays although the picture is gone.
    QCOMPARE(text(QStringLiteral("SELECT Label FROM Images WHERE Code='C1'")), QStringLiteral("COKE"));
}

void TestInventory::departmentIsKept()
{
    // OLD BAR is not among the seeded departments.
    addItem(QStringLiteral("C1"), QStringLiteral("COLA"), QStringLiteral("OLD BAR"), 0);
    addItem(QStringLiteral("G1"), QStringLiteral("STEAK"), QStringLiteral("GRILL"), 1);
    VendTable table;
    open(table, QStringLiteral("GRILL"));
    QCOMPARE(table.ListView->topLevelItemCount(), 1);
    // filterChange sets the department combo to the filter, ready for a new item.
    table.filterChange(QStringLiteral("GRILL"));
    QCOMPARE(table.DepartmentComboBox->currentText(), QStringLiteral("GRILL"));

    // An item of a department no longer listed keeps it on update.
    table.comboBox3->setCurrentIndex(table.comboBox3->count() - 1);
    // The last filter entry shows every item.
    table.filterChange(table.comboBox3->currentText());
    QCOMPARE(table.ListView->topLevelItemCount(), 2);
    select(table, QStringLiteral("C1"));
    // The combo shows OLD BAR, though no department of that name is listed.
    QCOMPARE(table.DepartmentComboBox->currentText(), QStringLiteral("OLD BAR"));
    MessageBox::setNextAnswer(0);
    table.UpdateButton->click();
    QCOMPARE(text(QStringLiteral("SELECT Department FROM Inventory WHERE Code='C1'")),
             QStringLiteral("OLD BAR"));
}

void TestInventory::rankMovesSwapByCode()
{
    addItem(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("BAR"), 0);
    addItem(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("GRILL"), 1);
    addItem(QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("BAR"), 2);
    // A, C and D are in BAR and B in GRILL; C and D share rank 2.
    addItem(QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("BAR"), 2);
    const auto ranks = [] {
        QSqlQuery q(QStringLiteral("SELECT Code, Rank FROM Inventory ORDER BY Code"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return out;
    };
    VendTable table;
    // Under the BAR filter the list shows A, C and D.
    open(table, QStringLiteral("BAR"));
    select(table, QStringLiteral("A"));
    table.pushButton6->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Selected item is already at top of ranking"));
    // The nearest row the filter shows, not the hidden B.
    table.pushButton7->click();
    // A at 0 swaps with C, the next shown row: A takes 2 and C takes 0, while B keeps 1 and D its
    // 2.
    QCOMPARE(ranks(), (QStringList{"A=2", "B=1", "C=0", "D=2"}));
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("A"));
    // The third shown row is the last under the filter, so moving it down is refused.
    const QString last = table.ListView->topLevelItem(2)->text(0);
    select(table, last);
    table.pushButton7->click();
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("Selected item is already at bottom of ranking"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE Rank=987654321")).toInt(),
        0);
    // One ranking action for the one move; the refused moves add none.
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='INVENTORY RANKING'"))
            .toInt(),
        1);
}

void TestInventory::recountCountsInvoicesOnly()
{
    addItem(QStringLiteral("C1"), QStringLiteral("COLA"), QStringLiteral("BAR"), 0);
    // Trace lines for COLA: 10 under code C1 as no adjustment, and 5 under code 0 as an
    // adjustment.
    const QString trace = QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, Description, "
                                         "Adjustment, Code) VALUES (1, ?, 'COLA', ?, ?)");
    QVERIFY(TestDatabase::exec(trace, {QStringLiteral("10"), QStringLiteral("N"), QStringLiteral("C1")}));
    QVERIFY(TestDatabase::exec(trace, {QStringLiteral("5"), QStringLiteral("Y"), QStringLiteral("0")}));
    // Sale lines of COLA: number 7 for 3 and number 8 for 2, and number 9 for 1.5 in the archive
    // table.
    const QString line =
        QStringLiteral("INSERT INTO %1 (InvoiceNumber, Quantity, Category, Description, Code) "
                       "VALUES (?, ?, 'Inventory', 'COLA', 'C1')");
    QVERIFY(TestDatabase::exec(line.arg(QStringLiteral("InvoiceItem")), {7, QStringLiteral("3")}));
    QVERIFY(TestDatabase::exec(line.arg(QStringLiteral("InvoiceItem")), {8, QStringLiteral("2")}));
    QVERIFY(TestDatabase::exec(line.arg(QStringLiteral("InvoiceItemArchive")), {9, QStringLiteral("1.5")}));
    const QString ledger = QStringLiteral(
        "INSERT INTO Journal (AccountNumber, Description, MyNumber, Amount) VALUES (1, ?, ?, 0)");
    QVERIFY(TestDatabase::exec(ledger, {QStringLiteral("I"), 7}));
    QVERIFY(TestDatabase::exec(ledger, {QStringLiteral("Q"), 8}));
    // Receipt 7 shares the number of invoice 7: the sale still counts.
    QVERIFY(TestDatabase::exec(ledger, {QStringLiteral("R"), 7}));

    VendTable table;
    open(table);
    select(table, QStringLiteral("C1"));
    // Answer 1 declines the recount, leaving the quantity at 0.
    MessageBox::setNextAnswer(1);
    table.toolButton1->click();
    QCOMPARE(text(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='C1'")).toDouble(), 0.0);

    MessageBox::setNextAnswer(0);
    table.toolButton1->click();
    // Accepting stores 10.5, which the edit and column 8 of the row show with three decimals.
    QCOMPARE(text(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='C1'")).toDouble(), 10.5);
    QCOMPARE(table.StockLevelEdit->text(), QStringLiteral("10.500"));
    QCOMPARE(table.ListView->currentItem()->text(8), QStringLiteral("10.500"));
}

void TestInventory::deleteAndSearch()
{
    addItem(QStringLiteral("C1"), QStringLiteral("COLA"), QStringLiteral("BAR"), 0);
    addItem(QStringLiteral("C2"), QStringLiteral("DIET COLA"), QStringLiteral("BAR"), 1);
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES ('C2', 'D', '')")));
    VendTable table;
    open(table);

    // Search by description: exact first, then the closest match.
    table.DescriptionEdit->setText(QStringLiteral("diet"));
    // With the focus away from the code field the search goes by description, and diet finds DIET
    // COLA.
    table.SearchButton->click();
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("C2"));
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Search By Description"));
    table.DescriptionEdit->setText(QStringLiteral("tea"));
    table.SearchButton->click();
    // No match gives a box that names the typed text.
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("<b></b>No entry matching <b>tea</b> found"));

    // The field with the focus names the key: a code is matched exactly only.
    table.show();
    // The window is shown and activated so that CodeEdit can take the focus; QTRY_VERIFY waits for
    // it to arrive.
    QApplication::setActiveWindow(&table);
    table.CodeEdit->setFocus();
    QTRY_VERIFY(table.CodeEdit->hasFocus());
    table.CodeEdit->setText(QStringLiteral("C1"));
    table.SearchButton->click();
    QCOMPARE(table.ListView->currentItem()->text(0), QStringLiteral("C1"));
    table.CodeEdit->setFocus();
    // A code must match whole, so c finds neither C1 nor C2.
    table.CodeEdit->setText(QStringLiteral("c"));
    table.SearchButton->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("<b></b>No entry with code <b>c</b> located"));
    table.hide();

    select(table, QStringLiteral("C2"));
    // The delete is declined first, then accepted; the accepted one also removes C2's Images row.
    MessageBox::setNextAnswer(1);
    table.DeleteButton->click();
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation cancelled"));
    MessageBox::setNextAnswer(0);
    table.DeleteButton->click();
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Inventory")), QStringLiteral("1"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM Images")), QStringLiteral("0"));
    QCOMPARE(table.ListView->topLevelItemCount(), 1);
}

// Needs no other engine: the rule lives in the form.
void TestInventory::priceRuleInTheForm_data()
{
    QTest::addColumn<QString>("engineName");
    // One sqlite row, since the test reads no engine behaviour.
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

void TestInventory::priceRuleInTheForm()
{
    // de_DE switches the form to comma decimals.
    utility->setLocale(QStringLiteral("de_DE"));
    VendTable table;
    table.clear();
    // A cleared form starts with utility's first markup, formatted to two decimals.
    QCOMPARE(table.MarkupEdit->text(), utility->formatNumber(utility->markups[0], 2));
    table.MarkupEdit->setText(QStringLiteral("1,5"));
    table.CostEdit->setText(QStringLiteral("10,00"));
    // The worked price 17,10 from cost 10,00 and markup 1,5 carries the blue mark.
    QCOMPARE(table.SellEdit->text(), QStringLiteral("17,10"));
    QCOMPARE(table.SellEdit->palette().color(QPalette::Base), QColor(Qt::blue));

    // A typed price in conflict: the question shows the base figures.
    table.checkBox3->setChecked(true);
    table.SellEdit->setText(QStringLiteral("20,00"));
    // Answer 1 keeps the price by changing the cost to 11,70, whose worked price rounds to 20,01,
    // not to the typed 20,00.
    MessageBox::setNextAnswer(1); // Cost
    table.forceSell();
    QVERIFY(
        MessageBox::history().last().text.contains(QStringLiteral("Selling at 20,00 : Calculated as 17,10")));
    QCOMPARE(table.CostEdit->text(), QStringLiteral("11,70"));
    QCOMPARE(table.SellEdit->text(), QStringLiteral("20,01"));

    table.CostEdit->setText(QStringLiteral("10,00"));
    table.SellEdit->setText(QStringLiteral("20,00"));
    // Answer 2 changes the markup instead, to 1,75, which works back to 19,95.
    MessageBox::setNextAnswer(2); // Markup
    table.forceSell();
    QCOMPARE(table.MarkupEdit->text(), QStringLiteral("1,75"));
    QCOMPARE(table.SellEdit->text(), QStringLiteral("19,95"));

    // A price typed as 19,9 differs as text: marked, no question.
    const int boxes = MessageBox::history().size();
    table.SellEdit->setText(QStringLiteral("19,9"));
    // checkPrices compares the texts: 19,9 against the worked 19,95 is marked red, and no question
    // is asked.
    table.checkPrices();
    QCOMPARE(table.SellEdit->palette().color(QPalette::Base), QColor(Qt::red));
    // With a cost of 0 the mark-up answer leaves the mark-ups alone.
    table.CostEdit->setText(QStringLiteral("0"));
    table.SellEdit->setText(QStringLiteral("5,00"));
    MessageBox::setNextAnswer(2);
    table.forceSell();
    QCOMPARE(table.MarkupEdit->text(), QStringLiteral("1,75"));
    // Only the forceSell question adds a box; the check of 19,9 added none.
    QCOMPARE(MessageBox::history().size(), boxes + 1);
}

QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
