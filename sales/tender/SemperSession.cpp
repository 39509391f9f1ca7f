/*
 * Wraps each SemperLink exchange in the till's window handling: a status message and a disabled
 * window while the link waits, both undone whatever the result, and the failure box unless the
 * caller turns it off. A failure gives an empty string, the same as an empty reply.
 */
#include "sales/tender/SemperSession.h"

#include "core/base/MessageBox.h"
#include "sales/tender/SemperLink.h"
#include "sales/tender/SemperPosting.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>

SemperSession::SemperSession(QMainWindow* window, SemperLink* link) : m_window(window), m_link(link) {}

void SemperSession::showFailure()
{
    MessageBox::critical(
        nullptr, QStringLiteral("Brovanel"),
        QCoreApplication::translate("Sales", "Semper Interface failure, please contact support"));
}

QString SemperSession::exchange(const QByteArray& request, bool showFailureBox)
{
    if (request.isEmpty())
        return QString();
    m_window->statusBar()->showMessage(QCoreApplication::translate("Sales", "Semper comms in progress..."));
    // Input stays out of the window while the link's own event loop runs.
    m_window->setEnabled(false);
    QByteArray reply;
    const bool ok = m_link->exchange(request, &reply);
    m_window->statusBar()->clearMessage();
    m_window->setEnabled(true);
    if (!ok) {
        if (showFailureBox)
            showFailure();
        return QString();
    }
    return QString::fromLatin1(reply);
}

QString SemperSession::lists()
{
    QString reply = exchange(SemperPosting::guestListRequest());
    // A failed guest list adds nothing, and the account list is still asked for.
    reply += exchange(SemperPosting::accountListRequest());
    return reply;
}

bool SemperSession::post(const QByteArray& posting)
{
    // Postings show no box; an empty reply counts as refused, so "OK" is true while "" or "FALSE"
    // is false.
    const QString reply = exchange(posting, false);
    return !reply.isEmpty() && !reply.contains(QLatin1String("FALSE"));
}
