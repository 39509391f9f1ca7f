// Receiving stock through the real dialog on every engine: looking items
// up, completing lines, refusing what cannot be booked, and booking a
// receipt whole (quantities, what is on order, prices, the trace) while
// another till sells from the same items.

#include "HostileNumbers.h"
#include "OtherTill.h"
#include "StockTests.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "stock/Stock.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

class TestStockReceiving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void receivingExamples_data() { TillFixture::addEngineRows(); }
    void receivingExamples();
    void lookUpByPartOfDescription_data() { StockTests::sqliteOnly(); }
    void lookUpByPartOfDescription();
    void negativeAdjustmentTouchesOnlyItsItem_data() { TillFixture::addEngineRows(); }
    void negativeAdjustmentTouchesOnlyItsItem();
    void refusals_data() { StockTests::sqliteOnly(); }
    void refusals();
    void receiptBookedWholeOrNotAtAll_data() { TillFixture::addEngineRows(); }
    void receiptBookedWholeOrNotAtAll();
    void priceAdjustment_data() { TillFixture::addEngineRows(); }
    void priceAdjustment();
    void priceRights_data() { StockTests::sqliteOnly(); }
    void priceRights();
    void takingALineBack_data() { StockTests::sqliteOnly(); }
    void takingALineBack();
    void anotherTillSells_data() { TillFixture::addEngineRows(); }
    void anotherTillSells();
    void stockLevelStaysInItsColumn_data() { TillFixture::addEngineRows(); }
    void stockLevelStaysInItsColumn();
    void levelCheckedAfterAnotherTill_data() { TillFixture::addEngineRows(); }
    void levelCheckedAfterAnotherTill();

private:
    static void lookUp(Stock& dialog, const QString& text);
    static void receive(Stock& dialog, const QString& item, const QString& quantity, bool adjustment = false);
    static double number(const QString& sql, const QVariantList& values = {});

    TillFixture m_fixture;
};

void TestStockReceiving::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

// A small shop: two suppliers, milk with some on order, two breads of one
// name, eggs; MARY (initials MW) receives.
void TestStockReceiving::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    Stock::exactMatchPending = false;
    const QStringList shop = {
        "INSERT INTO Supply (Company) VALUES ('FRESH FARMS')",
        "INSERT INTO Supply (Company) VALUES ('BAKERY CO')",
        "INSERT INTO Personel (Name,SP,Code) VALUES ('MARY','MW','1234')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('K1','Milk 1L','EA',2,4,'12.00','1.5000','8.00','FRESH FARMS')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('K2','MILK 2L','EA',1,0,'20.00','1.5000','13.00','FRESH FARMS')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('B1','BREAD','LOAF',10,0,'15.00','1.5000','10.00','BAKERY CO')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('B2','BREAD','LOAF',6,1,'16.00','1.5000','10.50','BAKERY CO')",
        "INSERT INTO Inventory (Code,Description,UnitOfMeasure,Quantity,OnOrder,Price,MarkUp,Cost,Supplier) "
        "VALUES ('E1','EGGS','DOZEN',3,0,'30.00','1.5000','20.00','FRESH FARMS')",
    };
    for (const QString& statement : shop)
        QVERIFY(TestDatabase::exec(statement));
    utility->currentUser = QStringLiteral("MARY");
}

void TestStockReceiving::cleanup()
{
    QLocale::setDefault(QLocale::c());
    StockTests::reportBoxesOfFailure();
    m_fixture.tearDown();
}

// Types the text into the item field and presses Return there (the combo
// box hands its keys to its line edit).
void TestStockReceiving::lookUp(Stock& dialog, const QString& text)
{
    dialog.ItemComboBox->setEditText(text);
    QTest::keyClick(dialog.ItemComboBox, Qt::Key_Return);
}

// Looks the item up and adds it with the quantity (Return in the quantity).
void TestStockReceiving::receive(Stock& dialog, const QString& item, const QString& quantity, bool adjustment)
{
    lookUp(dialog, item);
    dialog.adjustCheckBox->setChecked(adjustment);
    dialog.QuantityEdit->setText(quantity);
    QTest::keyClick(dialog.QuantityEdit, Qt::Key_Return);
}

