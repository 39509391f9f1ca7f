#include "till/TillWindow.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "till/Utility.h"

#include <QSqlDatabase>

#include <cstdlib>

namespace {

std::function<void()> s_sessionLostHandler;
bool s_sessionLost = false;

} // namespace

TillWindow::TillWindow(QWidget* parent) : QMainWindow(parent) {}

TillWindow::~TillWindow() = default;

void TillWindow::setSessionLostHandler(std::function<void()> handler)
{
    s_sessionLostHandler = std::move(handler);
    s_sessionLost = false;
}

bool TillWindow::sessionWasLost()
{
    return s_sessionLost;
}

bool TillWindow::checkSessionStillOurs()
{
    if (!utility || utility->checkSession() != Utility::Session::Lost)
        return true;
    endLostSession();
    return false;
}

void TillWindow::endLostSession()
{
    s_sessionLost = true;
    if (s_sessionLostHandler) {
        s_sessionLostHandler();
        return;
    }
    // Another till holds this user now: leave at once, as after a power cut,
    // but keep the settings written so far.
    if (settings)
        settings->sync();
    std::_Exit(0);
}
