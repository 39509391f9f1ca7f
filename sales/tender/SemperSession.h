#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class QMainWindow;
class SemperLink;

// The Semper exchanges as the till runs them: the window disabled and a
// status text shown while the link waits, the failure box after a failed
// exchange, and each posting judged on its own answer alone.
class SemperSession
{
public:
    SemperSession(QMainWindow* window, SemperLink* link);

    // The reply; empty after a failure, which is shown when showFailure.
    QString exchange(const QByteArray& request, bool showFailure = true);
    // The guest list followed by the account list (a failed one adds nothing).
    QString lists();
    // True when the server answered the posting without "FALSE".
    bool post(const QByteArray& posting);

    static void showFailure();

private:
    QPointer<QMainWindow> m_window;
    SemperLink* m_link;
};