double TestStockReceiving::number(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toDouble();
}

// Milk: 2 in stock and 4 on order; 5 come in: 7 in stock, none on order.
// Bread B1 takes 3 more; the other bread of the same name keeps its own.
void TestStockReceiving::receivingExamples()
{
    Stock dialog(true, true);
    QCOMPARE(dialog.SupplierComboBox->count(), 2);
    QCOMPARE(dialog.QuantityEdit->text(), QStringLiteral("1"));

    lookUp(dialog, QStringLiteral("k1")); // a code in any case
    QCOMPARE(dialog.ItemComboBox->currentText(), QStringLiteral("MILK 1L"));
    QCOMPARE(dialog.itemCodes, QStringList{QStringLiteral("K1")});
    QCOMPARE(dialog.codeLabel->text(), QStringLiteral("K1"));
    QCOMPARE(dialog.unitsLabel->text(), QStringLiteral("EA"));
    QCOMPARE(dialog.QuantityEdit->text(), QStringLiteral("4")); // what is on order
    QCOMPARE(dialog.priceEdit->text(), utility->formatNumber(12, 2));
    QCOMPARE(dialog.SupplierComboBox->currentText(), QStringLiteral("FRESH FARMS"));
    // An exact match: Return again moves on to the quantity, all of it chosen.
    QVERIFY(dialog.focusWidget() != dialog.QuantityEdit);
    QTest::keyClick(dialog.ItemComboBox, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), dialog.QuantityEdit);
    QCOMPARE(dialog.QuantityEdit->selectedText(), QStringLiteral("4"));
    dialog.QuantityEdit->setText(QStringLiteral("5"));
    QTest::keyClick(dialog.QuantityEdit, Qt::Key_Return);
    QCOMPARE(dialog.listView1->topLevelItemCount(), 1);
    // The entry starts afresh for the next line.
    QVERIFY(dialog.ItemComboBox->currentText().isEmpty());
    QCOMPARE(dialog.QuantityEdit->text(), QStringLiteral("1"));
    QVERIFY(dialog.codeLabel->text().isEmpty());

    lookUp(dialog, QStringLiteral("B1"));
    dialog.SupplierComboBox->setCurrentIndex(dialog.SupplierComboBox->findText(QStringLiteral("BAKERY CO")));
    dialog.QuantityEdit->setText(QStringLiteral("3"));
    dialog.toolButton1->click();
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
    dialog.textEdit1->setPlainText(QStringLiteral("Morning delivery"));

    dialog.pushButton1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 7.0);
    QCOMPARE(number(QStringLiteral("SELECT OnOrder FROM Inventory WHERE Code='K1'")), 0.0);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='B1'")), 13.0);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='B2'")), 6.0);
    QCOMPARE(number(QStringLiteral("SELECT OnOrder FROM Inventory WHERE Code='B2'")), 1.0);

    // One receipt by MARY's initials with today's date, a row a line under its number.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 1);
    const QVariant receipt = TestDatabase::scalar(QStringLiteral("SELECT MyNumber FROM StockTrace"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT SP FROM StockTrace")).toString(),
             QStringLiteral("MW"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Notes FROM StockTrace")).toString(),
             QStringLiteral("MORNING DELIVERY"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT MyDate FROM StockTrace")).toDate(),
             QDate::currentDate());
    QSqlQuery lines;
    QVERIFY(
        lines.exec(QStringLiteral("SELECT TraceNumber,Quantity,UnitOfMeasure,Description,Supplier,Adjustment,"
                                  "Price,MarkUp,Cost,Code FROM StockTraceItem ORDER BY id")));
    QStringList rows;
    while (lines.next()) {
        QStringList row;
        for (int column = 0; column < 10; ++column)
            row << (column == 1 || (column >= 6 && column <= 8)
                        ? QString::number(lines.value(column).toDouble())
                        : lines.value(column).toString());
        rows << row.join(QLatin1Char('|'));
    }
    const QString number = receipt.toString();
    QCOMPARE(rows, (QStringList{number + "|5|EA|MILK 1L|FRESH FARMS|N|12|1.5|8|K1",
                                number + "|3|LOAF|BREAD|BAKERY CO|N|15|1.5|10|B1"}));
}

// A text that is neither a code nor a whole description lists the items
// whose description holds it, by description; without an exact match the
// second Return stays in the item field.
void TestStockReceiving::lookUpByPartOfDescription()
{
    Stock dialog(true, true);
    lookUp(dialog, QStringLiteral("ilk"));
    QCOMPARE(dialog.ItemComboBox->count(), 2);
    QCOMPARE(dialog.ItemComboBox->itemText(0), QStringLiteral("MILK 1L"));
    QCOMPARE(dialog.ItemComboBox->itemText(1), QStringLiteral("MILK 2L"));
    QCOMPARE(dialog.itemCodes, (QStringList{QStringLiteral("K1"), QStringLiteral("K2")}));
    QTest::keyClick(dialog.ItemComboBox, Qt::Key_Return);
    QVERIFY(dialog.focusWidget() != dialog.QuantityEdit);
    // Choosing the second match loads its details.
    dialog.ItemComboBox->setCurrentIndex(1);
    emit dialog.ItemComboBox->textActivated(dialog.ItemComboBox->currentText());
    QCOMPARE(dialog.codeLabel->text(), QStringLiteral("K2"));
    QCOMPARE(dialog.priceEdit->text(), utility->formatNumber(20, 2));

    // A wildcard typed is a character like any other; nothing matches.
    lookUp(dialog, QStringLiteral("%"));
    QCOMPARE(dialog.ItemComboBox->count(), 0);
    QVERIFY(dialog.ItemComboBox->currentText().isEmpty());
    QVERIFY(dialog.codeLabel->text().isEmpty());
}

// A negative stock level adjustment of milk lowers its stock and raises
// what is on order by as much; no other item changes.
void TestStockReceiving::negativeAdjustmentTouchesOnlyItsItem()
{
    const QString levels = QStringLiteral("SELECT Code, Quantity, OnOrder FROM Inventory ORDER BY Code");
    const auto snapshot = [&levels] {
        QSqlQuery q;
        q.exec(levels);
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble()) +
                        QLatin1Char('/') + QString::number(q.value(2).toDouble());
        return rows;
    };
    QStringList expected = snapshot();
    Stock dialog(true, true);
    receive(dialog, QStringLiteral("K1"), QStringLiteral("-3"), true);
    QCOMPARE(dialog.listView1->topLevelItem(0)->text(Stock::AdjustmentColumn), QStringLiteral("Y"));
    dialog.pushButton1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    expected.replaceInStrings(QStringLiteral("K1=2/4"), QStringLiteral("K1=-1/7"));
    QCOMPARE(snapshot(), expected);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Adjustment FROM StockTraceItem")).toString(),
             QStringLiteral("Y"));
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM StockTraceItem")), -3.0);
}

