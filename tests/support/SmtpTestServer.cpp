/*
 * Plays the server side of an SMTP conversation with one client at a time. acceptConnection()
 * makes a new socket the client and greets it. readClient() splits its bytes into CR LF lines, and
 * handleLine() either collects message data or maps a command to a Step, which respond() answers,
 * leaves unanswered or ends. Each step's reply and action come from two hashes that the
 * constructor and setters fill. Counters and recorded bytes last across connections.
 */
#include "SmtpTestServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

SmtpTestServer::SmtpTestServer(QObject* parent) : QObject(parent)
{
    // Defaults, one piece each; setReply() replaces a step's whole list of pieces.
    m_replies.insert(Greeting, {QByteArrayLiteral("220 test.local SMTP ready\r\n")});
    m_replies.insert(Helo, {QByteArrayLiteral("250 test.local\r\n")});
    m_replies.insert(MailFrom, {QByteArrayLiteral("250 OK\r\n")});
    m_replies.insert(RcptTo, {QByteArrayLiteral("250 OK\r\n")});
    m_replies.insert(Data, {QByteArrayLiteral("354 End data with <CR><LF>.<CR><LF>\r\n")});
    m_replies.insert(Message, {QByteArrayLiteral("250 OK queued\r\n")});
    m_replies.insert(Quit, {QByteArrayLiteral("221 Bye\r\n")});
    connect(&m_server, &QTcpServer::newConnection, this, &SmtpTestServer::acceptConnection);
}

SmtpTestServer::~SmtpTestServer() = default;

bool SmtpTestServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 SmtpTestServer::port() const
{
    return m_server.serverPort();
}

void SmtpTestServer::setReply(Step step, const QList<QByteArray>& pieces)
{
    m_replies.insert(step, pieces);
}

void SmtpTestServer::setAction(Step step, Action action)
{
    m_actions.insert(step, action);
}

QByteArray SmtpTestServer::stepName(Step step)
{
    static const char* const names[] = {"Greeting", "Helo", "MailFrom", "RcptTo", "Data", "Message", "Quit"};
    // Indexed by the enum's value, so the order must match the declaration of Step.
    return names[step];
}

QByteArray SmtpTestServer::deliveredMessage() const
{
    // Splitting on "\n" leaves each "\r" at its line's end, and join restores the line feeds.
    // Example: "..x\r\n" becomes ".x\r\n".
    QList<QByteArray> lines = m_message.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith('.'))
            line.remove(0, 1);
    }
    return lines.join('\n');
}

void SmtpTestServer::acceptConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The newest connection takes over: the old client is deleted later, and readClient()
        // ignores its bytes. The line buffer and data mode start fresh, but m_message and
        // m_messageComplete are kept.
        if (m_client)
            m_client->deleteLater();
        m_client = socket;
        ++m_connectionCount;
        m_pending.clear();
        m_inData = false;
        connect(socket, &QTcpSocket::readyRead, this, &SmtpTestServer::readClient);
        // The socket deletes itself on disconnect; m_client, a QPointer, then reads null, which
        // respond() and handleLine() check.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        respond(Greeting);
    }
}

void SmtpTestServer::readClient()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // Bytes from a replaced client are not even recorded in m_received.
    if (!socket || socket != m_client)
        return;
    const QByteArray bytes = socket->readAll();
    m_received += bytes;
    m_pending += bytes;
    qsizetype end;
    // Only whole lines are handled. A partial line stays in m_pending until its CR LF arrives, so
    // a command split across reads is handled once.
    while ((end = m_pending.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 2);
        handleLine(line);
    }
}

void SmtpTestServer::handleLine(const QByteArray& line)
{
    // In data mode each line is stored with its CR LF put back and its dot-stuffing untouched; the
    // lone "." ends the message and is answered with the Message step.
    if (m_inData) {
        if (line == ".") {
            m_inData = false;
            m_messageComplete = true;
            ++m_messageCount;
            emit messageReceived();
            respond(Message);
        } else {
            m_message += line + "\r\n";
        }
        return;
    }
    m_commands.append(line);
    bool known = false;
    const Step step = stepForCommand(line, &known);
    // An unknown command always gets this fixed 500, whatever setReply() or setAction() set.
    if (!known) {
        if (m_client)
            m_client->write("500 Unknown command\r\n");
        return;
    }
    if (step == RcptTo) {
        // The address lies between the first '<' and the last '>': "RCPT TO:<a@b>" gives "a@b".
        // Without a '<', the refusal list is not consulted.
        const qsizetype open = line.indexOf('<');
        const QByteArray address = line.mid(open + 1, line.lastIndexOf('>') - open - 1);
        if (open >= 0 && m_refusedRecipients.contains(address)) {
            if (m_client)
                m_client->write("550 no such user\r\n");
            return;
        }
    }
    // Data mode starts only when the configured DATA reply begins with '3' (such as 354) and the
    // step is answered. With a 4xx or 5xx reply, a stall or a drop, the lines that follow are read
    // as commands.
    const bool goAhead = step == Data && m_replies.value(Data).value(0).startsWith('3') &&
                         m_actions.value(Data, Action::Answer) == Action::Answer;
    if (goAhead)
        m_inData = true;
    respond(step);
}

SmtpTestServer::Step SmtpTestServer::stepForCommand(const QByteArray& line, bool* known)
{
    // Matching ignores case. DATA and QUIT must be the whole line, while the others need only the
    // prefix, so "EHLO x" and "MAIL FROM:<a>" match.
    const QByteArray upper = line.toUpper();
    *known = true;
    if (upper.startsWith("HELO") || upper.startsWith("EHLO"))
        return Helo;
    if (upper.startsWith("MAIL FROM"))
        return MailFrom;
    if (upper.startsWith("RCPT TO"))
        return RcptTo;
    if (upper == "DATA")
        return Data;
    if (upper == "QUIT")
        return Quit;
    *known = false;
    // Greeting only fills the return here; `known` false tells the caller to reject the line.
    return Greeting;
}

void SmtpTestServer::respond(Step step)
{
    if (!m_client)
        return;
    const Action action = m_actions.value(step, Action::Answer);
    // Stall sends nothing and keeps the connection open, so the client can only time out.
    if (action == Action::Stall)
        return;
    if (action == Action::Drop) {
        m_client->disconnectFromHost();
        return;
    }
    const QList<QByteArray> pieces = m_replies.value(step);
    // The client is held weakly, so pieces due later are skipped if the socket is gone by then.
    QPointer<QTcpSocket> client = m_client;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i);
        auto send = [client, piece] {
            if (client) {
                client->write(piece);
                client->flush();
            }
        };
        // Piece i goes i × m_piecePauseMs after the first; at the default 40, three pieces go at
        // 0, 40 and 80 ms. The socket is the timer's context, so deleting it cancels the pending
        // sends.
        if (i == 0)
            send();
        else
            QTimer::singleShot(static_cast<int>(i) * m_piecePauseMs, client.data(), send);
    }
}
