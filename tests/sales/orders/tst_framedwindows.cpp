// The till's large windows on an X server of 800x600 with a real window
// manager, which puts a title bar and borders round each window only after
// the window is shown: each window, frame and all, ends on the screen with
// its buttons inside it, the first window shown included. Run through
// tests/support/with-window-manager (CTest does). With BROVANEL_SHOT_DIR
// set each row saves the whole screen there as framed-<row>.png.
//
// The modal windows are opened and closed many times over as a cashier
// does: each must end mapped while its modal loop runs, else the till waits
// on a window nobody can see or close.

#include "OrderTill.h"

#include "core/widgets/ScreenFit.h"
#include "documents/VkRichText.h"
#include "sales/orders/TableEntry.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

#include <functional>

class TestFramedWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onTheScreenWithItsFrame_data();
    void onTheScreenWithItsFrame();
    void firstCashUpPreview();
    void largestBillOnTheScreen_data();
    void largestBillOnTheScreen();
    void modalWindowsEndMapped_data();
    void modalWindowsEndMapped();
};

namespace {

using Opener = std::function<QWidget*(OrderTill&)>;

// What a look at a shown window found.
struct Look
{
    QRect frame;
    QMargins margins;
    QStringList buttonsCut;
    bool onScreen = false;
};

QStringList buttonsCut(QWidget* window)
{
    QStringList cut;
    const QRect inside = window->rect();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        if (!inside.contains(place))
            cut << (button->text().isEmpty() ? button->objectName() : button->text());
    }
    return cut;
}

// The shown buttons whose caption is wider than the button: the toolkit
// cuts it short ("P…v" for "Prev").
QStringList captionsCut(QWidget* window)
{
    QStringList cut;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        for (QString line : button->text().split(QLatin1Char('\n'))) {
            line.replace(QLatin1String("&&"), QLatin1String("\1")).remove(QLatin1Char('&'));
            line.replace(QLatin1Char('\1'), QLatin1Char('&'));
            if (button->fontMetrics().horizontalAdvance(line) + 6 > button->width())
                cut << QStringLiteral("%1 (%2 pixels)").arg(line).arg(button->width());
        }
    }
    return cut;
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1 x %2 at %3, %4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

// Waits until the window manager has framed the window and the window has
// settled on the screen, then looks at it as a cashier would: the whole
// screen saved as a picture.
Look lookAt(QWidget* window, const QString& name)
{
    QWindow* handle = window->windowHandle();
    // Either wait may end unfulfilled: the checks tell.
    (void)QTest::qWaitFor([handle] { return handle && !handle->frameMargins().isNull(); }, 5000);
    (void)QTest::qWaitFor([window] { return ScreenFit::isOnScreen(window); }, 3000);
    QTest::qWait(200); // anything the window manager still does to it
    Look look;
    look.frame = handle ? handle->frameGeometry() : window->frameGeometry();
    look.margins = handle ? handle->frameMargins() : QMargins();
    look.onScreen = ScreenFit::isOnScreen(window);
    look.buttonsCut = buttonsCut(window);
    const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    if (!folder.isEmpty())
        window->screen()->grabWindow(0).save(
            folder +
            QStringLiteral("/framed-%1.png").arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))));
    return look;
}

void checkLook(const Look& look)
{
    // A real window manager drew a title bar.
    QVERIFY2(look.margins.top() > look.margins.bottom(), qPrintable(describe(look.frame)));
    QVERIFY2(look.onScreen, qPrintable(describe(look.frame)));
    QVERIFY2(QRect(0, 0, 800, 600).contains(look.frame), qPrintable(describe(look.frame)));
    QVERIFY2(look.buttonsCut.isEmpty(), qPrintable(look.buttonsCut.join(QStringLiteral(", "))));
}

QWidget* documentPreview()
{
    DocPrint* preview = utility->docPrint;
    // The preview's stored size, as the till gives it at start-up.
    preview->resize(settings->number(SettingsKeys::PreviewWidth),
                    settings->number(SettingsKeys::PreviewHeight));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("page"));
    preview->loadDocument(QStringLiteral(
        "<velkora>\n  <head\n    type=\"Invoice\"\n    number=\"12\"\n    client=\"TABLE 1\"\n  />\n"
        "  <item\n    quantity=\"1.00\"\n    description=\"BURGER\"\n    price=\"45.00\"\n  />\n"
        "  <tail\n    total=\"45.00\"\n  />\n</velkora>\n"));
    return preview;
}