// What cannot be received is refused with a message and adds no line.
void TestStockReceiving::refusals()
{
    Stock dialog(true, true);
    dialog.toolButton1->click();
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Receive Stock"));
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("No valid items to receieve."));

    dialog.ItemComboBox->setEditText(QStringLiteral("K1")); // typed, not looked up
    dialog.toolButton1->click();
    QCOMPARE(StockTests::lastMessage(),
             QStringLiteral("You have not validated this item\nYou can not receive unknown stock\n\n"));

    lookUp(dialog, QStringLiteral("nothing like it")); // no item: the field empties
    dialog.toolButton1->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("No valid items to receieve."));

    const QString notAccepted =
        QStringLiteral("Check your quantity, zero or negative values are not accpted.\n");
    struct Case
    {
        QString quantity;
        bool adjustment;
        QString price;
        QString markup;
        QString cost;
        QString message;
    };
    const QString notFigure = QStringLiteral("is not a figure the stock can hold");
    const Case cases[] = {
        {"0", false, "12.00", "1.5", "8.00", notAccepted},
        {"-2", false, "12.00", "1.5", "8.00", notAccepted},
        {"two", false, "12.00", "1.5", "8.00", notAccepted},
        {"two", true, "12.00", "1.5", "8.00", QStringLiteral("The quantity \"two\" ") + notFigure},
        {"100000000", true, "12.00", "1.5", "8.00",
         QStringLiteral("The quantity \"100000000\" ") + notFigure},
        {"1", false, "twelve", "1.5", "8.00", QStringLiteral("The price \"twelve\" ") + notFigure},
        {"1", false, "-1", "1.5", "8.00", QStringLiteral("The price \"-1\" ") + notFigure},
        {"1", false, "12.00", "10000", "8.00", QStringLiteral("The markup \"10000\" ") + notFigure},
        {"1", false, "12.00", "1.5", "", QStringLiteral("The cost \"\" ") + notFigure},
    };
    QList<Case> all(std::begin(cases), std::end(cases));
    // No text the locale reads as "nan" or an infinity is a figure either.
    for (const QString& hostile : HostileNumbers::notNumbers()) {
        const QString& typed = hostile;
        all << Case{typed, false, "12.00", "1.5", "8.00", notAccepted}
            << Case{typed, true,   "12.00",
                    "1.5", "8.00", QStringLiteral("The quantity \"%1\" ").arg(hostile) + notFigure}
            << Case{"1",   false,  typed,
                    "1.5", "8.00", QStringLiteral("The price \"%1\" ").arg(hostile) + notFigure}
            << Case{"1",   false,  "12.00",
                    typed, "8.00", QStringLiteral("The markup \"%1\" ").arg(hostile) + notFigure}
            << Case{"1",   false, "12.00",
                    "1.5", typed, QStringLiteral("The cost \"%1\" ").arg(hostile) + notFigure};
    }
    // A cent beyond what the columns hold.
    all << Case{"100000000.00", false,  "12.00",
                "1.5",          "8.00", QStringLiteral("The quantity \"100000000.00\" ") + notFigure}
        << Case{"1",   false,  "100000000.00",
                "1.5", "8.00", QStringLiteral("The price \"100000000.00\" ") + notFigure}
        << Case{"1",   false,         "12.00",
                "1.5", "10000000.00", QStringLiteral("The cost \"10000000.00\" ") + notFigure};
    for (const Case& c : all) {
        lookUp(dialog, QStringLiteral("K1"));
        dialog.QuantityEdit->setText(c.quantity);
        dialog.adjustCheckBox->setChecked(c.adjustment);
        dialog.priceEdit->setText(c.price);
        dialog.markUpEdit->setText(c.markup);
        dialog.costEdit->setText(c.cost);
        dialog.toolButton1->click();
        QVERIFY2(StockTests::lastMessage().startsWith(c.message),
                 qPrintable(c.quantity + QLatin1Char('|') + c.price + QLatin1Char('|') + c.markup +
                            QLatin1Char('|') + c.cost + QStringLiteral(": ") + StockTests::lastMessage()));
    }
    QCOMPARE(dialog.listView1->topLevelItemCount(), 0);

    // An item gone since it was looked up is named.
    lookUp(dialog, QStringLiteral("E1"));
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Inventory WHERE Code='E1'")));
    emit dialog.ItemComboBox->textActivated(dialog.ItemComboBox->currentText());
    dialog.toolButton1->click();
    QVERIFY(
        StockTests::lastMessage().startsWith(QStringLiteral("There is no stock item with the code \"E1\"")));

    dialog.toolButton2->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("The recieved stock list is empty"));
    dialog.pushButton1->click();
    QCOMPARE(StockTests::lastMessage(), QStringLiteral("The recieved stock list is empty"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // Notes longer than the receipt keeps are refused before anything is booked.
    receive(dialog, QStringLiteral("K1"), QStringLiteral("1"));
    dialog.textEdit1->setPlainText(QString(256, QLatin1Char('n')));
    dialog.pushButton1->click();
    QVERIFY(StockTests::lastMessage().startsWith(QStringLiteral("The notes hold 256 characters")));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 0);

    // Cancel with lines asks first; No keeps them, Yes leaves without booking.
    QSignalSpy closed(&dialog, &QDialog::finished);
    MessageBox::setNextAnswer(1);
    dialog.pushButton2->click();
    QCOMPARE(StockTests::lastMessage(),
             QStringLiteral("You have not processed this stock\nDo you want to abandon recieving stock ?"));
    QCOMPARE(closed.count(), 0);
    MessageBox::setNextAnswer(0);
    dialog.pushButton2->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 2.0);
}

