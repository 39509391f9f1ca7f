/*
 * Checks the tree-widget row type used for coloured lists: sorting by number or text under
 * different locales, how a colour state maps to background and text colours, where a new row lands
 * and whether it shows line breaks, and that painted cells carry a frame. initTestCase builds the
 * global settings and utility objects inside a temporary folder before any slot runs, and
 * cleanupTestCase deletes them in reverse order and clears both pointers.
 */
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class TestColourListItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sorting_data();
    void sorting();
    void otherColumnsCompareByKindOnly();
    void colourStates_data();
    void colourStates();
    void setColourRepaintsOnlyOnChange();
    void placement();
    void lineBreaks();
    void cellsAreFramed();

private:
    // Reads one column of the top-level rows in their current display order.
    static QStringList columnTexts(const QTreeWidget& list, int column);
    QTemporaryDir m_home;
};

void TestColourListItem::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Runs before Settings is created, so the new object starts from the temporary folder.
    TestEnvironment::isolateSettings(m_home.path());
    settings = new Settings;
    utility = new Utility;
}

void TestColourListItem::cleanupTestCase()
{
    delete utility;
    // Cleared so nothing later reaches a deleted object.
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

QStringList TestColourListItem::columnTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

void TestColourListItem::sorting_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // Numbers sort before text in both directions: ascending gives 9, 10, then the empty cell and
    // "abc"; descending reverses each group but keeps 10 and 9 ahead of the text.
    QTest::newRow("integers and text")
        << "C" << QStringList{"10", "abc", "9", ""} << QStringList{"9", "10", "", "abc"}
        << QStringList{"10", "9", "abc", ""};
    QTest::newRow("negatives") << "C" << QStringList{"-5", "3", "-10.5", "0", "-0.25"}
                               << QStringList{"-10.5", "-5", "-0.25", "0", "3"}
                               << QStringList{"3", "0", "-0.25", "-5", "-10.5"};
    // "2e1" counts as the number 20, so it sits between 10 and 100.01.
    QTest::newRow("decimals by value")
        << "C" << QStringList{"10", "9.5", "9", "100.01", "2e1"}
        << QStringList{"9", "9.5", "10", "2e1", "100.01"} << QStringList{"100.01", "2e1", "10", "9.5", "9"};
    QTest::newRow("text") << "C" << QStringList{"pear", "apple", "fig"} << QStringList{"apple", "fig", "pear"}
                          << QStringList{"pear", "fig", "apple"};
    // "inf" and "nan" sort as text, so 5 stays first both ways.
    QTest::newRow("infinity is text") << "C" << QStringList{"inf", "5", "nan"}
                                      << QStringList{"5", "inf", "nan"} << QStringList{"5", "nan", "inf"};
    // Cells are read with the till locale: under en_US the grouping comma in "1,234.50" still
    // yields 1234.5, and "Void" stays last as text.
    QTest::newRow("grouped amounts, English")
        << "en_US" << QStringList{"1,234.50", "999.00", "-12.50", "Void"}
        << QStringList{"-12.50", "999.00", "1,234.50", "Void"}
        << QStringList{"1,234.50", "999.00", "-12.50", "Void"};
    // Under de_DE the comma is the decimal point and the dot groups thousands, so "1.234,50" is
    // the largest.
    QTest::newRow("decimal commas, German") << "de_DE" << QStringList{"1.234,50", "12,50", "999,00", "-3,75"}
                                            << QStringList{"-3,75", "12,50", "999,00", "1.234,50"}
                                            << QStringList{"1.234,50", "999,00", "12,50", "-3,75"};
}

void TestColourListItem::sorting()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    setTillLocale(QLocale(locale));

    QTreeWidget list;
    list.setColumnCount(2);
    QTreeWidgetItem* last = nullptr;
    for (const QString& cell : cells) {
        // Each row goes after the previous one, so the list starts in the table's order; the
        // first, with no previous row, goes to the top.
        auto* row = new ColourListItem(&list, last);
        row->setText(1, cell);
        last = row;
    }
    list.sortItems(1, Qt::AscendingOrder);
    QCOMPARE(columnTexts(list, 1), ascending);
    list.sortItems(1, Qt::DescendingOrder);
    QCOMPARE(columnTexts(list, 1), descending);

    // Sorting switched on through the header takes the same road.
    list.setSortingEnabled(true);
    // Setting the indicator re-sorts the rows, so they are back in ascending order.
    list.header()->setSortIndicator(1, Qt::AscendingOrder);
    QCOMPARE(columnTexts(list, 1), ascending);
    // Back to C so later rows and slots start from it.
    setTillLocale(QLocale(QLocale::C));
}

void TestColourListItem::otherColumnsCompareByKindOnly()
{
    QTreeWidget list;
    list.setColumnCount(2);
    // The sort column is 0, so column 1 below is not the sort column.
    list.sortItems(0, Qt::AscendingOrder);
    auto* first = new ColourListItem(&list);
    auto* second = new ColourListItem(&list);
    first->setText(1, QStringLiteral("5"));
    second->setText(1, QStringLiteral("50"));
    // Off the sort column two numbers compare equal whatever their values, a number against text
    // gives -1 ascending and 1 descending, and two texts compare equal.
    QCOMPARE(first->compare(second, 1, true), 0);
    second->setText(1, QStringLiteral("abc"));
    QCOMPARE(first->compare(second, 1, true), -1);
    QCOMPARE(first->compare(second, 1, false), 1);
    first->setText(1, QStringLiteral("xyz"));
    QCOMPARE(first->compare(second, 1, true), 0);
}

