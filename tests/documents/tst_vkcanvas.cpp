/*
 * Exercises VkCanvas, a frameless widget that asks its owner to draw through the redraw signal,
 * which carries a QPainter onto an off-screen buffer, and then shows that buffer. The tests read
 * the result two ways: from a grab of the widget as shown, and from buffer() directly. They also
 * cover which repaints emit redraw, what shows when no slot is connected, and how mouse events are
 * handed on through the mousePress and mouseMove signals.
 */
#include "documents/VkCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

class TestVkCanvas : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatTheOwnerDraws();
    void onlyFullRepaintsAskTheOwner_data();
    void onlyFullRepaintsAskTheOwner();
    void withoutOwnerShowsBackground();
    void releaseReachesMoveListeners();
};

namespace {

// Owner slot: a red square in the top-left quarter on whatever was there.
void drawRedSquare(QPainter* p)
{
    p->fillRect(0, 0, 40, 30, Qt::red);
}

QColor pixelAt(QWidget& widget, int x, int y)
{
    // grab() renders the widget through its own paint path, so this reads what would be on screen
    // rather than the buffer.
    return widget.grab().toImage().pixelColor(x, y);
}

} // namespace

void TestVkCanvas::showsWhatTheOwnerDraws()
{
    VkCanvas canvas(nullptr, "Canvas");
    QCOMPARE(canvas.objectName(), QStringLiteral("Canvas"));
    QCOMPARE(canvas.frameStyle(), int(QFrame::NoFrame));
    QPalette palette = canvas.palette();
    palette.setColor(canvas.backgroundRole(), Qt::white);
    canvas.setPalette(palette);
    canvas.resize(80, 60);
    connect(&canvas, &VkCanvas::redraw, &canvas, drawRedSquare);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));

    QCOMPARE(pixelAt(canvas, 5, 5), QColor(Qt::red));
    QCOMPARE(pixelAt(canvas, 60, 50), QColor(Qt::white));
    // fillRect covers x 0 to 39 and y 0 to 29, so (39, 29) is the square's last pixel and (40, 30)
    // is the first one outside it.
    QCOMPARE(canvas.buffer().toImage().pixelColor(39, 29), QColor(Qt::red));
    QCOMPARE(canvas.buffer().toImage().pixelColor(40, 30), QColor(Qt::white));

    // The buffer starts cleared on every full redraw: an owner that stops
    // drawing leaves only the background.
    disconnect(&canvas, &VkCanvas::redraw, nullptr, nullptr);
    // repaint() paints at once, so the check that follows needs no wait.
    canvas.repaint();
    QCOMPARE(pixelAt(canvas, 5, 5), QColor(Qt::white));
}

void TestVkCanvas::onlyFullRepaintsAskTheOwner_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<int>("redraws");

    QTest::newRow("whole frame") << QRect(0, 0, 80, 60) << false << 1;
    QTest::newRow("small part") << QRect(10, 10, 20, 20) << false << 0;
    QTest::newRow("full-width strip, erasing") << QRect(0, 10, 80, 20) << false << 0;
    QTest::newRow("full-width strip, not erasing") << QRect(0, 10, 80, 20) << true << 1;
    QTest::newRow("full-height column, not erasing") << QRect(10, 0, 20, 60) << true << 0;
}

void TestVkCanvas::onlyFullRepaintsAskTheOwner()
{
    QFETCH(QRect, area);
    QFETCH(bool, opaque);
    QFETCH(int, redraws);

    VkCanvas canvas;
    canvas.resize(80, 60);
    // Sets or clears WA_OpaquePaintEvent for each row; the rows show that this decides whether a
    // full-width strip asks the owner to draw.
    canvas.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    int frame = 0;
    connect(&canvas, &VkCanvas::redraw, &canvas, [&frame](QPainter* p) {
        ++frame;
        // The first frame paints blue and every later one paints green, so the buffer's colour
        // tells whether the owner was asked again.
        p->fillRect(0, 0, 80, 60, frame == 1 ? Qt::blue : Qt::green);
    });
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    // Waits for the first paint, so the spy created next counts only the repaint below; repaint is
    // synchronous, so the count can be read straight after it.
    QTRY_COMPARE(frame, 1);

    QSignalSpy spy(&canvas, &VkCanvas::redraw);
    canvas.repaint(area);
    QCOMPARE(spy.count(), redraws);
    // A plain copy shows the picture as last drawn.
    QCOMPARE(canvas.buffer().toImage().pixelColor(15, 15), redraws ? QColor(Qt::green) : QColor(Qt::blue));
}

void TestVkCanvas::withoutOwnerShowsBackground()
{
    QPixmap tile(4, 4);
    tile.fill(Qt::yellow);
    {
        QPainter p(&tile);
        p.fillRect(0, 0, 2, 2, Qt::darkGreen);
    }

    VkCanvas canvas;
    canvas.resize(30, 20);
    QPalette palette = canvas.palette();
    palette.setColor(canvas.backgroundRole(), Qt::cyan);
    canvas.setPalette(palette);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QCOMPARE(pixelAt(canvas, 29, 19), QColor(Qt::cyan));

    // A pixmap brush tiles: (5, 5) lies one pixel into the second tile in each direction, which
    // puts it inside that tile's 2 by 2 green corner.
    palette.setBrush(canvas.backgroundRole(), QBrush(tile));
    canvas.setPalette(palette);
    canvas.repaint();
    const QImage shown = canvas.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::darkGreen));
    QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::yellow));
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::darkGreen)); // tiled from (0, 0)
}

void TestVkCanvas::releaseReachesMoveListeners()
{
    VkCanvas canvas;
    canvas.resize(50, 50);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));

    QList<std::tuple<QEvent::Type, Qt::MouseButton, Qt::MouseButtons, QPoint>> moves;
    int presses = 0;
    connect(&canvas, &VkCanvas::mouseMove, &canvas, [&moves](QMouseEvent* e) {
        moves.append({e->type(), e->button(), e->buttons(), e->position().toPoint()});
    });
    connect(&canvas, &VkCanvas::mousePress, &canvas, [&presses](QMouseEvent*) { ++presses; });

    // The press and the release come at different points, so the recorded position shows which of
    // the two events reached mouseMove.
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 22));
    QCOMPARE(presses, 1);
    // Only the release reaches mouseMove; the press goes to mousePress alone.
    QCOMPARE(moves.size(), 1);
    QCOMPARE(std::get<0>(moves.first()), QEvent::MouseButtonRelease);
    // The release is handed on with Qt::NoButton both as its button and as the set of buttons
    // held.
    QCOMPARE(std::get<1>(moves.first()), Qt::NoButton);
    QCOMPARE(std::get<2>(moves.first()), Qt::MouseButtons(Qt::NoButton));
    QCOMPARE(std::get<3>(moves.first()), QPoint(20, 22));
}

QTEST_MAIN(TestVkCanvas)
#include "tst_vkcanvas.moc"
