#pragma once

#include <QMainWindow>

#include <functional>

// The till's main window as start-up sees it. Start-up creates it after the
// Utility object has loaded the site settings, shows it, and calls logout()
// once; logout() must return only when a user is logged in.
class TillWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit TillWindow(QWidget* parent = nullptr);
    ~TillWindow() override;

    // What happens when the upkeep finds the session taken over elsewhere.
    // By default the process ends at once with status 0, without the
    // shut-down row; tests replace it.
    static void setSessionLostHandler(std::function<void()> handler);
    static bool sessionWasLost();

public slots:
    virtual void logout() = 0;

protected:
    // The one-session part of the upkeep: ends the program when the
    // logged-in user's Login row is gone or names another till. A failing
    // statement only skips this tick. Returns false when the session ended.
    bool checkSessionStillOurs();
    // The one orderly way out after a lost session.
    static void endLostSession();
};
