#pragma once

#include <QTcpServer>
#include <QTcpSocket>

// A Semper server on 127.0.0.1 for one exchange at a time: it records the
// bytes of the request and answers as told.
class SemperTestServer : public QObject
{
public:
    enum Behaviour
    {
        Answer,  // write `answer` once the request's "<EOF>" has come, then close
        Silence, // accept, read, never answer, never close
        Endless  // answer without end
    };

    SemperTestServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &SemperTestServer::accept);
    }

    quint16 port() const { return m_server.serverPort(); }

    Behaviour behaviour = Answer;
    QByteArray answer;
    // Answers for the next requests, in order; `answer` once they run out.
    QList<QByteArray> answers;
    QByteArray received;
    QList<QByteArray> requests;
    int connections = 0;

private:
    void accept()
    {
        QTcpSocket* peer = m_server.nextPendingConnection();
        ++connections;
        received.clear();
        connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
            received += peer->readAll();
            if (!received.endsWith("EOF>"))
                return;
            requests << received;
            if (behaviour == Answer) {
                peer->write(answers.isEmpty() ? answer : answers.takeFirst());
                peer->disconnectFromHost();
            } else if (behaviour == Endless) {
                const QByteArray chunk(64 * 1024, 'x');
                connect(peer, &QTcpSocket::bytesWritten, peer, [peer, chunk] {
                    if (peer->bytesToWrite() < chunk.size())
                        peer->write(chunk);
                });
                peer->write(chunk);
            }
        });
    }

    QTcpServer m_server;
};
