/*
 * Drives the till's touch pages on every engine without showing a window. Each test row gets a
 * fresh fixture, a SalesGui and a TouchPad built over it, and presses keys by id through
 * touchButton. The pad is handed the test's department, offset, code list and quantity-check flag,
 * and the tests expect it to write its state back into them. Its hooks record each item entry and
 * removal. Keys 5 to 20 of buttonGroup1 are the sixteen content keys; the others are the named
 * TouchPad keys.
 */
#include "OrdersFixture.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "sales/form/SalesGui.h"
#include "sales/orders/TouchPad.h"
#include "till/Utility.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// The touch pages on every engine: departments, items and compositions
// sixteen at a time, a pressed item entered at once, and the quantity pad.
class TestTouchPad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void departmentsPage_data() { TillFixture::addEngineRows(); }
    void departmentsPage();
    void itemsThenCompositions_data() { TillFixture::addEngineRows(); }
    void itemsThenCompositions();
    void pressedItemIsEntered_data() { TillFixture::addEngineRows(); }
    void pressedItemIsEntered();
    void quantityPad_data() { TillFixture::addEngineRows(); }
    void quantityPad();

private:
    QStringList shownTexts() const;
    // Hidden is read rather than visible, since the window is never shown and isVisible would be
    // false for every key.
    bool shown(int id) const { return !m_gui->buttonGroup1->button(id)->isHidden(); }
    bool enabled(int id) const { return m_gui->buttonGroup1->button(id)->isEnabled(); }
    void press(int id) { m_pad->touchButton(id); }
    // Counts the content keys 5 to 20 that are not hidden; a full page gives 16.
    int contentShown() const;

    TillFixture m_fixture;
    SalesGui* m_gui = nullptr;
    TouchPad* m_pad = nullptr;
    QString m_department;
    int m_offset = 0;
    // init fills this with 21 entries, so the index of a code is the id of the content key showing
    // it, 5 to 20. A composition appears as its number with a .CMP suffix.
    QStringList m_codes;
    // The tests expect the pad to turn this off while a pressed item is entered and back on
    // afterwards.
    bool m_quantityCheck = true;
    QStringList m_entered; // item box text at each entry
    // The value of m_quantityCheck at each entry, in step with m_entered.
    QList<bool> m_checkWhileEntering;
    int m_removed = 0;
};

// Runs before each test row: a new fixture on that row's engine, and message boxes that answer yes
// without showing. The members the pad shares are reset so no row sees another row's page.
void TestTouchPad::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    m_gui = new SalesGui;
    m_department.clear();
    m_offset = 0;
    m_codes = QStringList(21);
    m_quantityCheck = true;
    m_entered.clear();
    m_checkWhileEntering.clear();
    m_removed = 0;
    TouchPad::Hooks hooks;
    // Each entry is recorded as the item box text, an x and the quantity text, so BEER at quantity
    // 1 gives BEERx1.
    hooks.itemReturnPressed = [this] {
        m_entered << m_gui->ItemComboBox->currentText() + QLatin1Char('x') + m_gui->QuantityEdit->text();
        m_checkWhileEntering << m_quantityCheck;
    };
    hooks.vendRemoveItem = [this] { ++m_removed; };
    hooks.updateClientLock = [] {};
    hooks.categoryChanged = [](int) {};
    // The stage folder comes from BROVANEL_STAGE_DIR, an empty string when unset.
    m_pad = new TouchPad(*m_gui, qEnvironmentVariable("BROVANEL_STAGE_DIR"),
                         {m_department, m_offset, m_codes, m_quantityCheck}, hooks);
}

void TestTouchPad::cleanup()
{
    // The pad is deleted before the window it was given by reference. Then the message box hooks
    // and the fixture are undone.
    delete m_pad;
    delete m_gui;
    m_pad = nullptr;
    m_gui = nullptr;
    MessageBox::resetTestHooks();
    m_fixture.tearDown();
}

int TestTouchPad::contentShown() const
{
    int count = 0;
    for (int id = 5; id <= 20; ++id)
        count += shown(id) ? 1 : 0;
    return count;
}

QStringList TestTouchPad::shownTexts() const
{
    QStringList texts;
    for (int id = 5; id <= 20; ++id) {
        if (shown(id))
            texts << m_gui->buttonGroup1->button(id)->text();
    }
    return texts;
}