// True when the X server shows the window: the window and the frame round
// it are mapped. The toolkit's own idea of it is not enough: a window the
// window manager has dropped is still visible to the toolkit.
bool viewable(const QWidget* window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    return info.waitForFinished(5000) && info.readAllStandardOutput().contains("Map State: IsViewable");
}

// Closes every modal window that comes up once it is mapped and has stayed
// mapped a moment, or after five seconds when it never is; it notes each
// window and whether it was mapped. Its timer runs in the modal loops: a
// window closed at all shows the loop answers.
class ModalCloser : public QObject
{
public:
    QStringList closed;
    QStringList unmapped;

    ModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalCloser::look);
        m_timer.start(20);
    }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_closing)
            return;
        if (modal != m_current) {
            m_current = modal;
            m_clock.start();
            m_mappedSince = -1;
        }
        const QWindow* handle = modal->windowHandle();
        const bool mapped = handle && handle->isExposed() && viewable(modal);
        if (!mapped)
            m_mappedSince = -1;
        else if (m_mappedSince < 0)
            m_mappedSince = m_clock.elapsed();
        // Mapped and still mapped after whatever the window manager does
        // next to a window it has just framed.
        if (mapped && m_clock.elapsed() - m_mappedSince >= 150)
            close(modal, true);
        else if (m_clock.elapsed() > 5000)
            close(modal, false);
    }

    void close(QWidget* modal, bool mapped)
    {
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        closed << name;
        if (!mapped)
            unmapped << name;
        m_current = nullptr;
        m_closing = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
        else
            modal->hide();
        m_closing = false;
    }

    QTimer m_timer;
    QPointer<QWidget> m_current;
    QElapsedTimer m_clock;
    qint64 m_mappedSince = -1;
    bool m_closing = false;
};

using ModalCommand = std::function<void(OrderTill&)>;

} // namespace

void TestFramedWindows::initTestCase()
{
    setUpTestApplication();
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "run through tests/support/with-window-manager");
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
}

// Each window is the only one on view when it is shown, as the first window
// of the till is: no frame is known yet, the window manager tells it later.
// The table picker is shown over the main window, whose frame it borrows.
void TestFramedWindows::onTheScreenWithItsFrame_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("main window") << Opener([](OrderTill& till) -> QWidget* { return till.window; });
    QTest::newRow("table picker") << Opener([](OrderTill& till) -> QWidget* {
        till.window->show();
        (void)QTest::qWaitForWindowExposed(till.window); // the checks tell
        return new TableEntry(till.window);
    });
    QTest::newRow("document preview") << Opener([](OrderTill&) { return documentPreview(); });
    QTest::newRow("document preview stored at 1280 x 1280") << Opener([](OrderTill&) {
        settings->writeEntry(SettingsKeys::PreviewWidth, 1280);
        settings->writeEntry(SettingsKeys::PreviewHeight, 1280);
        return documentPreview();
    });
    QTest::newRow("report preview") << Opener(
        [](OrderTill& till) -> QWidget* { return new VkRichText(till.window); });
}

void TestFramedWindows::onTheScreenWithItsFrame()
{
    QFETCH(Opener, open);
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    QWidget* window = open(till);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    checkLook(lookAt(window, QString::fromLatin1(QTest::currentDataTag())));
    window->hide();
    till.window->hide();
}

// The cash up's first preview, over the main window, as a manager sees it.
void TestFramedWindows::firstCashUpPreview()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    utility->docPrint->resize(settings->number(SettingsKeys::PreviewWidth),
                              settings->number(SettingsKeys::PreviewHeight));
    till.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(till.window));

    QList<Look> looks;
    bool looking = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget());
        if (!preview || looking)
            return;
        looking = true;
        if (looks.isEmpty())
            looks << lookAt(preview, QStringLiteral("cash-up preview"));
        preview->closePage();
        looking = false;
    });
    closer.start(10);
    MessageBox::setAutoAnswer(true);
    if (OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='P'")) !=
        QLatin1String("0"))
        MessageBox::setNextAnswer(0); // go on with orders pending
    MessageBox::setNextAnswer(1);     // Preview
    utility->cashUp();
    closer.stop();
    QVERIFY(!looks.isEmpty());
    checkLook(looks.first());
    till.window->hide();
}

