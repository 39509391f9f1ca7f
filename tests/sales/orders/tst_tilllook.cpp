// The till at 800x600 as a waiter uses it: items rung up by code,
// description and barcode, sent to the kitchen and billed. The columns a
// cashier reads stay in view, and so do the receipt page's figures and
// keys and the bill preview's columns. With BROVANEL_SHOT_DIR set the
// window saves a picture of each step there (run it under
// tests/support/with-window-manager to look at them).

#include "OrderTill.h"

#include "documents/DocumentImages.h"
#include "sales/orders/OrderLine.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>

class TestTillLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void waiterRingsUpAndBills();
    void banquetBilledAndPaid_data() { TestEnvironment::addEngineRows("engine"); }
    void banquetBilledAndPaid();
};

namespace {

// Money as the till shows it: two decimals, always.
bool isMoney(const QString& text)
{
    static const QRegularExpression money(QStringLiteral("^-?[0-9,]*[0-9]\\.[0-9]{2}$"));
    return money.match(text).hasMatch();
}

// The text fits the width its widget gives it, with room for the margins
// round it.
bool fits(const QFontMetrics& metrics, const QString& text, int width, int margins = 8)
{
    return metrics.horizontalAdvance(text) + margins <= width;
}

// The receipt page: no two of the tender frame's keys, fields and labels
// lie over each other, every figure is money and whole in its field, and
// every column of the invoices to pay is in view with its text whole.
void checkReceiptPage(Sales* w)
{
    QApplication::processEvents();
    QList<QWidget*> parts;
    for (QWidget* part : w->Frame4->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (part->isVisibleTo(w->Frame4) && !part->geometry().isEmpty())
            parts << part;
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(
                !parts.at(i)->geometry().intersects(parts.at(j)->geometry()),
                qPrintable(parts.at(i)->objectName() + QStringLiteral(" over ") + parts.at(j)->objectName()));
    for (QLineEdit* field : {w->CurBalEdit, w->OutBalEdit, w->ChangeEdit, w->CashAmountEdit}) {
        QVERIFY2(isMoney(field->text()), qPrintable(field->objectName() + QLatin1Char(' ') + field->text()));
        QVERIFY2(fits(field->fontMetrics(), field->text(), field->width()), qPrintable(field->objectName()));
    }
    QTreeWidget* list = w->PayListView;
    QVERIFY(list->topLevelItemCount() > 0);
    const int cellMargins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int column = 0; column < list->columnCount(); ++column) {
        QVERIFY2(OrderTill::columnInView(list, column), qPrintable(QStringLiteral("column %1").arg(column)));
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            QVERIFY2(column != 1 || isMoney(text), qPrintable(text));
            QVERIFY2(fits(list->fontMetrics(), text, list->columnWidth(column), cellMargins),
                     qPrintable(text));
        }
    }
}

} // namespace