// Seventeen departments, one more than a page holds: DEP 01 to DEP 17, with rank 3 named FISH &
// CHIPS. By rank it is the third on the first page, so content key 5 + 2 = 7 shows it.
void TestTouchPad::departmentsPage()
{
    for (int rank = 1; rank <= 17; ++rank)
        QVERIFY(TestDatabase::exec("INSERT INTO Departments (Department, Rank, Image) VALUES (?, ?, '')",
                                   {rank == 3 ? QStringLiteral("FISH & CHIPS")
                                              : QStringLiteral("DEP %1").arg(rank, 2, 10, QLatin1Char('0')),
                                    rank}));
    // The department list opens on its first page with only Next enabled and no quantity shown
    // yet.
    press(TouchPad::TopLevel);
    QCOMPARE(contentShown(), 16);
    QVERIFY(enabled(TouchPad::Next));
    QVERIFY(!enabled(TouchPad::Prev));
    QVERIFY(!enabled(TouchPad::Delete));
    QVERIFY(!enabled(TouchPad::Qty));
    QCOMPARE(m_gui->QtyLabel->text(), QString());

    // The second page holds the one department left, DEP 17; Prev brings back the full first page
    // at offset 0.
    press(TouchPad::Next);
    QCOMPARE(shownTexts(), QStringList({"DEP 17"}));
    QVERIFY(!enabled(TouchPad::Next));
    QVERIFY(enabled(TouchPad::Prev));
    press(TouchPad::Prev);
    QCOMPARE(contentShown(), 16);
    QCOMPARE(m_offset, 0);

    // A department with an ampersand shows it and is read back unchanged.
    QCOMPARE(m_gui->buttonGroup1->button(7)->text(), QStringLiteral("FISH && CHIPS"));
    // The key text doubles the ampersand so Qt does not take it as a mnemonic, yet the pad stores
    // the name with a single one and the tab shows it after F11. Opening a department enables Qty
    // and Delete and sets the quantity to 1.
    press(7);
    QCOMPARE(m_department, QStringLiteral("FISH & CHIPS"));
    QCOMPARE(m_gui->tabWidget3->tabText(m_gui->tabWidget3->indexOf(m_gui->tab_3)),
             QStringLiteral("F11 FISH & CHIPS"));
    QVERIFY(enabled(TouchPad::Qty));
    QVERIFY(enabled(TouchPad::Delete));
    QCOMPARE(m_gui->QtyLabel->text(), QStringLiteral("1"));
}

