// Item entry at the real window on every engine: a composition rung up
// and saved, a line taken out before and after it went to the kitchen,
// the waiter's code kept out of sight, and descriptions with accents
// found whatever their letter case.

#include "OrderTill.h"

#include "core/db/SqlStatement.h"
#include "sales/orders/OrderLine.h"

#include <QScopeGuard>

class TestTillEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void compositionAddsItsLines_data() { TestEnvironment::addEngineRows("engine"); }
    void compositionAddsItsLines();
    void compositionInCommaLocale();
    void removeUnsavedLine_data() { TestEnvironment::addEngineRows("engine"); }
    void removeUnsavedLine();
    void removeDocketedLine_data() { TestEnvironment::addEngineRows("engine"); }
    void removeDocketedLine();
    void waiterCodeMasked();
    void accentedDescriptionFound_data() { TestEnvironment::addEngineRows("engine"); }
    void accentedDescriptionFound();
    void editedLineKeepsItsCountedMark_data() { TestEnvironment::addEngineRows("engine"); }
    void editedLineKeepsItsCountedMark();
};

namespace {

bool addComposition(int code, const QString& description, const QString& remark)
{
    return SqlStatement::run(
        QStringLiteral("INSERT INTO Compositions (Code,Description,Remark) VALUES (?,?,?)"),
        {code, description, remark});
}

bool addContent(int composition, const QString& quantity, const QString& code, const QString& discountable,
                const QString& discount)
{
    return SqlStatement::run(
        QStringLiteral("INSERT INTO CompositionContents (CompId,Quantity,Code,Discountable,Discount) VALUES "
                       "(?,?,?,?,?)"),
        {composition, quantity, code, discountable, discount});
}

QTreeWidgetItem* line(Sales* w, int row)
{
    return w->VendListView->topLevelItem(row);
}

} // namespace

void TestTillEntry::compositionAddsItsLines()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    // A burger (discountable), a cola with its own 10% (not discountable)
    // and a deposit whose code is kept in lower case.
    QVERIFY(addComposition(7, QStringLiteral("BURGER MEAL"), QStringLiteral("Burger meal")));
    QVERIFY(
        addContent(7, QStringLiteral("1"), QStringLiteral("B1"), QStringLiteral("Y"), QStringLiteral("0")));
    QVERIFY(
        addContent(7, QStringLiteral("1"), QStringLiteral("K1"), QStringLiteral("N"), QStringLiteral("10")));
    QVERIFY(
        addContent(7, QStringLiteral("1"), QStringLiteral("ab12"), QStringLiteral("Y"), QStringLiteral("0")));

    // Two meals with the account's discount of 5%.
    w->LessEdit->setText(QStringLiteral("5"));
    till.enter(QStringLiteral("burger meal"), QStringLiteral("2"));

    QCOMPARE(w->VendListView->topLevelItemCount(), 4);
    QCOMPARE(line(w, 0)->text(OrderLine::Description), QStringLiteral("2 x Burger meal"));
    QCOMPARE(line(w, 0)->text(OrderLine::Category), QStringLiteral("Remarks"));
    const QString two = utility->formatNumber(2.0, 2);
    const struct
    {
        const char* code;
        const char* discount;
        double amount;
    } expected[] = {{"B1", "5", 85.50}, {"K1", "10", 21.60}, {"ab12", "5", 3.80}};
    for (int row = 1; row <= 3; ++row) {
        const auto& want = expected[row - 1];
        QCOMPARE(line(w, row)->text(OrderLine::Code), QString::fromLatin1(want.code));
        QCOMPARE(line(w, row)->text(OrderLine::Quantity), two);
        QCOMPARE(line(w, row)->text(OrderLine::Discount), QString::fromLatin1(want.discount));
        QCOMPARE(line(w, row)->text(OrderLine::Price), utility->formatNumber(want.amount, 2));
    }
    // The entry is ready for the next item.
    QVERIFY(w->ItemComboBox->currentText().isEmpty());

    // One meal by its number: the stored quantities as they are.
    till.enter(QStringLiteral("7.cmp"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 8);
    QCOMPARE(line(w, 4)->text(OrderLine::Description), QStringLiteral("Burger meal"));

    // Part of a description: the compositions ending with it are offered,
    // nothing is added until Enter takes the offer.
    till.enter(QStringLiteral("meal"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 8);
    QCOMPARE(w->ItemComboBox->count(), 1);
    QCOMPARE(w->ItemComboBox->currentText(), QStringLiteral("BURGER MEAL"));
    w->itemReturnPressed();
    QCOMPARE(w->VendListView->topLevelItemCount(), 12);

    // A content no longer in the catalogue is refused; the rest is added.
    QVERIFY(addComposition(8, QStringLiteral("KIDS BOX"), QStringLiteral("Kids")));
    QVERIFY(
        addContent(8, QStringLiteral("1"), QStringLiteral("GONE"), QStringLiteral("Y"), QStringLiteral("0")));
    QVERIFY(
        addContent(8, QStringLiteral("1"), QStringLiteral("C1"), QStringLiteral("Y"), QStringLiteral("0")));
    MessageBox::clearHistory();
    till.enter(QStringLiteral("kids box"));
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Description).section(QLatin1Char('|'), 12),
             QStringLiteral("Kids|CHIPS"));
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().at(0).text, QStringLiteral("No valid items to vend."));

    w->orderInvoice();
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("14"));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Category='Remarks'"),
             QStringLiteral("4"));
    // The stock of each content moves, the deposit's under its own code.
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 6.0);
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='ab12'"), 1.0);
    QCOMPARE(OrderTill::number("SELECT SUM(Price) FROM InvoiceItem WHERE Code='K1'"), 21.60 + 2 * 10.80);
    // The burger goes to the kitchen, the cola to the bar; the remark
    // comes before any item of its pass, so it has no printer.
    const QString kitchen = till.printed(QStringLiteral("Kitchen"));
    QVERIFY2(kitchen.contains(QLatin1String("BURGER")), qPrintable(kitchen));
    QVERIFY2(!kitchen.contains(QLatin1String("MEAL")), qPrintable(kitchen));
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA 330ML")));
}

