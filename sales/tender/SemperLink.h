#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QEventLoop;
class QTcpSocket;

// One exchange with the Semper room and account server: connect, write one
// request, read until the server closes the connection. The event loop runs
// meanwhile (the caller disables its window); every exchange ends within
// the time-out, and a reply longer than maxReplyBytes is a failure, so a
// server that never closes or never stops talking cannot hold the till.
//
// The socket belongs to the caller. Its signals reach socketConnected(),
// socketReadyRead(), socketConnectionClosed() and socketError(): connected
// here when the link is built with connectSignals, else by the owner.
class SemperLink : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxReplyBytes = 1 << 20;
    static constexpr int defaultTimeoutMs = 30000;

    SemperLink(QTcpSocket* socket, bool connectSignals, QObject* parent = nullptr);
    ~SemperLink() override;

    // "/Global/Semper/Host" (default the till itself) and "/Global/Semper/port"
    // (default 1600), read at every exchange.
    static QString host();
    static int port();

    // Sends the request and returns true with the whole reply, or false
    // (error() tells why) after a socket error, the time-out or an
    // oversized reply. An empty request sends nothing and returns true.
    bool exchange(const QByteArray& request, QByteArray* reply);
    QString error() const { return m_error; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    void socketConnected();
    void socketReadyRead();
    void socketConnectionClosed();
    void socketError(int error);

private:
    void finish(bool failed, const QString& error);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_reply;
    QString m_error;
    bool m_running = false;
    bool m_failed = false;
    int m_timeoutMs = defaultTimeoutMs;
    QEventLoop* m_loop = nullptr;
};
