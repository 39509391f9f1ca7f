#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// A scripted SMTP server on 127.0.0.1 for tests. By default it greets with
// 220, answers HELO, MAIL, RCPT with 250, DATA with 354, the end of the data
// with 250 and QUIT with 221, and records everything the client sends.
//
// Each step can instead answer with other reply bytes (sent in several
// pieces, a short pause apart, to split a reply across reads), stay silent,
// or drop the connection.
class SmtpTestServer : public QObject
{
    Q_OBJECT

public:
    enum Step
    {
        Greeting,
        Helo,
        MailFrom,
        RcptTo,
        Data,
        Message,
        Quit
    };
    enum class Action
    {
        Answer,
        Stall,
        Drop
    };

    explicit SmtpTestServer(QObject* parent = nullptr);
    ~SmtpTestServer() override;

    // Listens on 127.0.0.1 at a free port; false when that fails.
    bool listen();
    quint16 port() const;

    // The reply of one step, given as the pieces in which it is written.
    void setReply(Step step, const QList<QByteArray>& pieces);
    void setAction(Step step, Action action);
    void setPiecePauseMs(int ms) { m_piecePauseMs = ms; }
    // RCPT TO for `address` is answered "550 no such user"; other
    // recipients get the reply of the step.
    void refuseRecipient(const QByteArray& address) { m_refusedRecipients.append(address); }

    // Command lines as received, without their CR LF (the data excluded).
    QList<QByteArray> commands() const { return m_commands; }
    // The raw bytes sent after the go-ahead for DATA, up to and without the
    // terminating "." CR LF line: dot-stuffing and line ends as on the wire.
    QByteArray rawMessage() const { return m_message; }
    // The message as the server delivers it: the first period of every line
    // that starts with one removed.
    QByteArray deliveredMessage() const;
    // Everything the client sent, byte for byte.
    QByteArray received() const { return m_received; }
    bool messageComplete() const { return m_messageComplete; }
    // Messages taken to the end of their data, over every connection.
    int messageCount() const { return m_messageCount; }
    int connectionCount() const { return m_connectionCount; }

    static QByteArray stepName(Step step);

signals:
    void messageReceived();

private:
    void acceptConnection();
    void readClient();
    void handleLine(const QByteArray& line);
    void respond(Step step);
    static Step stepForCommand(const QByteArray& line, bool* known);

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QHash<int, QList<QByteArray>> m_replies;
    QHash<int, Action> m_actions;
    int m_piecePauseMs = 40;
    QByteArray m_pending;
    bool m_inData = false;
    bool m_messageComplete = false;
    int m_connectionCount = 0;
    int m_messageCount = 0;
    QList<QByteArray> m_refusedRecipients;
    QList<QByteArray> m_commands;
    QByteArray m_message;
    QByteArray m_received;
};
