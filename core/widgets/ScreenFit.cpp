#include "core/widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QScreen* screenFor(const QWidget* window, const QRect& wanted)
{
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen;
}

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// The frame a window will get. Before it is first mapped the window system
// has not told us its own: a framed window then borrows the frame of the
// active window, which the same window manager drew.
QMargins frameMargins(const QWidget* window)
{
    const QMargins own = marginsOf(window);
    if (!own.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    const QWidget* active = QApplication::activeWindow();
    return active && active != window ? marginsOf(active) : own;
}

// Top-level windows and dialogs in their normal state: a full-screen or
// maximised window already has the screen's size, and menus and other
// pop-ups are placed by the toolkit.
bool isFittedKind(const QWidget* widget)
{
    if (!widget->isWindow() || (widget->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

QRect ScreenFit::fitted(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty() || available.contains(wanted))
        return wanted;
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    const int left = std::clamp(wanted.left(), available.left(), available.right() - width + 1);
    const int top = std::clamp(wanted.top(), available.top(), available.bottom() - height + 1);
    return QRect(left, top, width, height);
}

void ScreenFit::place(QWidget* window, const QRect& wanted)
{
    const QScreen* screen = screenFor(window, wanted);
    if (!screen) {
        window->setGeometry(wanted);
        return;
    }
    // The stored numbers place the contents; the frame must fit as well.
    const QRect target = fitted(wanted, screen->availableGeometry() - frameMargins(window));
    if (target != window->geometry())
        window->setGeometry(target);
}

void ScreenFit::fit(QWidget* window)
{
    place(window, window->geometry());
}

void ScreenFit::fitEveryWindow()
{
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<ScreenFit*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ScreenFit(app));
}

bool ScreenFit::isOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen && screen->availableGeometry().contains(window->frameGeometry());
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes after the window has taken its size and, for a
    // dialog, its place over its parent, and before it is mapped.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isFittedKind(widget))
            fit(widget);
    }
    return QObject::eventFilter(watched, event);
}
