/*
 * Builds a small shop on a test database for the order-entry tests and drives the till window the
 * way a waiter would. setUpShop must run first: it points the slip printers at files in a
 * temporary folder, inserts departments, items and a waiter, and opens the table account. The
 * other members then type into the window, read back what the printers wrote, query the database,
 * or measure the order list and the total display. printerFile is the one place that names the
 * printer files, so the settings, printed and clearPrinted all agree on them.
 */
#pragma once

// A till with a small shop for the order-entry tests: items in kitchen,
// bar and label departments, printers that write to files, a waiter, and
// the window on table 1 (account 2).

#include "OtherTill.h"
#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/LockedTransaction.h"
#include "core/db/ScratchTable.h"
#include "documents/DocPrint.h"
#include "sales/Sales.h"
#include "sales/orders/OrderDesk.h"
#include "sales/orders/OrderLine.h"
#include "till/Utility.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <memory>

class OrderTill : public TillWindowFixture<Sales>
{
public:
    std::unique_ptr<WaiterAnswerer> nextCustomer;
    // The account that setUpShop opens the window on, under the name "TABLE 1".
    static constexpr int TableAccount = 2;

    TestStep setUpShop(const QString& engineName)
    {
        // The lambda runs inside setUp. It sends the invoice, kitchen and label printers to files
        // under m_printed and turns the quantity check off in the settings. resetDocPrint is
        // called only after all of these entries are written.
        const TestStep ready = setUp(engineName, [this] {
            m_printed.setAutoRemove(true);
            for (const char* role : {"Invoice", "Kitchen", "Label"}) {
                const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
                settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
                settings->writeEntry(group + QStringLiteral("PrinterName"), printerFile(QLatin1String(role)));
            }
            settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
            utility->resetDocPrint();
        });
        if (!ready.ok)
            return ready;
        const QStringList shop = {
            "INSERT INTO Departments (Department,Printer,Image) VALUES ('KITCHEN',2,'')",
            "INSERT INTO Departments (Department,Printer,Image) VALUES ('BAR',1,'')",
            "INSERT INTO Departments (Department,Printer,Image) VALUES ('GRILL',3,'')",
            "INSERT INTO Departments (Department,Printer,Image) VALUES ('SHOP',0,'')",
        };
        // Each statement runs on its own query. The first one that fails ends setup, and the
        // failure names that statement.
        for (const QString& statement : shop) {
            QSqlQuery query;
            if (!query.exec(statement))
                return TestStep::failed(statement);
        }
        // There are items in every department inserted above. A stock above zero, as for the colas
        // (10) and the cheese (50), also gets ToQuantity 1 in addItem. BOTTLE DEPOSIT is the only
        // item passed as returnable.
        addItem("B1", "BURGER", "KITCHEN", "45.00", 0, "Y");
        addItem("C1", "CHIPS", "KITCHEN", "15.00", 0, "Y");
        addItem("S1", "STEAK", "GRILL", "120.00", 0, "Y");
        addItem("K1", "COLA 330ML", "BAR", "12.00", 10, "Y");
        addItem("K2", "DIET COLA", "BAR", "12.50", 10, "Y");
        addItem("ab12", "BOTTLE DEPOSIT", "SHOP", "2.00", 5, "N", "Y");
        addItem("M1", "MUSTARD", "KITCHEN", "0.00", 0, "Y");
        addItem("W1", "WINE", "BAR", "90.00", 0, "Y");
        addItem("2000017", "CHEESE BY WEIGHT", "SHOP", "80.00", 50, "Y");
        addItem("2000024", "SWEETS", "SHOP", "0.00", 0, "N");
        // ANN, with code 4321, is both the current user and the waiter, and nextCustomer answers
        // the waiter prompt with the same code.
        QSqlQuery waiter;
        waiter.exec(QStringLiteral("INSERT INTO Personel (Name,SP,Code) VALUES ('ANN','AN','4321')"));
        utility->currentUser = QStringLiteral("ANN");
        utility->setWaiter(QStringLiteral("ANN"));
        // An order for a table saved brings the next customer: ANN serves again.
        nextCustomer = std::make_unique<WaiterAnswerer>(QStringLiteral("4321"));
        // The quantity check is off both in the stored settings and on this window's own flag.
        window->qtyCheck = false;
        chooseAccount(TableAccount, QStringLiteral("TABLE 1"));
        return TestStep::done();
    }