// A line whose item has gone by the time Process is pressed stops the
// receipt with its code named, and nothing of it is booked; processed
// again once the item is back, every line is booked once.
void TestStockReceiving::receiptBookedWholeOrNotAtAll()
{
    Stock dialog(true, true);
    receive(dialog, QStringLiteral("B1"), QStringLiteral("3"));
    receive(dialog, QStringLiteral("K1"), QStringLiteral("5"));
    QVERIFY(m_fixture.runElsewhere({"DELETE FROM Inventory WHERE Code='K1'"}));

    dialog.pushButton1->click();
    QVERIFY(StockTests::lastMessage().startsWith(
        QStringLiteral("There is no stock item with the code \"K1\" any more.")));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='B1'")), 10.0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTraceItem")).toInt(), 0);

    QVERIFY(m_fixture.runElsewhere({"INSERT INTO Inventory (Code,Description,Quantity,OnOrder) "
                                    "VALUES ('K1','MILK 1L',0,0)"}));
    dialog.pushButton1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='B1'")), 13.0);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 5.0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTraceItem")).toInt(), 2);
}

// Prices typed in the till's language: a line that changes the cost alone
// stores the new cost with an audit row; a line with the stored prices
// writes neither.
void TestStockReceiving::priceAdjustment()
{
    utility->setLocale(QStringLiteral("de_DE"));
    Stock dialog(true, true);
    QVERIFY(dialog.checkBox2->isChecked());
    lookUp(dialog, QStringLiteral("K1"));
    QCOMPARE(dialog.costEdit->text(), QStringLiteral("8,00"));
    dialog.costEdit->setText(QStringLiteral("8,75"));
    dialog.QuantityEdit->setText(QStringLiteral("2,5"));
    dialog.toolButton1->click();
    receive(dialog, QStringLiteral("B1"), QStringLiteral("1"));
    dialog.pushButton1->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 4.5);
    QCOMPARE(number(QStringLiteral("SELECT Cost FROM Inventory WHERE Code='K1'")), 8.75);
    QCOMPARE(number(QStringLiteral("SELECT Price FROM Inventory WHERE Code='K1'")), 12.0);
    QCOMPARE(number(QStringLiteral("SELECT MarkUp FROM Inventory WHERE Code='K1'")), 1.5);
    QCOMPARE(number(QStringLiteral("SELECT Cost FROM Inventory WHERE Code='B1'")), 10.0);
    QSqlQuery audit;
    QVERIFY(
        audit.exec(QStringLiteral("SELECT Info, Status FROM Actions WHERE Action='STOCK PRICE ADJUSTMENT'")));
    QVERIFY(audit.next());
    QCOMPARE(audit.value(0).toString(),
             QStringLiteral(
                 "FRESH FARMS - CODE K1, PRICE 12.00 -> 12.00, MARKUP 1.5000 -> 1.5000, COST 8.00 -> 8.75"));
    QCOMPARE(audit.value(1).toString(), QStringLiteral("2"));
    QVERIFY(!audit.next());
}