// Items come first by rank, then compositions, sixteen keys to a page. In BAR, rank 11 - n puts
// B10 first, items B10 to B1 plus compositions 501 to 506 fill the page, and 507 to 510 go to the
// second. GRILL's sixteen items fill one page, so its three compositions all go to the next.
void TestTouchPad::itemsThenCompositions()
{
    QVERIFY(TestDatabase::exec("INSERT INTO Departments (Department, Rank, Image) VALUES ('BAR', 1, '')"));
    QVERIFY(TestDatabase::exec("INSERT INTO Departments (Department, Rank, Image) VALUES ('GRILL', 2, '')"));
    // BAR: 10 items (ranked backwards) and 10 compositions.
    for (int n = 1; n <= 10; ++n) {
        QVERIFY(OrdersFixture::addItem(QStringLiteral("B%1").arg(n), "BAR", 5, 11 - n));
        QVERIFY(TestDatabase::exec(
            "INSERT INTO Compositions (Code, Department, Description, Remark) VALUES (?, 'BAR', ?, '')",
            {500 + n, QStringLiteral("COMBO %1").arg(n)}));
    }
    // GRILL: 16 items and 3 compositions.
    for (int n = 1; n <= 16; ++n)
        QVERIFY(OrdersFixture::addItem(QStringLiteral("G%1").arg(n, 2, 10, QLatin1Char('0')), "GRILL", 5, n));
    for (int n = 1; n <= 3; ++n)
        QVERIFY(TestDatabase::exec(
            "INSERT INTO Compositions (Code, Department, Description, Remark) VALUES (?, 'GRILL', ?, '')",
            {600 + n, QStringLiteral("PLATTER %1").arg(n)}));
    // One item's label, with an ampersand; another's picture too short to count.
    QVERIFY(TestDatabase::exec(
        "INSERT INTO Images (Code, Label, Image) VALUES ('B10', 'GIN & TONIC', 'xyz-not-a-png')"));
    QVERIFY(TestDatabase::exec("INSERT INTO Images (Code, Label, Image) VALUES ('B9', 'SHORT', 'ab')"));

    press(TouchPad::TopLevel);
    press(5); // BAR
    QStringList expected;
    for (int n = 10; n >= 1; --n)
        expected << QStringLiteral("B%1").arg(n);
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("%1.CMP").arg(500 + n);
    QCOMPARE(m_codes.mid(5), expected);
    QVERIFY(enabled(TouchPad::Next));
    // B10's label replaces its code on the key, with the ampersand doubled. The test expects B10's
    // key to show text under an icon and B9's key to show an icon only.
    QCOMPARE(m_gui->buttonGroup1->button(5)->text(), QStringLiteral("GIN && TONIC"));
    QCOMPARE(m_gui->toolButton5->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(m_gui->toolButton6->toolButtonStyle(), Qt::ToolButtonIconOnly);

    press(TouchPad::Next);
    QCOMPARE(contentShown(), 4);
    QCOMPARE(m_codes.mid(5, 4), QStringList({"507.CMP", "508.CMP", "509.CMP", "510.CMP"}));
    QVERIFY(!enabled(TouchPad::Next));
    QVERIFY(enabled(TouchPad::Prev));

    press(TouchPad::TopLevel);
    press(6); // GRILL: a full page of items, then the compositions
    QCOMPARE(contentShown(), 16);
    QCOMPARE(m_codes.at(20), QStringLiteral("G16"));
    QVERIFY(enabled(TouchPad::Next));
    press(TouchPad::Next);
    QCOMPARE(contentShown(), 3);
    QCOMPARE(m_codes.mid(5, 3), QStringList({"601.CMP", "602.CMP", "603.CMP"}));
}

// Pressing an item key on a department page enters the item at once, with quantity 1.
void TestTouchPad::pressedItemIsEntered()
{
    QVERIFY(TestDatabase::exec("INSERT INTO Departments (Department, Rank, Image) VALUES ('BAR', 1, '')"));
    QVERIFY(OrdersFixture::addItem("BEER", "BAR", 5, 1));
    press(TouchPad::TopLevel);
    press(5);
    // A type other than the first is chosen beforehand, so the test can see that the entry puts it
    // back to index 0.
    m_gui->TypeComboBox->setCurrentIndex(2);
    press(5);
    QCOMPARE(m_entered, QStringList({"BEERx1"}));
    QCOMPARE(m_checkWhileEntering, QList<bool>({false}));
    QVERIFY(m_quantityCheck); // on again afterwards
    QCOMPARE(m_gui->TypeComboBox->currentIndex(), 0);

    // Delete asks the window to remove an item once and leaves the department and the quantity as
    // they were.
    press(TouchPad::Delete);
    QCOMPARE(m_removed, 1);
    QCOMPARE(m_gui->QtyLabel->text(), QStringLiteral("1"));
    QCOMPARE(m_department, QStringLiteral("BAR"));
}

// Qty swaps the content keys for a twelve-key pad and disables TopLevel, Next and Qty. Going by
// the cases, key 5 types 1, 6 types 2, 9 types 5, 14 types the separator, 15 types 0, 16 is OK and
// 1 deletes.
void TestTouchPad::quantityPad()
{
    QVERIFY(TestDatabase::exec("INSERT INTO Departments (Department, Rank, Image) VALUES ('BAR', 1, '')"));
    QVERIFY(OrdersFixture::addItem("BEER", "BAR", 5, 1));
    press(TouchPad::TopLevel);
    press(5);
    press(TouchPad::Qty);
    QVERIFY(m_pad->keypadShown());
    QCOMPARE(contentShown(), 12);
    QVERIFY(!enabled(TouchPad::TopLevel) && !enabled(TouchPad::Next) && !enabled(TouchPad::Qty));
    QVERIFY(enabled(TouchPad::Delete));
    QVERIFY(!m_gui->toolButton5->icon().isNull()); // the installed key pictures

    // The separator follows utility's locale, so the expected 2.5 is spelt as the till shows it.
    const QString separator = utility->locale.decimalPoint() == QLatin1String(",") ? "," : ".";
    const struct
    {
        QList<int> keys;
        QString quantity;
    } cases[] = {
        {{5, 6, 1}, "2"},                        // 1, 2, Delete: the first character goes
        {{15, 16}, "1"},                         // 0, OK
        {{16}, "1"},                             // OK on nothing
        {{6, 14, 9, 16}, "2" + separator + "5"}, // 2, separator, 5, OK
    };
    // Before OK the typed text is in QtyLabel, so 1, 2, Delete leaves 2. OK closes the pad and
    // puts the quantity in QuantityEdit, where 0 and an empty entry both come out as 1.
    for (const auto& c : cases) {
        press(TouchPad::Qty); // opens the pad empty, whatever it showed
        for (int key : c.keys)
            press(key);
        if (m_pad->keypadShown())
            QCOMPARE(m_gui->QtyLabel->text(), c.quantity);
        else
            QCOMPARE(m_gui->QuantityEdit->text(), c.quantity);
    }
    // After OK the item page is back, and its item takes the quantity.
    QCOMPARE(m_codes.at(5), QStringLiteral("BEER"));
    // The last case left 2.5 in the quantity, so pressing BEER now enters BEERx2.5 with the
    // locale's separator.
    press(5);
    QCOMPARE(m_entered.last(), "BEERx2" + separator + "5");

    // Top Level closes an open pad.
    press(TouchPad::Qty);
    // TopLevel on an open pad closes it and shows the department list, here only BAR.
    press(TouchPad::TopLevel);
    QVERIFY(!m_pad->keypadShown());
    QCOMPARE(shownTexts(), QStringList({"BAR"}));
}

QTEST_MAIN(TestTouchPad)
#include "tst_touchpad.moc"