void TestColourListItem::colourStates_data()
{
    const QPalette palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Light);
    const QColor mid = palette.color(QPalette::Mid);
    const QColor red(255, 0, 0), yellow(255, 255, 0), green(0, 128, 0), white(255, 255, 255);
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text"); // invalid: the list's own text colour
    // States 0 and 1 use the palette's Light and Mid and set no text colour.
    QTest::newRow("0") << 0 << light << QColor();
    QTest::newRow("1") << 1 << mid << QColor();
    QTest::newRow("2") << 2 << red << yellow;
    QTest::newRow("3") << 3 << green << white;
    QTest::newRow("15") << 15 << green << white;
    // Only the value modulo 16 picks the look: 16 acts as 0 and 129 = 8 * 16 + 1 acts as 1, while
    // 3 and 15 share green on white.
    QTest::newRow("16 is 0") << 16 << light << QColor();
    QTest::newRow("17 is 1") << 17 << mid << QColor();
    QTest::newRow("18 is 2") << 18 << red << yellow;
    QTest::newRow("19 is 3") << 19 << green << white;
    QTest::newRow("129 is 1") << 129 << mid << QColor();
}

void TestColourListItem::colourStates()
{
    QFETCH(int, state);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QTreeWidget list;
    list.setColumnCount(3);
    auto* row = new ColourListItem(&list);
    QCOMPARE(row->colour, 0);
    row->setColour(state);
    QCOMPARE(row->colour, state); // higher bits stay for the owner
    for (int column = 0; column < 3; ++column) {
        QCOMPARE(row->background(column).color(), background);
        const QVariant foreground = row->data(column, Qt::ForegroundRole);
        // A cell without foreground data reads as an invalid colour, matching the table's marker.
        QCOMPARE(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(), text);
    }
}

void TestColourListItem::setColourRepaintsOnlyOnChange()
{
    QTreeWidget list;
    auto* row = new ColourListItem(&list);
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    // Each real change of state emits one dataChanged; setting the same state again emits nothing.
    row->setColour(2);
    QCOMPARE(changed.count(), 1);
    row->setColour(2);
    QCOMPARE(changed.count(), 1);
    row->setColour(0);
    QCOMPARE(changed.count(), 2);
}

void TestColourListItem::placement()
{
    QTreeWidget list;
    auto* a = new ColourListItem(&list);
    a->setText(0, QStringLiteral("a"));
    auto* b = new ColourListItem(&list);
    b->setText(0, QStringLiteral("b"));
    // A row made with the list alone goes to the top, so b lands above a.
    QCOMPARE(columnTexts(list, 0), (QStringList{"b", "a"})); // the list alone: first row
    auto* c = new ColourListItem(&list, b);
    c->setText(0, QStringLiteral("c"));
    // A null previous row also means the top, while c goes straight below b.
    auto* d = new ColourListItem(&list, nullptr);
    d->setText(0, QStringLiteral("d"));
    QCOMPARE(columnTexts(list, 0), (QStringList{"d", "b", "c", "a"}));
    // Only rows made after another row start with multi-line display on.
    QVERIFY(!a->multiLinesEnabled());
    QVERIFY(c->multiLinesEnabled());
}

// A row made after another shows its lines; a row made with the list alone
// keeps the height of one line. The texts stay as set either way.
void TestColourListItem::lineBreaks()
{
    QTreeWidget list;
    list.setColumnCount(2);
    auto* plain = new ColourListItem(&list);
    plain->setText(1, QStringLiteral("one"));
    auto* single = new ColourListItem(&list, plain);
    // Switched off, so this row stays one line high despite the line break.
    single->setMultiLinesEnabled(false);
    single->setText(1, QStringLiteral("one\ntwo"));
    auto* multi = new ColourListItem(&list, single);
    multi->setText(1, QStringLiteral("one\ntwo"));
    list.show();
    // Row rectangles only have real heights once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    const int oneLine = list.visualItemRect(plain).height();
    QCOMPARE(list.visualItemRect(single).height(), oneLine);
    QVERIFY2(list.visualItemRect(multi).height() > oneLine,
             qPrintable(QStringLiteral("%1 vs %2").arg(list.visualItemRect(multi).height()).arg(oneLine)));
    QCOMPARE(single->text(1), QStringLiteral("one\ntwo"));
}

void TestColourListItem::cellsAreFramed()
{
    QTreeWidget list;
    list.setColumnCount(2);
    list.setRootIsDecorated(false);
    auto* row = new ColourListItem(&list);
    row->setText(0, QStringLiteral("first"));
    row->setText(1, QStringLiteral("second"));
    row->setColour(3);
    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The viewport is grabbed so pixel positions match visualItemRect coordinates.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect cell = list.visualItemRect(row);
    const QRect secondCell(list.header()->sectionViewportPosition(1), cell.top(),
                           list.header()->sectionSize(1), cell.height());
    // A point near the top of the second cell, inside its frame: with a height of 20 the center is
    // top + 9, plus 2 minus 10 gives top + 1.
    const QPoint inside = secondCell.center() + QPoint(0, 2 - secondCell.height() / 2);
    // The left and top edges of the second cell carry the frame colour the test expects.
    QCOMPARE(shot.pixelColor(secondCell.left(), secondCell.center().y()), QColor(160, 160, 164));
    QCOMPARE(shot.pixelColor(secondCell.center().x(), secondCell.top()), QColor(160, 160, 164));
    // Twenty pixels right of that point lies the green background of state 3.
    QCOMPARE(shot.pixelColor(inside.x() + 20, inside.y()), QColor(0, 128, 0));
}

QTEST_MAIN(TestColourListItem)
#include "tst_colourlistitem.moc"
