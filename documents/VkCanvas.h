#pragma once

#include <QFrame>
#include <QPixmap>

class QMouseEvent;
class QPainter;

// A frameless drawing surface with a back buffer of its own size. A paint
// of the whole surface clears the buffer, lets the owner draw on it through
// redraw() and shows it in one blit; smaller exposures only show the buffer
// again, so the owner's slot must draw the whole picture every time.
//
// The old toolkit's "repaint without erasing" is the widget attribute
// Qt::WA_OpaquePaintEvent here: with it set, a full-width strip is enough to
// ask the owner for a new picture.
class VkCanvas : public QFrame
{
    Q_OBJECT

public:
    explicit VkCanvas(QWidget* parent = nullptr, const char* name = nullptr);
    ~VkCanvas() override;

    const QPixmap& buffer() const { return m_buffer; }

signals:
    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void redraw(QPainter* p);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void drawContents(QPainter* p);

private:
    bool needsFullRedraw(const QRect& exposed) const;
    void clearBuffer(const QSize& size);
    void redrawBuffer();

    QPixmap m_buffer;
};