// Where the decimal sign is a comma, a stored quantity of one and a half
// must still be read as one and a half, not as nothing.
void TestTillEntry::compositionInCommaLocale()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;
    const QString before = utility->locale.name();
    const auto restore = qScopeGuard([&] { utility->setLocale(before); });
    utility->setLocale(QStringLiteral("de_DE"));
    QVERIFY(addComposition(9, QStringLiteral("SHARING PLATE"), QStringLiteral("Sharing")));
    QVERIFY(
        addContent(9, QStringLiteral("1.5"), QStringLiteral("B1"), QStringLiteral("Y"), QStringLiteral("0")));

    till.enter(QStringLiteral("sharing plate"));

    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(line(w, 1)->text(OrderLine::Quantity), QStringLiteral("1,5"));
    w->orderInvoice();
    QCOMPARE(OrderTill::number("SELECT Quantity FROM InvoiceItem WHERE Code='B1'"), 1.5);
}

void TestTillEntry::removeUnsavedLine()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("3"));
    till.enter(QStringLiteral("C1"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 3);

    // The cola goes: the burger above it is current, the total drops.
    w->VendListView->setCurrentItem(line(w, 1));
    w->F6DeleteItem();
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|C1"));
    QCOMPARE(w->VendListView->currentItem(), line(w, 0));
    QVERIFY(w->ItemComboBox->currentText().isEmpty());
    QCOMPARE(w->QuantityEdit->text(), QStringLiteral("1"));

    w->orderInvoice();
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("2"));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='K1'"), QStringLiteral("0"));
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 10.0);
    QVERIFY(!till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA")));
}

void TestTillEntry::removeDocketedLine()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    till.enter(QStringLiteral("K1"), QStringLiteral("2"));
    till.enter(QStringLiteral("ab12"));
    w->itemReturnPressed(); // a lower-case code needs the second Enter
    w->orderInvoice();
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='ab12'"), 4.0);
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=1"), QStringLiteral("2"));
    const int invoice = OrderTill::scalar("SELECT MyNumber FROM Invoice").toInt();
    till.clearPrinted();

    // The open order back on the screen: every stock given back, the
    // deposit's under its code as stored.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->editInvoice();
    QCOMPARE(w->VendListView->topLevelItemCount(), 3);
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 10.0);
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='ab12'"), 5.0);

    // The deposit goes for good.
    w->VendListView->setCurrentItem(line(w, 2));
    w->F6DeleteItem();
    // The cola is taken out, corrected to one and added again: it keeps
    // its kitchen mark.
    w->VendListView->setCurrentItem(line(w, 1));
    w->vendRemoveItem();
    QCOMPARE(w->ItemComboBox->currentText(), QStringLiteral("COLA 330ML"));
    QCOMPARE(w->QuantityEdit->text(), utility->formatNumber(2.0, 3));
    QCOMPARE(w->linePrinted, 1);
    w->QuantityEdit->setText(QStringLiteral("1"));
    w->vendAddItem();
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Printed), QStringLiteral("1|1"));
    QCOMPARE(w->linePrinted, 0);

    w->orderInvoice();
    // Saved again under its own number; nothing goes to the kitchen twice.
    QCOMPARE(OrderTill::scalar("SELECT MyNumber FROM Invoice").toInt(), invoice);
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?", {invoice}),
             QStringLiteral("2"));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='ab12'"), QStringLiteral("0"));
    QCOMPARE(OrderTill::number("SELECT Quantity FROM InvoiceItem WHERE Code='K1'"), 1.0);
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='K1'"), 9.0);
    QCOMPARE(OrderTill::number("SELECT Quantity FROM Inventory WHERE Code='ab12'"), 5.0);
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Returns"), QStringLiteral("0"));
    QVERIFY(till.printed(QStringLiteral("Kitchen")).isEmpty());
    QVERIFY(till.printed(QStringLiteral("Label")).isEmpty());
}