void TestTillLook::waiterRingsUpAndBills()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;
    w->resize(800, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resetOrderEntry();              // as after a login
    w->tabWidget3->setCurrentIndex(0); // the keyboard entry

    till.enter(QStringLiteral("B1"));            // by code
    till.enter(QStringLiteral("chips"));         // by description: found and loaded,
    w->itemReturnPressed();                      // added by the second Enter
    till.enter(QStringLiteral("2000017012503")); // a weight barcode
    till.enter(QStringLiteral("K1"), QStringLiteral("120"));
    QCOMPARE(OrderTill::lineTexts(w->VendListView, OrderLine::Code), QStringLiteral("B1|C1|2000017|K1"));
    OrderTill::savePicture(w, "1-rung-up");
    OrderTill::checkColumnsInView(w->VendListView);
    // The layout saved is the one the user chose, not the one fitted to
    // this narrow list.
    w->doSizeChanges();
    const QString user = utility->currentUser;
    QCOMPARE(settings->readNumEntry(SettingsKeys::personal(SettingsKeys::DescriptionWidth, user), 0), 195);
    QCOMPARE(settings->readNumEntry(SettingsKeys::personal(SettingsKeys::AmountWidth, user), 0), 50);

    w->orderInvoice();
    QVERIFY(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    QVERIFY(till.printed(QStringLiteral("Label")).contains(QLatin1String("COLA")));
    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    w->pendingTotal(nullptr, nullptr);
    OrderTill::savePicture(w, "2-sent-to-kitchen");
    OrderTill::checkColumnsInView(w->VendListView);

    w->processInvoice();
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM Journal WHERE Description='I'"), QStringLiteral("1"));
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal"), 45.0 + 15.0 + 100.0 + 1440.0);
    QVERIFY(!till.printed(QStringLiteral("Invoice")).isEmpty());
    OrderTill::savePicture(w, "3-billed");
    OrderTill::checkColumnsInView(w->VendListView);

    // The cashier takes the bill's payment on the receipt page.
    w->TabWidget2->setCurrentWidget(w->tab_4);
    w->refreshReceipt(OrderTill::TableAccount);
    w->CashAmountEdit->setText(QStringLiteral("2000.00"));
    OrderTill::savePicture(w, "4-receipt");
    checkReceiptPage(w);

    // The bill's preview at the size the till gives it by default shows
    // the page's whole width: no column lies beyond the view.
    utility->docPrint->resize(settings->number(SettingsKeys::PreviewWidth),
                              settings->number(SettingsKeys::PreviewHeight));
    utility->docPrint->setZoom(settings->number(SettingsKeys::PreviewFontSize));
    bool looked = false;
    QTimer::singleShot(0, w, [&] {
        DocPrint* preview = utility->docPrint;
        QApplication::processEvents();
        looked = true;
        OrderTill::savePicture(preview, "5-bill-preview");
        QTextBrowser* view = preview->view;
        const bool whole = view->horizontalScrollBar()->maximum() == 0;
        const QString widths = QStringLiteral("page %1 in a view of %2")
                                   .arg(view->document()->size().width())
                                   .arg(view->viewport()->width());
        preview->closePage();
        QVERIFY2(whole, qPrintable(widths));
    });
    utility->previewBill(
        static_cast<int>(OrderTill::number("SELECT MyNumber FROM Journal WHERE Description='I'")));
    QVERIFY(looked);
}

// A banquet of the most a bill may come to, from the order to its payment,
// with its figures as the database gives them back: every figure whole,
// with two decimals, and every column of the order and of the invoices to
// pay in view.
void TestTillLook::banquetBilledAndPaid()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    Sales* w = till.window;
    QVERIFY(till.showAtSmallestScreen());
    w->resetOrderEntry();
    w->tabWidget3->setCurrentIndex(0);

    OrderTill::addItem("X1", "BANQUET", "KITCHEN", "21470381.47", 0, "Y");
    till.enter(QStringLiteral("B1"), QStringLiteral("99"));
    till.enter(QStringLiteral("X1"));
    OrderTill::savePicture(w, "6-banquet");
    OrderTill::checkColumnsInView(w->VendListView);
    OrderTill::checkTotalShown(w->TotalLCD, utility->formatNumber(21474836.47, 2));
    if (QTest::currentTestFailed())
        return;

    w->processInvoice();
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"), 21474836.47);
    // The page keeps its layout as the banquet's figures come in: a field
    // that draws its figure smaller keeps its size.
    w->TabWidget2->setCurrentWidget(w->tab_4);
    QApplication::processEvents();
    QList<QRect> places;
    const QList<QWidget*> parts = w->Frame4->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget* part : parts)
        places << part->geometry();
    w->refreshReceipt(OrderTill::TableAccount);
    QCOMPARE(w->OutBalEdit->text(), utility->formatNumber(21474836.47, 2));
    w->CashAmountEdit->setText(utility->formatNumber(21474836.47, 2));
    w->amountTenderedChanged();
    OrderTill::savePicture(w, "7-banquet-receipt");
    checkReceiptPage(w);
    for (int part = 0; part < parts.size(); ++part)
        QVERIFY2(parts.at(part)->geometry() == places.at(part), qPrintable(parts.at(part)->objectName()));
    if (QTest::currentTestFailed())
        return;

    till.printReceiptsToFile();
    w->processReceipt();
    QCOMPARE(OrderTill::number("SELECT CashAmount FROM Receipt"), 21474836.47);
    OrderTill::savePicture(w, "8-banquet-paid");
    QVERIFY2(w->frameGeometry().width() <= 800, qPrintable(QString::number(w->frameGeometry().width())));
    OrderTill::checkTotalShown(w->TotalLCD, utility->formatNumber(0, 2));
}

QTEST_MAIN(TestTillLook)
#include "tst_tilllook.moc"
