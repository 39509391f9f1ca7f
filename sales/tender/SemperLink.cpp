/*
 * Runs one blocking request and reply over a socket the caller owns by running a local event loop
 * until the exchange ends. exchange() resets the state, arms a single-shot timer and connects; the
 * socket's signals do the rest, socketConnected() writing the request and socketReadyRead()
 * gathering the reply up to a cap. A close, an error, an oversized reply or the time-out all go
 * through finish(), which records the outcome, aborts the socket on failure and quits the loop.
 * m_running refuses a second exchange while one waits and turns late signals into no-ops.
 */
#include "sales/tender/SemperLink.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

SemperLink::SemperLink(QTcpSocket* socket, bool connectSignals, QObject* parent)
    : QObject(parent), m_socket(socket)
{
    // Without connectSignals the owner must route the four socket signals here itself.
    if (!connectSignals)
        return;
    connect(socket, &QTcpSocket::connected, this, &SemperLink::socketConnected);
    connect(socket, &QTcpSocket::readyRead, this, &SemperLink::socketReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &SemperLink::socketConnectionClosed);
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { socketError(int(error)); });
}

SemperLink::~SemperLink() = default;

QString SemperLink::host()
{
    return settings->text(SettingsKeys::SemperHost);
}

int SemperLink::port()
{
    return settings->number(SettingsKeys::SemperPort);
}

bool SemperLink::exchange(const QByteArray& request, QByteArray* reply)
{
    reply->clear();
    if (request.isEmpty())
        return true;
    // m_socket is a QPointer, so a deleted socket reads as null; m_running still set means another
    // exchange is waiting in its own loop.
    if (!m_socket || m_running) {
        m_error = tr("Semper link busy");
        return false;
    }
    // A connection left over from an earlier exchange would mix its bytes in.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();

    m_request = request;
    m_reply.clear();
    m_error.clear();
    m_failed = false;
    m_running = true;

    QEventLoop loop;
    m_loop = &loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, this,
            [this] { finish(true, tr("No answer from Semper within %1 seconds").arg(m_timeoutMs / 1000)); });
    timeout.start(m_timeoutMs);
    m_socket->connectToHost(host(), quint16(port()));
    // finish() may already have run inside connectToHost(); its quit() would not end a loop
    // started afterwards, so the loop is entered only while still running.
    if (m_running)
        loop.exec();
    m_loop = nullptr;
    m_request.clear();

    if (!m_failed)
        *reply = m_reply; // a failed exchange hands back nothing
    m_reply.clear();
    return !m_failed;
}

void SemperLink::socketConnected()
{
    if (!m_running || m_request.isEmpty())
        return;
    m_socket->write(m_request);
    m_request.clear();
}

void SemperLink::socketReadyRead()
{
    if (!m_running) {
        m_socket->readAll(); // nothing asked for it
        return;
    }
    // Reads at most maxReplyBytes + 1 − held bytes, so the buffer ends at most one byte past the
    // cap: with 1048576 bytes held, one more byte makes the reply a failure.
    m_reply += m_socket->read(qint64(maxReplyBytes) + 1 - m_reply.size());
    if (m_reply.size() > maxReplyBytes)
        finish(true, tr("Semper reply longer than %1 bytes").arg(maxReplyBytes));
}

void SemperLink::socketConnectionClosed()
{
    if (!m_running)
        return;
    // Bytes still unread are taken before success is decided; if that read overflowed, finish()
    // already failed the exchange and the check below skips.
    socketReadyRead(); // what arrived with the close
    if (m_running)
        finish(false, QString());
}

void SemperLink::socketError(int error)
{
    // The server ends every reply by closing: that is no error.
    if (!m_running || error == QAbstractSocket::RemoteHostClosedError)
        return;
    finish(true, tr("Semper Interface Error number %1 occurred\n").arg(error));
}

void SemperLink::finish(bool failed, const QString& error)
{
    // Only the first of close, error, time-out or overflow decides the outcome.
    if (!m_running)
        return;
    m_running = false;
    m_failed = failed;
    m_error = error;
    // Aborting drops the connection so its remaining bytes and signals cannot reach a later
    // exchange; on success the server has already closed.
    if (failed)
        m_socket->abort();
    if (m_loop)
        m_loop->quit();
}
