#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Every window stays reachable on the screen the till has (a touch screen
// of 800x600 is common): a layout a user saved on a larger screen, a stored
// preview size or a form's own default is moved, and if need be shrunk,
// onto the screen, so no button lies off it. A size that fits is kept.
//
// The frame the window manager draws round a window (title bar, borders)
// must fit as well. A window manager tells a window's frame only once it has
// framed it, after the window is first shown: until then the window is
// fitted with the frame of another window of the program, or, the first
// window of all, with a typical frame, and fitted again with its own as soon
// as that is known.
//
// A fit only moves and resizes a window, never hides, re-shows or changes
// its state: a window hidden and shown again while the window manager is
// still framing or unmapping it can stay unmapped, and a modal one then
// holds the till behind a window nobody sees.
//
// Startup calls fitEveryWindow() once, so each top-level window and dialog
// (message boxes and the toolkit's own dialogs among them) is fitted as it
// is shown; a window that places itself from stored numbers while it is
// shown calls place(). A window whose minimum size is larger than the
// screen cannot be fitted: keep forms within 800x600 at their minimum.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    // `wanted` moved, and shrunk where it is larger, to lie inside
    // `available`; unchanged where it already does.
    static QRect fitted(const QRect& wanted, const QRect& available);
    // Sets the window's geometry to `wanted`, fitted to the screen that
    // holds its centre (the primary screen if none does).
    static void place(QWidget* window, const QRect& wanted);
    // The window's present geometry fitted as place() does.
    static void fit(QWidget* window);
    // From now on every top-level window and dialog of the application is
    // fitted each time it is shown. Calling it again changes nothing.
    static void fitEveryWindow();

    // The frame taken for a window before any frame of the program's
    // windows is known (title bar and borders as window managers commonly
    // draw them).
    static QMargins typicalFrame();

    // True when the window with its frame lies inside the available area
    // of its screen (tests and look checks).
    static bool isOnScreen(const QWidget* window);

protected:
    // Fits the window again when it was fitted with a guessed frame and its
    // own is known now.
    static void refitOnceFramed(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenFit(QObject* parent) : QObject(parent) {}
};