// A banquet's bill as large as a bill may be, on the till's 800x600 screen
// in each of its layouts: the window stays on the screen with every button
// whole, the total shows whole and legible, and so does the 0.00 after the
// bill is billed.
void TestFramedWindows::largestBillOnTheScreen_data()
{
    QTest::addColumn<bool>("touchMode");
    QTest::addColumn<int>("page");
    QTest::newRow("touch mode, touch pad") << true << 1;
    QTest::newRow("touch mode, item entry") << true << 0;
    QTest::newRow("client box, item entry") << false << 0;
    QTest::newRow("client box, touch pad") << false << 1;
}

void TestFramedWindows::largestBillOnTheScreen()
{
    QFETCH(bool, touchMode);
    QFETCH(int, page);
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::VendPage, utility->currentUser), touchMode);
    w->updateGuiControls(true);
    QCOMPARE(w->GroupBox1->isVisibleTo(w), !touchMode);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->tabWidget3->setCurrentIndex(page);

    // 99 burgers and a banquet: the most a bill may come to.
    OrderTill::addItem("X1", "BANQUET", "KITCHEN", "21470381.47", 0, "Y");
    till.enter(QStringLiteral("B1"), QStringLiteral("99"));
    till.enter(QStringLiteral("X1"));
    QCOMPARE(w->VendListView->topLevelItemCount(), 2);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    checkLook(lookAt(w, tag + QStringLiteral(" largest bill")));
    OrderTill::checkTotalShown(w->TotalLCD, utility->formatNumber(21474836.47, 2));
    OrderTill::checkColumnsInView(w->VendListView);
    const QStringList cut = captionsCut(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));

    w->processInvoice();
    QCOMPARE(OrderTill::number("SELECT Amount FROM Journal WHERE Description='I'"), 21474836.47);
    checkLook(lookAt(w, tag + QStringLiteral(" billed")));
    OrderTill::checkTotalShown(w->TotalLCD, utility->formatNumber(0, 2));
    w->hide();
}

// Each command opens its modal windows over the main window, thirty times
// over; the windows each round closes are named in order.
void TestFramedWindows::modalWindowsEndMapped_data()
{
    QTest::addColumn<ModalCommand>("command");
    QTest::addColumn<QStringList>("windows");
    QTest::newRow("daily stock sales")
        << ModalCommand([](OrderTill& till) { till.window->dailySalesReport(); })
        << QStringList{"DateDialog", "Reporter"};
    QTest::newRow("bill preview") << ModalCommand([](OrderTill&) {
        static_cast<DocPrint*>(documentPreview())->run(true);
    }) << QStringList{"DocPrint"};
    QTest::newRow("question box") << ModalCommand([](OrderTill& till) {
        MessageBox::ask(till.window, QMessageBox::Question, QStringLiteral("Brovanel"),
                        QStringLiteral("Do you wish to clear the Action log ?"),
                        {QStringLiteral("&Yes"), QStringLiteral("&No")}, 1, 1);
    }) << QStringList{"QMessageBox"};
}

void TestFramedWindows::modalWindowsEndMapped()
{
    QFETCH(ModalCommand, command);
    QFETCH(QStringList, windows);
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    MessageBox::resetTestHooks(); // real boxes, shown and closed
    till.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(till.window));
    constexpr int Rounds = 30;
    for (int round = 0; round < Rounds; ++round) {
        ModalCloser closer;
        command(till);
        QCOMPARE(closer.closed, windows);
        QVERIFY2(closer.unmapped.isEmpty(),
                 qPrintable(
                     QStringLiteral("round %1: %2 never mapped").arg(round).arg(closer.unmapped.join(", "))));
    }
    till.window->hide();
}

QTEST_MAIN(TestFramedWindows)
#include "tst_framedwindows.moc"