// Without the right to adjust prices they cannot be changed or stored;
// without the right to view them they are not shown. A right taken away
// while the dialog is open is missed when Process is pressed.
void TestStockReceiving::priceRights()
{
    const auto shown = [](Stock& dialog) {
        QStringList names;
        for (QWidget* widget :
             {static_cast<QWidget*>(dialog.checkBox2), static_cast<QWidget*>(dialog.costEdit),
              static_cast<QWidget*>(dialog.markUpEdit), static_cast<QWidget*>(dialog.priceEdit)})
            if (widget->isVisibleTo(&dialog))
                names << widget->objectName();
        return names.join(QLatin1Char(' '));
    };
    {
        Stock none(false, false);
        QCOMPARE(shown(none), QString());
        QVERIFY(!none.checkBox2->isChecked());
        Stock view(false, true);
        QCOMPARE(shown(view), QStringLiteral("costEdit priceEdit"));
        QVERIFY(view.priceEdit->isReadOnly());
        QVERIFY(!view.checkBox2->isChecked());
    }

    Stock dialog(true, true);
    QCOMPARE(shown(dialog), QStringLiteral("checkBox2 costEdit markUpEdit priceEdit"));
    QVERIFY(!dialog.priceEdit->isReadOnly());
    lookUp(dialog, QStringLiteral("K1"));
    dialog.priceEdit->setText(utility->formatNumber(99, 2));
    dialog.QuantityEdit->setText(QStringLiteral("1"));
    dialog.toolButton1->click();
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET StockPriceAdjust='N' WHERE Name='MARY'")));
    dialog.pushButton1->click();
    QVERIFY(StockTests::lastMessage().startsWith(QStringLiteral("You may not adjust stock prices.")));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 0);
    QCOMPARE(shown(dialog), QStringLiteral("costEdit priceEdit"));

    dialog.pushButton1->click(); // received at the stored prices
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 3.0);
    QCOMPARE(number(QStringLiteral("SELECT Price FROM Inventory WHERE Code='K1'")), 12.0);
}

