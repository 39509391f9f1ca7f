#include "documents/Smtp.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"

#include <QApplication>
#include <QEventLoop>
#include <QTcpSocket>

#include <memory>

namespace {

// Reads one key from the program's settings store (or, before start-up has
// made one, from a store opened for the call).
template <typename Read> auto readSetting(Read read)
{
    if (settings)
        return read(*settings);
    const Settings local;
    return read(local);
}

bool isAscii(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (static_cast<uchar>(c) >= 0x80)
            return false;
    }
    return true;
}

// Bounds of one server reply: a standard reply line has at most 512
// bytes, and no server needs hundreds of lines for one answer.
constexpr qint64 maxReplyLineBytes = 4096;
constexpr int maxReplyLines = 100;

bool hasGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The mails of this thread that exist, for cancelPending().
thread_local QList<Smtp*> liveMails;

} // namespace

Smtp::Smtp(const QString& from, const QString& to, const QString& subject, const QString& body, int timeoutMs,
           bool reportInBox)
    : m_timeoutMs(timeoutMs), m_reportInBox(reportInBox)
{
    liveMails.append(this);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Smtp::timedOut);

    message = buildMessage(from, to, subject, body);
    this->from = from;
    rcpt = to;

    // An address with a line break or an angle bracket would end the command
    // early or smuggle in another one.
    for (const QString& address : {from, to}) {
        if (!isAcceptableAddress(address)) {
            state = Close;
            fail(tr("The email address \"%1\" is not valid.").arg(address), true);
            return;
        }
    }

    connectToServer();
    waitForConnection();
}

Smtp::~Smtp()
{
    liveMails.removeOne(this);
    if (socket) {
        socket->disconnect(this);
        delete socket; // closes the connection
    }
}

bool Smtp::isAcceptableAddress(const QString& address)
{
    for (QChar c : address) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<') ||
            c == QLatin1Char('>'))
            return false;
    }
    return true;
}

QByteArray Smtp::buildMessage(const QString& from, const QString& to, const QString& subject,
                              const QString& body)
{
    const QByteArray bodyBytes = body.toUtf8();
    QByteArray text;
    text += "From: " + from.toUtf8() + '\n';
    text += "To: " + to.toUtf8() + '\n';
    text += "Subject: " + encodedSubject(subject) + '\n';
    text += "MIME-Version: 1.0\n";
    text += "Content-Type: multipart/related;\n";
    text += QByteArray(" boundary=\"") + Boundary + "\"\n";
    text += QByteArray("Content-Transfer-Encoding: ") + (isAscii(bodyBytes) ? "7bit" : "8bit") + '\n';
    text += "X-Mailer: Velkora\n";
    text += '\n';
    text += bodyBytes + '\n';
    return toWireLines(text);
}

// A plain ASCII subject goes as it is; any other is sent as UTF-8 encoded
// words of at most 75 characters, folded onto continuation lines. Line
// breaks inside the subject would end the head line, so they become spaces.
QByteArray Smtp::encodedSubject(const QString& subject)
{
    QString flat = subject;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray utf8 = flat.toUtf8();
    if (isAscii(utf8))
        return utf8;

    constexpr qsizetype MaxChunkBytes = 45; // 60 Base64 characters inside =?UTF-8?B?...?=
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < flat.size();) {
        const qsizetype step = flat.at(i).isHighSurrogate() && i + 1 < flat.size() ? 2 : 1;
        const QByteArray character = flat.mid(i, step).toUtf8();
        if (chunk.size() + character.size() > MaxChunkBytes) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += character;
        i += step;
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words.join("\n ");
}

// Every line end (LF, CR LF or a lone CR) becomes CR LF, and every line that
// starts with a period gets one more, so no line can end the data early.
QByteArray Smtp::toWireLines(const QByteArray& text)
{
    QByteArray wire;
    wire.reserve(text.size() + text.size() / 32 + 2);
    bool lineStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            wire += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            wire += '.';
        wire += c;
        lineStart = false;
    }
    return wire;
}

void Smtp::connectToServer()
{
    m_server = readSetting([](const Settings& s) { return s.text(SettingsKeys::SmtpServer); });
    m_port =
        static_cast<quint16>(readSetting([](const Settings& s) { return s.number(SettingsKeys::SmtpPort); }));

    socket = new QTcpSocket(this);
    // An endless line can then not grow the buffer past a few lines.
    socket->setReadBufferSize(4 * maxReplyLineBytes);
    connect(socket, &QTcpSocket::readyRead, this, &Smtp::readyRead);
    connect(socket, &QTcpSocket::connected, this, &Smtp::socketConnected);
    connect(socket, &QTcpSocket::disconnected, this, &Smtp::socketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &Smtp::socketError);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (status == Sending)
            m_timer.start(m_timeoutMs);
    });

    m_timer.start(m_timeoutMs);
    socket->connectToHost(m_server, m_port);
}