void TestTillEntry::waiterCodeMasked()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;
    till.enter(QStringLiteral("B1"));
    w->orderInvoice();

    // The open order brings its waiter back, code and all, but the field
    // shows only masks.
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->pendingTotal(nullptr, nullptr);
    QCOMPARE(w->WaiterEdit->text(), QStringLiteral("4321"));
    QCOMPARE(w->WaiterEdit->echoMode(), QLineEdit::Password);
    QVERIFY(!w->WaiterEdit->displayText().contains(QLatin1String("4321")));

    // Typed by the waiter: the same.
    utility->setWaiter(QString());
    w->WaiterEdit->setEnabled(true);
    w->WaiterEdit->clear();
    w->WaiterEdit->setFocus();
    QTest::keyClicks(w->WaiterEdit, QStringLiteral("4321"));
    QVERIFY(!w->WaiterEdit->displayText().contains(QLatin1String("4321")));
    QTest::keyClick(w->WaiterEdit, Qt::Key_Return);
    QCOMPARE(utility->waiter(), QStringLiteral("ANN"));
    QVERIFY(!w->WaiterEdit->displayText().contains(QLatin1String("4321")));
}

// Stored in small letters, typed in small or capital letters: every engine
// compares them in capitals, accents included.
void TestTillEntry::accentedDescriptionFound()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(SqlStatement::run(
        QStringLiteral("INSERT INTO Inventory (Code,Description,Department,Price,Tax1) VALUES (?,?,?,?,?)"),
        {QStringLiteral("D9"), QString::fromUtf8("crème brûlée"), QStringLiteral("KITCHEN"),
         QStringLiteral("38.00"), QStringLiteral("Y")}));
    for (const QString& typed :
         {QString::fromUtf8("crème brûlée"), QString::fromUtf8("crème"), QString::fromUtf8("BRÛLÉE")}) {
        till.window->ItemComboBox->setEditText(typed);
        till.window->itemReturnPressed();
        QVERIFY2(till.window->codeLabel->text() == QLatin1String("D9"), qPrintable(typed));
    }
}

// The lines of an open order a cash up has counted, each taken out and
// added again with its quantity, price, discount or description changed,
// keep their counted mark, so no cash up counts them again; a line rung up
// after them is new and uncounted.
void TestTillEntry::editedLineKeepsItsCountedMark()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    for (const char* code : {"B1", "C1", "S1", "W1"})
        till.enter(QLatin1String(code));
    w->orderInvoice();
    QVERIFY(SqlStatement::run(QStringLiteral("UPDATE InvoiceItem SET CashUp=1")));

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->editInvoice();
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|C1|S1|W1"));
    const auto change = [w](const QString& description, QLineEdit* field, const QString& text) {
        for (int row = 0; row < w->VendListView->topLevelItemCount(); ++row) {
            if (line(w, row)->text(OrderLine::Description) == description)
                w->VendListView->setCurrentItem(line(w, row));
        }
        w->vendRemoveItem();
        QCOMPARE(w->ItemComboBox->currentText(), description);
        if (field)
            field->setText(text);
        else
            w->ItemComboBox->setEditText(text);
        w->vendAddItem();
    };
    change(QStringLiteral("BURGER"), w->QuantityEdit, QStringLiteral("2"));
    change(QStringLiteral("CHIPS"), w->PriceEdit, utility->formatNumber(18, 2));
    change(QStringLiteral("STEAK"), w->LessEdit, QStringLiteral("10"));
    change(QStringLiteral("WINE"), nullptr, QStringLiteral("HOUSE WINE"));
    till.enter(QStringLiteral("K1"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 5);

    w->orderInvoice();
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("5"));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE CashUp=1 AND Code<>'K1'"),
             QStringLiteral("4"));
    QCOMPARE(OrderTill::scalar("SELECT CashUp FROM InvoiceItem WHERE Code='K1'"), QStringLiteral("0"));
    // The changes themselves were saved.
    QCOMPARE(OrderTill::number("SELECT Quantity FROM InvoiceItem WHERE Code='B1'"), 2.0);
    QCOMPARE(OrderTill::number("SELECT Price FROM InvoiceItem WHERE Code='C1'"), 18.0);
    QCOMPARE(OrderTill::number("SELECT Discount FROM InvoiceItem WHERE Code='S1'"), 10.0);
    QCOMPARE(OrderTill::scalar("SELECT Description FROM InvoiceItem WHERE Code='W1'"),
             QStringLiteral("HOUSE WINE"));
}

QTEST_MAIN(TestTillEntry)
#include "tst_tillentry.moc"