// A line taken back fills the entry with what it held, ready to be added
// again; the line above it becomes current.
void TestStockReceiving::takingALineBack()
{
    Stock dialog(true, true);
    receive(dialog, QStringLiteral("E1"), QStringLiteral("12"));
    lookUp(dialog, QStringLiteral("K1"));
    dialog.SupplierComboBox->setCurrentIndex(dialog.SupplierComboBox->findText(QStringLiteral("BAKERY CO")));
    dialog.priceEdit->setText(utility->formatNumber(13.5, 2));
    dialog.QuantityEdit->setText(QStringLiteral("-2"));
    dialog.adjustCheckBox->setChecked(true);
    dialog.toolButton1->click();
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
    QCOMPARE(dialog.listView1->currentItem()->text(Stock::CodeColumn), QStringLiteral("K1"));

    dialog.toolButton2->click();
    QCOMPARE(dialog.listView1->topLevelItemCount(), 1);
    QCOMPARE(dialog.listView1->currentItem()->text(Stock::CodeColumn), QStringLiteral("E1"));
    QCOMPARE(dialog.ItemComboBox->currentText(), QStringLiteral("MILK 1L"));
    QCOMPARE(dialog.codeLabel->text(), QStringLiteral("K1"));
    QCOMPARE(dialog.QuantityEdit->text(), QStringLiteral("-2"));
    QVERIFY(dialog.adjustCheckBox->isChecked());
    QCOMPARE(dialog.priceEdit->text(), utility->formatNumber(13.5, 2));
    QCOMPARE(dialog.SupplierComboBox->currentText(), QStringLiteral("BAKERY CO"));
    QVERIFY(dialog.itemValidated);
    dialog.toolButton1->click(); // straight back in
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
}

// Another till sells milk after this one looked it up, and again while this
// one books: both sales stay counted beside the stock received.
void TestStockReceiving::anotherTillSells()
{
    Stock dialog(true, true);
    receive(dialog, QStringLiteral("K1"), QStringLiteral("5"));
    QVERIFY(m_fixture.runElsewhere({"UPDATE Inventory SET Quantity=Quantity-2 WHERE Code='K1'"}));
    {
        TillHoldingLock other({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                               QStringLiteral("Returns"), QStringLiteral("Inventory")},
                              {"UPDATE Inventory SET Quantity=Quantity-1 WHERE Code='K1'"});
        other.start();
        dialog.pushButton1->click();
        other.wait();
        QVERIFY(!other.failed);
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 4.0);
    QCOMPARE(number(QStringLiteral("SELECT OnOrder FROM Inventory WHERE Code='K1'")), 0.0);
}

