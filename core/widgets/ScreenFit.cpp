#include "core/widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// The frame a window manager commonly draws: a title bar and thin borders.
// A window is fitted with it while its own frame is not known yet; a guess
// too large costs the window a few pixels until its frame is known and it
// is fitted again.
constexpr QMargins TypicalFrame(4, 30, 4, 4);

// Where a window fitted with a guessed frame wanted to be, and where it was
// put; it is fitted again once its own frame is known.
constexpr const char* WantedProperty = "_screenFitWanted";
constexpr const char* GivenProperty = "_screenFitGiven";

bool isFramed(const QWidget* window)
{
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame as the window system knows it now. The widget's own figure is
// refreshed only by its move and resize events, so ask the window.
QMargins knownFrame(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle())
        return handle->frameMargins();
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// A frame the same window manager drew round another window: the active
// one first, then any framed window on view.
QMargins borrowedFrame(const QWidget* window)
{
    QList<QWidget*> others = QApplication::topLevelWidgets();
    others.prepend(QApplication::activeWindow());
    for (const QWidget* other : others) {
        if (!other || other == window || !other->isVisible() || !isFramed(other) ||
            (other->windowState() & Qt::WindowFullScreen))
            continue;
        const QMargins frame = knownFrame(other);
        if (!frame.isNull())
            return frame;
    }
    return {};
}

// The frame a window will get, and whether it is a guess. Under a window
// manager a window has no frame until it is first mapped: then it borrows
// another window's, or, as the first window of all, takes a typical one.
QMargins frameMargins(const QWidget* window, bool* guessed)
{
    *guessed = false;
    const QMargins own = knownFrame(window);
    if (!own.isNull() || !isFramed(window))
        return own;
    *guessed = true;
    const QMargins borrowed = borrowedFrame(window);
    return borrowed.isNull() ? TypicalFrame : borrowed;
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
    bool guessed = false;
    const QMargins frame = frameMargins(window, &guessed);
    const QRect target = fitted(wanted, screen->availableGeometry() - frame);
    if (guessed) {
        window->setProperty(WantedProperty, wanted);
        window->setProperty(GivenProperty, target);
    } else {
        window->setProperty(WantedProperty, QVariant());
        window->setProperty(GivenProperty, QVariant());
    }
    if (target != window->geometry())
        window->setGeometry(target);
}

void ScreenFit::fit(QWidget* window)
{
    // A window still where a fit with a guessed frame put it wants to be
    // where it wanted then.
    const QVariant given = window->property(GivenProperty);
    if (given.isValid() && given.toRect() == window->geometry())
        place(window, window->property(WantedProperty).toRect());
    else
        place(window, window->geometry());
}

void ScreenFit::refitOnceFramed(QWidget* window)
{
    if (!window->property(GivenProperty).isValid() || knownFrame(window).isNull())
        return;
    fit(window);
}

void ScreenFit::fitEveryWindow()
{
    auto* app = QCoreApplication::instance();
    if (!app || app->findChild<ScreenFit*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ScreenFit(app));
}

QMargins ScreenFit::typicalFrame()
{
    return TypicalFrame;
}

bool ScreenFit::isOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    const QRect frame =
        window->windowHandle() ? window->windowHandle()->frameGeometry() : window->frameGeometry();
    return screen && screen->availableGeometry().contains(frame);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::Paint:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (!isFittedKind(widget))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        // The show event comes after the window has taken its size and, for
        // a dialog, its place over its parent, and before it is mapped.
        fit(widget);
    } else {
        // The window manager tells a window's frame only after it has
        // framed the window: the first of these events after that fits it
        // again with its own frame.
        refitOnceFramed(widget);
    }
    return QObject::eventFilter(watched, event);
}