void Smtp::waitForConnection()
{
    if (status != Sending || m_connected)
        return;
    const bool gui = hasGui();
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(this, &Smtp::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (gui)
        QApplication::restoreOverrideCursor();
}

bool Smtp::waitForFinished()
{
    if (status == Sending) {
        QEventLoop loop;
        connect(this, &Smtp::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return status == Sent;
}

void Smtp::socketConnected()
{
    m_connected = true;
    m_timer.start(m_timeoutMs);
}

void Smtp::readyRead()
{
    while (socket && socket->canReadLine()) {
        const QByteArray line = socket->readLine(maxReplyLineBytes + 1);
        if (state == Close)
            continue; // whatever follows QUIT is not read
        if (line.size() > maxReplyLineBytes || ++m_replyLines > maxReplyLines) {
            failTooLong();
            return;
        }
        response += QString::fromUtf8(line);
        // "250-..." lines continue a reply; the reply is judged on its last
        // line, however the lines were split across reads.
        if (line.size() >= 4 && line.at(3) == '-')
            continue;
        m_replyLines = 0;
        const bool active = state != Close;
        handleReply(line.isEmpty() ? '\0' : line.at(0));
        if (active)
            response.clear();
    }
    // A line that never ends fills the bounded buffer without a line end.
    if (socket && state != Close && !socket->canReadLine() && socket->bytesAvailable() > maxReplyLineBytes)
        failTooLong();
}

void Smtp::failTooLong()
{
    fail(tr("The SMTP server %1 sent a reply that is too long.").arg(m_server), false);
}

void Smtp::handleReply(char code)
{
    const char expected = state == Body ? '3' : '2';
    if (code != expected) {
        fail(tr("Error SMTP server:\n\n") + response, false);
        return;
    }
    switch (state) {
    case Init:
        send("HELO there\r\n");
        break;
    case MailFrom:
        send("MAIL FROM: <" + from.toUtf8() + ">\r\n");
        break;
    case RcptTo:
        send("RCPT TO: <" + rcpt.toUtf8() + ">\r\n");
        break;
    case Data:
        send("DATA\r\n");
        break;
    case Body:
        send(message + ".\r\n");
        break;
    case Quit:
        // The owner drops the connection as soon as the mail is sent: hand
        // QUIT to the network now rather than leave it in the buffer.
        send("QUIT\r\n");
        socket->flush();
        state = Close;
        finish(Sent);
        return;
    default:
        return;
    }
    ++state;
}

// The time-out runs from here to the end of the reply: lines arriving
// meanwhile do not restart it.
void Smtp::send(const QByteArray& bytes)
{
    socket->write(bytes);
    m_timer.start(m_timeoutMs);
}

void Smtp::socketDisconnected()
{
    if (status != Sending || state == Close)
        return;
    fail(tr("The SMTP server %1 closed the connection.").arg(m_server), false);
}

void Smtp::socketError()
{
    if (status != Sending || state == Close)
        return;
    if (!m_connected) {
        fail(tr("Could not contact SMTP server %1 or Port %2").arg(m_server, QString::number(m_port)), true);
        return;
    }
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return; // reported by socketDisconnected
    fail(tr("The connection to the SMTP server %1 failed: %2").arg(m_server, socket->errorString()), false);
}

void Smtp::cancelPending()
{
    // A copy: whoever waits on a cancelled mail may end another meanwhile.
    const QList<Smtp*> mails = liveMails;
    for (Smtp* mail : mails) {
        if (liveMails.contains(mail))
            mail->cancel();
    }
}

void Smtp::cancel()
{
    if (status != Sending)
        return;
    m_cancelled = true;
    m_reportInBox = false; // whoever cancelled knows
    fail(tr("Sending was cancelled."), false);
}

void Smtp::timedOut()
{
    if (status != Sending)
        return;
    m_timedOut = true;
    if (!m_connected) {
        fail(tr("Could not contact SMTP server %1 or Port %2").arg(m_server, QString::number(m_port)), true);
        return;
    }
    fail(tr("The SMTP server %1 did not answer within %2 seconds.")
             .arg(m_server, QString::number(m_timeoutMs / 1000.0)),
         false);
}

// Stops the dialogue at once, so nothing arriving while the box is up can
// move it on, then reports the failure.
void Smtp::fail(const QString& text, bool critical)
{
    state = Close;
    m_timer.stop();
    m_errorText = text;
    if (socket) {
        socket->disconnect(this);
        socket->abort();
    }
    if (!m_reportInBox) {
        // The caller tells it with the others.
    } else if (hasGui()) {
        QWidget* parent = QApplication::activeWindow();
        if (critical)
            MessageBox::critical(parent, tr("Email Error"), text);
        else
            MessageBox::warning(parent, tr("Email Error"), text);
    } else {
        qWarning("Email Error: %s", qPrintable(text));
    }
    finish(Failed);
}

void Smtp::finish(Status result)
{
    m_timer.stop();
    status = result;
    emit finished();
}