// A weighed quantity is kept to the gram on every engine, in stock and in
// the trace; two receipts of the largest line would take the level past
// what it holds: the second is refused with a message and books nothing.
void TestStockReceiving::stockLevelStaysInItsColumn()
{
    const auto figure = [](double value) { return utility->formatNumber(value, 3); };
    {
        Stock dialog(true, true);
        receive(dialog, QStringLiteral("E1"), QStringLiteral("0.125"));
        dialog.pushButton1->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='E1'")), 3.125);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM StockTraceItem WHERE Code='E1'")), 0.125);

    const QString largest = QStringLiteral("99999999.99");
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Inventory SET Quantity=0, OnOrder=0 WHERE Code='K2'")));
    {
        Stock dialog(true, true);
        receive(dialog, QStringLiteral("K2"), largest);
        dialog.pushButton1->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K2'")), 99999999.99);
    const QString limit =
        QStringLiteral("\nA stock level holds at most %1 either way. Nothing has been received.")
            .arg(figure(99999999.999));

    MessageBox::clearHistory();
    Stock dialog(true, true);
    receive(dialog, QStringLiteral("E1"), QStringLiteral("1"));
    receive(dialog, QStringLiteral("K2"), largest);
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
    dialog.pushButton1->click();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(StockTests::lastMessage(),
             QStringLiteral("Receiving %1 of MILK 2L would leave %2 in stock and %3 on "
                            "order.")
                     .arg(figure(99999999.99), figure(199999999.98), figure(0)) +
                 limit);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.listView1->topLevelItemCount(), 2);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K2'")), 99999999.99);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='E1'")), 3.125);
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM StockTrace")), 2.0);

    // Two negative adjustments of the largest line: the level could go
    // that far below 0, but what they put back on order could not.
    dialog.listView1->clear();
    receive(dialog, QStringLiteral("K2"), QStringLiteral("-") + largest, true);
    receive(dialog, QStringLiteral("K2"), QStringLiteral("-") + largest, true);
    dialog.pushButton1->click();
    QCOMPARE(StockTests::lastMessage(),
             QStringLiteral("Receiving %1 of MILK 2L would leave %2 in stock and %3 on "
                            "order.")
                     .arg(figure(-99999999.99), figure(-99999999.99), figure(199999999.98)) +
                 limit);
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K2'")), 99999999.99);
    QCOMPARE(number(QStringLiteral("SELECT OnOrder FROM Inventory WHERE Code='K2'")), 0.0);
}

// Another till's receipt lands between this till reading the line and
// booking it: the level checked is the one the other till left.
void TestStockReceiving::levelCheckedAfterAnotherTill()
{
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Inventory SET Quantity=99999998 WHERE Code='K1'")));
    Stock dialog(true, true);
    receive(dialog, QStringLiteral("K1"), QStringLiteral("1"));
    {
        TillHoldingLock other({QStringLiteral("Inventory"), QStringLiteral("StockTrace"),
                               QStringLiteral("StockTraceItem"), QStringLiteral("Actions")},
                              {"UPDATE Inventory SET Quantity=Quantity+1.5 WHERE Code='K1'"});
        other.start();
        dialog.pushButton1->click();
        other.wait();
        QVERIFY(!other.failed);
    }
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY2(StockTests::lastMessage().startsWith(
                 QStringLiteral("Receiving %1 of MILK 1L would leave %2 in stock")
                     .arg(utility->formatNumber(1, 3), utility->formatNumber(100000000.5, 3))),
             qPrintable(StockTests::lastMessage()));
    QCOMPARE(number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")), 99999999.5);
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM StockTrace")), 0.0);
}

QTEST_MAIN(TestStockReceiving)
#include "tst_stockreceiving.moc"
