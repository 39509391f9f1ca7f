/*
 * Paints through an off-screen pixmap. A resize clears it, a paint judged full refills it through
 * the redraw() signal, and every paint copies it to the origin. Mouse presses and moves go out as
 * signals.
 */
#include "documents/VkCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

VkCanvas::VkCanvas(QWidget* parent, const char* name) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(0);
}

VkCanvas::~VkCanvas() = default;

void VkCanvas::mousePressEvent(QMouseEvent* e)
{
    emit mousePress(e);
}

void VkCanvas::mouseMoveEvent(QMouseEvent* e)
{
    emit mouseMove(e);
}

// There is no release signal: listeners of mouseMove see the release as an
// event of the release type with no button held.
void VkCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    // Buttons and modifiers are dropped, so listeners cannot tell which button was released.
    QMouseEvent release(QEvent::MouseButtonRelease, e->position(), e->globalPosition(), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    emit mouseMove(&release);
}

void VkCanvas::drawContents(QPainter* p)
{
    emit redraw(p);
}

void VkCanvas::resizeEvent(QResizeEvent* e)
{
    // After this the buffer already has the new size, so the paint that follows redraws only if
    // its rectangle qualifies in needsFullRedraw().
    clearBuffer(e->size());
    QFrame::resizeEvent(e);
}

void VkCanvas::paintEvent(QPaintEvent* e)
{
    if (needsFullRedraw(e->rect()))
        redrawBuffer();
    QPainter screen(this);
    screen.drawPixmap(0, 0, m_buffer);
}

bool VkCanvas::needsFullRedraw(const QRect& exposed) const
{
    // A buffer of another size, such as the null one before the first paint, always needs a new
    // picture. Otherwise only a full-width strip does, and only when it is full height or the
    // widget is opaque.
    if (m_buffer.deviceIndependentSize().toSize() != size())
        return true;
    if (exposed.width() != width())
        return false;
    return exposed.height() == height() || testAttribute(Qt::WA_OpaquePaintEvent);
}

void VkCanvas::clearBuffer(const QSize& size)
{
    const qreal ratio = devicePixelRatio();
    // The buffer holds size times ratio device pixels, so 200×100 at ratio 2 is 400×200.
    if (m_buffer.deviceIndependentSize().toSize() != size || m_buffer.devicePixelRatio() != ratio) {
        m_buffer = QPixmap(size * ratio);
        m_buffer.setDevicePixelRatio(ratio);
    }
    m_buffer.fill(palette().color(backgroundRole()));
}

void VkCanvas::redrawBuffer()
{
    clearBuffer(size());
    // A zero-sized widget leaves a null pixmap, which cannot be painted on.
    if (m_buffer.isNull())
        return;
    QPainter painter(&m_buffer);
    const QBrush background = palette().brush(backgroundRole());
    if (!background.texture().isNull())
        painter.drawTiledPixmap(m_buffer.rect(), background.texture(), QPoint(0, 0));
    drawContents(&painter);
    drawFrame(&painter);
    painter.end();
}
