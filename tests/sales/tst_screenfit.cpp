/*
 * Table-driven check of ScreenFit::fitted, which takes the wanted window rectangle and the
 * available screen area and returns the rectangle to use. Each row gives the wanted, the available
 * and the expected rectangle.
 */
#include "sales/ScreenFit.h"

#include <QTest>

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
};

void TestScreenFit::fitted_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    const QRect small(0, 0, 800, 600);
    QTest::newRow("default layout on an 800x600 screen")
        << QRect(30, 46, 800, 600) << small << QRect(0, 0, 800, 600);
    QTest::newRow("fits already") << QRect(30, 46, 640, 480) << small << QRect(30, 46, 640, 480);
    // Both too large and too far over: the size is clamped to 800x600 and the origin pulled back
    // to the screen's corner.
    QTest::newRow("saved on a larger screen")
        << QRect(900, 700, 1024, 768) << small << QRect(0, 0, 800, 600);
    QTest::newRow("off to the left and top")
        << QRect(-200, -50, 400, 300) << small << QRect(0, 0, 400, 300);
    // Only y moves, from 10 down to the panel's edge at 32; x stays at 1700 because 1700 + 800
    // fits within 1280 + 1920.
    QTest::newRow("panel taking the top of a second screen")
        << QRect(1700, 10, 800, 600) << QRect(1280, 32, 1920, 1048) << QRect(1700, 32, 800, 600);
    // An empty available rectangle leaves the wanted one unchanged.
    QTest::newRow("no screen known") << QRect(30, 46, 800, 600) << QRect() << QRect(30, 46, 800, 600);
}

void TestScreenFit::fitted()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(ScreenFit::fitted(wanted, available), expected);
}

// Only geometry is computed, so no QApplication is created.
QTEST_APPLESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
