#pragma once

#include <QString>

#include <functional>

class QWidget;
class TillWindow;

// Start-up and shut-down of the till, with the application object already
// made: every window fitted onto the screen as it is shown, settings,
// translator, splash picture, the database from the settings, the Utility
// object with the site settings, the main window, the "Start up" row, the
// first login, the event loop, the "Shut Down" row.
class Startup
{
public:
    using WindowFactory = std::function<TillWindow*()>;

    explicit Startup(WindowFactory makeWindow);

    // 0 after a normal end; -1 when the database driver cannot be loaded or
    // the database cannot be opened; 1 when the site settings cannot be
    // loaded.
    int run();

    // Shortest time the start-up picture stays up after the main window is
    // shown (milliseconds).
    static constexpr int SplashMinimumMs = 1000;

private:
    QWidget* showSplash(const QString& installDir);
    bool openDatabase(QWidget* splash);
    void removeDatabase();
    void shutDown(const QString& host);

    WindowFactory m_makeWindow;
};
