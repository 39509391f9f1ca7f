// Every window and dialog the till opens, on the 800x600 screen of a
// touch till: on the screen, frame and all, with each of its buttons inside
// it. With BROVANEL_SHOT_DIR set each window saves a picture of itself
// there as window-<name>.png, to look at as its user would.

#include "OrderTill.h"

#include "catalogue/CompTable.h"
#include "catalogue/DepTable.h"
#include "catalogue/VendTable.h"
#include "core/widgets/ComboDialog.h"
#include "core/widgets/DateGui.h"
#include "core/widgets/NumEntry.h"
#include "core/widgets/PadEntry.h"
#include "core/widgets/ScreenFit.h"
#include "documents/VkRichText.h"
#include "sales/HelpViewer.h"
#include "sales/orders/TableEntry.h"
#include "sales/tender/Change.h"
#include "sales/tender/SemperGui.h"

#include <QAbstractButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>

// Runs fitsTheScreen once for each window listed in fitsTheScreen_data, each on a freshly set up
// till.
class TestWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void fitsTheScreen_data();
    void fitsTheScreen();
};

namespace {

using Opener = std::function<QWidget*(OrderTill&)>;

// A composition with a touch label of two words, as the first evening had.
void addComposition()
{
    // The composition's Code is read back with no filter, so this expects it to be the only
    // composition. Its touch label is keyed by that code plus .CMP, and its three contents point
    // back to it through CompId.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Compositions (Description,Department,Remark) VALUES (?,?,?)"),
        {QStringLiteral("BURGER MEAL"), QStringLiteral("KITCHEN"), QStringLiteral("")}));
    const QString code = OrderTill::scalar(QStringLiteral("SELECT Code FROM Compositions"));
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Images (Code,Label,Image) VALUES (?,?,?)"),
        {code + QStringLiteral(".CMP"), QStringLiteral("BURGER MEAL"), QStringLiteral("")}));
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO CompositionContents (Quantity,Code,Discountable,Discount,CompId) "
                       "VALUES (1,'B1','Y',10,?),(1,'C1','Y',0,?),(1,'K1','N',0,?)"),
        {code, code, code}));
}

// The buttons of the window that are shown lie wholly inside it.
QStringList buttonsCut(QWidget* window)
{
    QStringList cut;
    const QRect inside = window->rect();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Hidden buttons are skipped, and so are buttons of another top-level window, such as a
        // dialog parented here.
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        // mapTo places nested buttons in the window's own coordinates. contains needs the whole
        // rect inside, so a button one pixel past the edge counts as cut.
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        // A button with no text, such as a picture key, is named by its objectName.
        if (!inside.contains(place))
            cut << (button->text().isEmpty() ? button->objectName() : button->text());
    }
    return cut;
}

} // namespace

