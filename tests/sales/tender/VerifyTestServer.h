/*
 * Runs a TLS HTTP endpoint on the loopback address in a thread of its own, so a client that blocks
 * the test thread can still be answered. startServing starts the thread and polls until run has
 * published the listening port or flagged a failed listen. setAnswer and lastRequest share the
 * status, body, hang flag and last request with the server thread under one mutex. Each connection
 * is read until the blank line that ends the headers, is recorded, and gets a JSON response with a
 * Content-Length before it is closed. makeTestCertificate makes the PEM pair the constructor's
 * paths are meant to name.
 */
#pragma once

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>

#include <atomic>

// A verify endpoint on 127.0.0.1 over TLS with a certificate made for the
// test, in a thread of its own (the client blocks its caller). Each request
// gets the answer set last; "hang" answers nothing and keeps the connection.
class VerifyTestServer : public QThread
{
public:
    VerifyTestServer(const QString& certFile, const QString& keyFile)
        : m_certFile(certFile), m_keyFile(keyFile)
    {
    }

    ~VerifyTestServer() override
    {
        // Ends the event loop that run entered with exec and joins the thread, so the server
        // living on run's stack is gone before these members are destroyed.
        quit();
        wait();
    }

    quint16 startServing()
    {
        start();
        // Returns 0 when listen failed; otherwise it waits until run has stored the port, which
        // happens only after listen succeeds.
        while (m_port == 0 && !m_failed)
            QThread::msleep(10);
        return m_port;
    }

    void setAnswer(int status, const QByteArray& body, bool hang = false)
    {
        QMutexLocker lock(&m_mutex);
        m_status = status;
        m_body = body;
        m_hang = hang;
    }

    QByteArray lastRequest()
    {
        QMutexLocker lock(&m_mutex);
        return m_request;
    }

protected:
    void run() override
    {
        QFile certFile(m_certFile);
        QFile keyFile(m_keyFile);
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        QSslServer server;
        server.setSslConfiguration(config);
        // Connected before listen so no early connection is missed; each signal drains every
        // connection that is pending.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
            while (QTcpSocket* peer = server.nextPendingConnection())
                serve(peer);
        });
        if (!server.listen(QHostAddress::LocalHost)) {
            m_failed = true;
            return;
        }
        m_port = server.serverPort();
        exec();
    }

private:
    void serve(QTcpSocket* peer)
    {
        // A buffer per connection, on the heap and freed when the socket is destroyed, because
        // readyRead can deliver the request in several pieces.
        auto* request = new QByteArray;
        QObject::connect(peer, &QObject::destroyed, [request] { delete request; });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, request] {
            *request += peer->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            QMutexLocker lock(&m_mutex);
            m_request = *request;
            // With hang set, the request is still recorded but the socket stays open and
            // unanswered.
            if (m_hang)
                return;
            peer->write("HTTP/1.1 " + QByteArray::number(m_status) +
                        " Answer\r\nContent-Type: application/json\r\n" + "Content-Length: " +
                        QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
            peer->disconnectFromHost();
        });
    }

    QString m_certFile;
    QString m_keyFile;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_failed{false};
    QMutex m_mutex;
    int m_status = 200;
    QByteArray m_body;
    bool m_hang = false;
    QByteArray m_request;
};

// Makes a certificate and key for 127.0.0.1 in `folder` (cert.pem, key.pem).
inline bool makeTestCertificate(const QString& folder)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", "key.pem", "-out", "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}
