/*
 * Tests ScreenFit in two ways. The pure fitted() function moves and shrinks a wanted rectangle
 * into an available one. After fitEveryWindow(), windows shown on the 800x600 test screen are kept
 * on it. The second test shows a dialog with a stored or default geometry, checks its frame size
 * and isOnScreen(), then enlarges and re-shows it to check that the fit applies again on a later
 * show.
 */
#include "core/widgets/ScreenFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
    void fitsWindowsAsTheyAreShown_data();
    void fitsWindowsAsTheyAreShown();
};

void TestScreenFit::fitted_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    const QRect small(0, 0, 800, 600);
    // fitted() cuts the size to the available area, then moves the rectangle inside it. For
    // example, 1024x768 at 900,700 becomes 800x600 at 0,0, a rectangle left of or above the area
    // is pushed to its edge, and a null area returns the wanted rectangle unchanged.
    QTest::newRow("default layout on an 800x600 screen")
        << QRect(30, 46, 800, 600) << small << QRect(0, 0, 800, 600);
    QTest::newRow("fits already") << QRect(30, 46, 640, 480) << small << QRect(30, 46, 640, 480);
    QTest::newRow("saved on a larger screen") << QRect(900, 700, 1024, 768) << small << QRect(0, 0, 800, 600);
    QTest::newRow("off to the left and top") << QRect(-200, -50, 400, 300) << small << QRect(0, 0, 400, 300);
    // The second screen's top 32 pixels are taken, so only y moves, from 10 to 32; x and size
    // already fit.
    QTest::newRow("panel taking the top of a second screen")
        << QRect(1700, 10, 800, 600) << QRect(1280, 32, 1920, 1048) << QRect(1700, 32, 800, 600);
    QTest::newRow("no screen known") << QRect(30, 46, 800, 600) << QRect() << QRect(30, 46, 800, 600);
}

void TestScreenFit::fitted()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(ScreenFit::fitted(wanted, available), expected);
}

void TestScreenFit::fitsWindowsAsTheyAreShown_data()
{
    // The test screen is 800x600; the offscreen window system draws a frame
    // of 2 pixels round each window.
    QTest::addColumn<QRect>("stored"); // null: the form's own size, centred over its parent
    QTest::addColumn<QSize>("frameSize");
    // A stored preview size taller than the screen.
    QTest::newRow("too tall") << QRect(0, 0, 525, 790) << QSize(529, 600);
    QTest::newRow("too wide and off to the right") << QRect(400, 10, 803, 467) << QSize(800, 471);
    QTest::newRow("stored place and size that fit are kept") << QRect(50, 60, 300, 200) << QSize(304, 204);
    QTest::newRow("form default over a parent") << QRect() << QSize(791, 600);
}

void TestScreenFit::fitsWindowsAsTheyAreShown()
{
    QFETCH(QRect, stored);
    QFETCH(QSize, frameSize);
    // The expected sizes assume an 800x600 available area, so the test stops here on any other
    // screen.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
    ScreenFit::fitEveryWindow();
    // A second call must not add a second fit.
    ScreenFit::fitEveryWindow(); // twice changes nothing

    QWidget parent;
    parent.setGeometry(500, 300, 200, 100);
    parent.show();
    QDialog dialog(&parent);
    // The form default 787x609 plus the 4-pixel frame is 791x613, so only the height is cut, to
    // 600.
    if (stored.isNull())
        dialog.resize(787, 609);
    else
        dialog.setGeometry(stored);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.frameGeometry().size(), frameSize);
    QVERIFY(ScreenFit::isOnScreen(&dialog));
    // The geometry is compared only when the frame is the stored size plus 4, meaning nothing was
    // shrunk; for the 300x200 row the frame is 304x204.
    if (stored.size() + QSize(4, 4) == frameSize)
        QCOMPARE(dialog.geometry(), stored);

    // Shown again after the program made it larger than the screen.
    dialog.hide();
    // 900x700 exceeds the screen, so the fit on this show must bring the frame back to exactly
    // 800x600.
    dialog.resize(900, 700);
    dialog.show();
    QVERIFY(ScreenFit::isOnScreen(&dialog));
    QCOMPARE(dialog.frameGeometry().size(), QSize(800, 600));
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