// Each row's opener either returns the main window after choosing one of its tabs, or builds a
// window on the till and returns that. The test shows and checks whatever comes back.
void TestWindowLook::fitsTheScreen_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("main window") << Opener([](OrderTill& till) -> QWidget* { return till.window; });
    QTest::newRow("receipt page") << Opener([](OrderTill& till) -> QWidget* {
        // Index 1 is the receipt page and index 3 is the client page, as the rows are named.
        till.window->TabWidget2->setCurrentIndex(1);
        return till.window;
    });
    QTest::newRow("client page") << Opener([](OrderTill& till) -> QWidget* {
        till.window->TabWidget2->setCurrentIndex(3);
        return till.window;
    });
    QTest::newRow("preview") << Opener([](OrderTill&) -> QWidget* {
        DocPrint* preview = utility->docPrint;
        // The preview's stored size (525 x 540 unless set), as the till
        // gives it at start-up.
        preview->resize(settings->number(SettingsKeys::PreviewWidth),
                        settings->number(SettingsKeys::PreviewHeight));
        const QString bill = QStringLiteral("<velkora>\n  <head\n    type=\"Invoice\"\n    number=\"12\"\n"
                                            "    client=\"TABLE 1\"\n  />\n  <item\n    quantity=\"1.00\"\n"
                                            "    description=\"BURGER\"\n    price=\"45.00\"\n  />\n"
                                            "  <tail\n    total=\"45.00\"\n  />\n</velkora>\n");
        // The invoice printer's mode is written before the bill is loaded.
        settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("page"));
        preview->loadDocument(bill);
        return preview;
    });
    QTest::newRow("inventory") << Opener([](OrderTill& till) -> QWidget* {
        utility->tax2Name = QStringLiteral("PST"); // both tax boxes named
        auto* inventory = new VendTable(till.window);
        inventory->clear();
        inventory->loadTable(QStringLiteral("Inventory"));
        inventory->ListView->setCurrentItem(inventory->ListView->topLevelItem(0));
        return inventory;
    });
    QTest::newRow("departments") << Opener(
        [](OrderTill& till) -> QWidget* { return new DepTable(till.window); });
    QTest::newRow("compositions") << Opener([](OrderTill& till) -> QWidget* {
        // The composition is added before CompTable is built, so the database holds one when the
        // table is made.
        addComposition();
        return new CompTable(till.window);
    });
    QTest::newRow("help") << Opener([](OrderTill& till) -> QWidget* {
        till.window->helpContents();
        return till.window->helpClient;
    });
    QTest::newRow("table picker") << Opener(
        [](OrderTill& till) -> QWidget* { return new TableEntry(till.window); });
    QTest::newRow("change") << Opener([](OrderTill& till) -> QWidget* { return new Change(till.window); });
    QTest::newRow("room link") << Opener(
        [](OrderTill& till) -> QWidget* { return new SemperGui(till.window); });
    QTest::newRow("waiter keypad") << Opener([](OrderTill& till) -> QWidget* {
        till.nextCustomer.reset(); // it would answer this keypad
        return new NumEntry(till.window);
    });
    QTest::newRow("amount keypad") << Opener(
        [](OrderTill& till) -> QWidget* { return new PadEntry(till.window); });
    QTest::newRow("date") << Opener([](OrderTill& till) -> QWidget* { return new DateGui(till.window); });
    QTest::newRow("choice") << Opener(
        [](OrderTill& till) -> QWidget* { return new ComboDialog(till.window); });
    QTest::newRow("rich text") << Opener(
        [](OrderTill& till) -> QWidget* { return new VkRichText(till.window); });
}

void TestWindowLook::fitsTheScreen()
{
    // Each row gets a fresh sqlite shop. The window is shown, exposed and its events processed, so
    // the layout has settled before anything is measured.
    QFETCH(Opener, open);
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    QWidget* window = open(till);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();

    const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    // The picture is named from the row's tag with spaces as dashes, so the main window row saves
    // window-main-window.png.
    if (!folder.isEmpty())
        window->grab().save(folder + QStringLiteral("/window-%1.png")
                                         .arg(QString::fromLatin1(QTest::currentDataTag())
                                                  .replace(QLatin1Char(' '), QLatin1Char('-'))));
    // The screen is checked first, since the fit checks only mean something on the 800x600 screen
    // of a touch till.
    QCOMPARE(window->screen()->availableGeometry(), QRect(0, 0, 800, 600));
    // The failure message gives the frame's size and place, title bar and border included.
    QVERIFY2(ScreenFit::isOnScreen(window), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                                           .arg(window->frameGeometry().width())
                                                           .arg(window->frameGeometry().height())
                                                           .arg(window->frameGeometry().x())
                                                           .arg(window->frameGeometry().y())));
    const QStringList cut = buttonsCut(window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    // The label of the receipt's notes field is whole, on one line.
    const QLabel* notes = till.window->PayRefLabel;
    // The main window's notes label is checked on every row, but only while it is visible.
    // TextShowMnemonic measures an ampersand as the underline it draws, not as a character.
    if (notes->isVisible()) {
        const QSize needed = notes->fontMetrics().size(Qt::TextShowMnemonic, notes->text());
        QVERIFY2(notes->width() >= needed.width() && notes->height() >= needed.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(notes->width()).arg(notes->height())));
    }

    // Only windows other than the till's main window are hidden at the end.
    if (window != till.window)
        window->hide();
}

QTEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"
