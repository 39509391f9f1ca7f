#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// Sends one mail to one recipient over plain SMTP (HELO, no authentication,
// no encryption) to the server of "/Global/SmtpServer" and
// "/Global/SmtpPort".
//
// The constructor builds the message and waits, with the event loop
// running, until the connection stands or has failed; the dialogue then runs
// from the event loop. Wait for the end with waitForFinished() (or the
// finished() signal) rather than polling `status`. Every wait for the server
// is limited by the time-out, and a connection that drops mid-dialogue is a
// failure. Failures are reported in an "Email Error" box and in errorText().
//
// The body is the caller's ready MIME body (multipart/related with the
// boundary below). It is sent as UTF-8; the head declares the transfer
// encoding "7bit" when the body is plain ASCII and "8bit" otherwise, so the
// parts inside must declare "charset=utf-8" for their text. Line ends become
// CR LF and lines starting with "." are dot-stuffed on the wire.
class Smtp : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Init,
        MailFrom,
        RcptTo,
        Data,
        Body,
        Quit,
        Close
    };
    enum Status
    {
        Sending = 0,
        Sent = 1,
        Failed = 2
    };

    static constexpr int DefaultTimeoutMs = 30000;
    static constexpr const char* Boundary = "------------090904000900050707080002";

    // `reportInBox` false keeps a failure in errorText() alone, for a run of
    // many mails that tells its failures at the end.
    Smtp(const QString& from, const QString& to, const QString& subject, const QString& body,
         int timeoutMs = DefaultTimeoutMs, bool reportInBox = true);
    ~Smtp() override;

    // Runs the event loop until the mail is sent or has failed; true when
    // sent. Returns at once when that is already settled.
    bool waitForFinished();
    QString errorText() const { return m_errorText; }
    // True when the mail failed because the server (or the connection to
    // it) stayed silent past the time-out.
    bool hasTimedOut() const { return m_timedOut; }
    // True when cancel() or cancelPending() ended it.
    bool wasCancelled() const { return m_cancelled; }

    // The bytes sent after DATA's go-ahead: head, empty line, body; CR LF
    // line ends and leading periods doubled ("." CR LF follows them).
    QByteArray wireMessage() const { return message; }

    // True for an address that can go into MAIL FROM / RCPT TO and the head
    // unchanged: no line breaks and no angle brackets.
    static bool isAcceptableAddress(const QString& address);

    // Ends every mail still under way as failed and cancelled, without a
    // box: the user's Cancel of a mailing run, which must not wait for a
    // silent server's time-out. Each wait for such a mail returns at once.
    static void cancelPending();

    int status = Sending; // 0 under way, 1 sent, 2 failed

signals:
    // Emitted once, when status leaves 0.
    void finished();

public slots:
    void readyRead();
    // Ends this mail as cancelled (see cancelPending()).
    void cancel();

private:
    static QByteArray buildMessage(const QString& from, const QString& to, const QString& subject,
                                   const QString& body);
    static QByteArray encodedSubject(const QString& subject);
    static QByteArray toWireLines(const QByteArray& text);

    void connectToServer();
    void waitForConnection();
    void handleReply(char code);
    void send(const QByteArray& bytes);
    void socketConnected();
    void socketDisconnected();
    void socketError();
    void timedOut();
    void fail(const QString& text, bool critical);
    // The server went past the bounds of one reply.
    void failTooLong();
    void finish(Status result);

    QByteArray message;
    QString from;
    QString rcpt;
    QTcpSocket* socket = nullptr;
    int state = Init;
    QString response;

    QString m_server;
    quint16 m_port = 25;
    int m_timeoutMs;
    bool m_reportInBox;
    bool m_connected = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
    QTimer m_timer;
    QString m_errorText;
    int m_replyLines = 0; // lines of the reply being read
};