    // The first value of the first row as text; "<none>" without one.
    // Each box shown so far as "caption: text", for a failure's message.
    static QString shownBoxes()
    {
        // Each text is cut to 70 characters and the boxes are joined with " | ", so even many
        // boxes keep a failure message readable.
        QStringList boxes;
        for (const MessageBox::Record& record : MessageBox::history())
            boxes << record.caption + QStringLiteral(": ") + record.text.left(70);
        return boxes.join(QLatin1String(" | "));
    }

    static QString scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query;
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return QStringLiteral("<none>");
        return query.value(0).toString();
    }
    static double number(const QString& sql, const QVariantList& values = {})
    {
        return scalar(sql, values).toDouble();
    }

    // Inserts one Inventory row. Tier1Price copies the price, Cost is 1.00, ReOrder is 0 and
    // UnitOfMeasure is 'EA'. ToQuantity is 1 only when stock is above zero, so a stock of 10 gives
    // 1 and a stock of 0 gives 0.
    static void addItem(const char* code, const char* description, const char* department, const char* price,
                        int stock, const char* tax1, const char* returnable = "N")
    {
        QSqlQuery query;
        query.prepare(
            QStringLiteral("INSERT INTO Inventory (Code,Description,Department,Price,Tier1Price,Quantity,"
                           "ToQuantity,ReOrder,Cost,Tax1,Returnable,UnitOfMeasure) "
                           "VALUES (?,?,?,?,?,?,?,0,?,?,?,'EA')"));
        const QVariantList values = {QString::fromLatin1(code),
                                     QString::fromLatin1(description),
                                     QString::fromLatin1(department),
                                     QString::fromLatin1(price),
                                     QString::fromLatin1(price),
                                     stock,
                                     stock > 0 ? 1 : 0,
                                     QStringLiteral("1.00"),
                                     QString::fromLatin1(tax1),
                                     QString::fromLatin1(returnable)};
        for (const QVariant& value : values)
            query.addBindValue(value);
        // QVERIFY2 records a failure and returns from this helper only, so setUpShop goes on with
        // the next item. The message is the statement's text.
        QVERIFY2(query.exec(), qPrintable(query.lastQuery()));
    }

    // Sets the account on utility first, then puts the name in the name box and enables the tab
    // widget. setUpShop calls it with TableAccount.
    void chooseAccount(int account, const QString& name)
    {
        utility->setAccount(account);
        window->NameComboBox->setEditText(name);
        window->tab->setEnabled(true);
    }

    // Shows the window at 800x600, the smallest screen a till has.
    bool showAtSmallestScreen()
    {
        // Returns false if the window is not exposed within QTest's wait, so a caller can stop
        // before checking sizes.
        window->resize(800, 600);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    // Types a code or text into the item box and presses Enter.
    void enter(const QString& text, const QString& quantity = QStringLiteral("1"))
    {
        // The quantity is set before the item box gets its text and set again after
        // itemReturnPressed. Whatever the press leaves in the quantity box, it then holds the
        // requested quantity for the next entry.
        window->QuantityEdit->setText(quantity);
        window->ItemComboBox->setFocus();
        window->ItemComboBox->setEditText(text);
        window->itemReturnPressed();
        window->QuantityEdit->setText(quantity);
    }

    // For role "Kitchen" this gives <temporary folder>/Kitchen.prn, the same name that the printer
    // settings in setUpShop and printReceiptsToFile write.
    QString printerFile(const QString& role) const
    {
        return m_printed.path() + QLatin1Char('/') + role + ".prn";
    }
    // Receipts printed straight to a file, as the bills and dockets are.
    void printReceiptsToFile()
    {
        // The receipt printer is not in setUpShop's list, so a test that needs receipts calls
        // this. resetDocPrint follows the writes, as it does in setup.
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"),
                             printerFile(QStringLiteral("Receipt")));
        utility->resetDocPrint();
    }
    QString printed(const QString& role) const
    {
        // The file is read whole as Latin-1. A file that was never written, or was removed by
        // clearPrinted, gives an empty string.
        QFile file(printerFile(role));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    void clearPrinted()
    {
        // Removes the files of all four roles, including Receipt even when receipts were never
        // routed there. printed() returns empty for each of them until the till prints again.
        for (const char* role : {"Invoice", "Kitchen", "Label", "Receipt"})
            QFile::remove(printerFile(QLatin1String(role)));
    }

    // With BROVANEL_SHOT_DIR set, saves a picture of the window there as
    // till-<step>.png (run under xvfb-run to look at it).
    static void savePicture(QWidget* window, const char* step)
    {
        const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
        if (folder.isEmpty())
            return;
        // Pending events are processed first so the grab shows the window's latest state.
        QApplication::processEvents();
        window->grab().save(folder + QStringLiteral("/till-%1.png").arg(QLatin1String(step)));
    }

    static QString lineTexts(QTreeWidget* list, int column)
    {
        QStringList texts;
        // Joins the given column of the top-level rows only, with '|'. Rows BURGER and CHIPS in
        // the description column give "BURGER|CHIPS".
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(column);
        return texts.join(QLatin1Char('|'));
    }

    // The column lies wholly inside the list's visible width.
    static bool columnInView(QTreeWidget* list, int column)
    {
        const QHeaderView* header = list->header();
        if (header->isSectionHidden(column))
            return false;
        // sectionViewportPosition is negative for a section scrolled off to the left. A section at
        // 600 that is 150 wide ends at 750 and fails in a 700-pixel viewport.
        const int left = header->sectionViewportPosition(column);
        return left >= 0 && left + header->sectionSize(column) <= list->viewport()->width();
    }

    // The order list's four columns are in view, and every amount whole.
    static void checkColumnsInView(QTreeWidget* list)
    {
        // Events are processed first so the header has laid out its sections before they are
        // measured.
        QApplication::processEvents();
        for (int column :
             {OrderLine::Quantity, OrderLine::Description, OrderLine::Discount, OrderLine::Price})
            QVERIFY2(columnInView(list, column), qPrintable(QStringLiteral("column %1").arg(column)));
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString amount = list->topLevelItem(row)->text(OrderLine::Price);
            // Each amount must fit with 8 pixels to spare, so text 40 pixels wide needs a column
            // of at least 48.
            QVERIFY2(list->fontMetrics().horizontalAdvance(amount) + 8 <= list->columnWidth(OrderLine::Price),
                     qPrintable(amount));
        }
    }

    // The order total's display shows `expected` whole and legible: its
    // ink (the figure's colour in the label's picture) clear of the
    // label's edges, where a figure too wide for it is cut, and its digits
    // as tall as the receipt page's figures at least.
    static void checkTotalShown(QLabel* total, const QString& expected)
    {
        QCOMPARE(total->text(), expected);
        QApplication::processEvents();
        // Any pixel whose green is above half the figure colour's green counts as ink. All such
        // pixels are united into one bounding rectangle.
        const QImage picture = total->grab().toImage();
        const int figureGreen = total->palette().color(QPalette::WindowText).green();
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).green() > figureGreen / 2)
                    ink |= QRect(x, y, 1, 1);
        const QString seen = QStringLiteral("%1: ink %2 x %3 at %4, %5 in a label of %6 x %7")
                                 .arg(expected)
                                 .arg(ink.width())
                                 .arg(ink.height())
                                 .arg(ink.x())
                                 .arg(ink.y())
                                 .arg(total->width())
                                 .arg(total->height());
        // The ink must leave at least one pixel free on each side, because a clipped figure
        // touches the label's edge. If no ink is found the rectangle stays null, its left is 0,
        // and this check fails.
        QVERIFY2(ink.left() > 0 && ink.right() < total->width() - 1, qPrintable(seen));
        QVERIFY2(ink.top() > 0 && ink.bottom() < total->height() - 1, qPrintable(seen));
        // 24 pixels is the least ink height accepted for the digits.
        QVERIFY2(ink.height() >= 24, qPrintable(seen));
    }

private:
    // Holds the .prn files that printerFile names. setUpShop sets it to be removed with the
    // fixture.
    QTemporaryDir m_printed;
};

// Runs setUpShop on the given till and hands its TestStep to TEST_REQUIRE.
#define SET_UP_SHOP(till, engineName) TEST_REQUIRE((till).setUpShop(engineName))
