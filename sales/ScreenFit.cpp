/*
 * Keeps a window with stored geometry on a screen: fitted shrinks a rectangle to the available
 * size and slides it inside, and place picks the screen and takes the window frame off that
 * screen's area first.
 */
#include "sales/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect ScreenFit::fitted(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty() || available.contains(wanted))
        return wanted;
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    // Worked case: wanted x 900, width 400, available 0 to 1023; the last allowed left edge is
    // 1023 - 400 + 1 = 624, so x becomes 624.
    const int left = std::clamp(wanted.left(), available.left(), available.right() - width + 1);
    const int top = std::clamp(wanted.top(), available.top(), available.bottom() - height + 1);
    return QRect(left, top, width, height);
}

void ScreenFit::place(QWidget* window, const QRect& wanted)
{
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->setGeometry(wanted);
        return;
    }
    // The stored numbers place the contents; once the window is shown its
    // frame is known and must fit as well.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // Margins are the gaps between the frame and the inner geometry on each side; taking them off
    // the available area leaves room for the frame.
    const QMargins frameMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                frame.right() - inner.right(), frame.bottom() - inner.bottom());
    window->setGeometry(fitted(wanted, screen->availableGeometry() - frameMargins));
}
