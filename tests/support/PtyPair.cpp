/*
 * Runs socat with two raw, echo-free pseudo-terminals, learns their device paths from socat's log,
 * and keeps one end open read-only for the test while the other path goes to the till. open() must
 * succeed before read() or stray(), which use the device end directly.
 */
#include "PtyPair.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

PtyPair::~PtyPair()
{
    close();
}

bool PtyPair::socatInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

bool PtyPair::open()
{
    m_socat = std::make_unique<QProcess>();
    m_socat->start(QStringLiteral("socat"),
                   {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                    QStringLiteral("pty,raw,echo=0")});
    if (!m_socat->waitForStarted(30000))
        return false;
    QStringList ptys;
    // With "-d -d", socat logs one "PTY is <path>" line per terminal on standard error. The whole
    // log is scanned again each round, so a line split across reads is still found, for up to 30
    // seconds.
    const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
    QByteArray log;
    QDeadlineTimer deadline(30000);
    while (ptys.size() < 2 && !deadline.hasExpired()) {
        m_socat->waitForReadyRead(200);
        log += m_socat->readAllStandardError();
        ptys.clear();
        auto it = ptyLine.globalMatch(QString::fromLocal8Bit(log));
        while (it.hasNext())
            ptys << it.next().captured(1);
    }
    if (ptys.size() < 2)
        return false;
    // The first terminal reported goes to the till; the second is read here.
    m_tillEnd = ptys.at(0);
    m_deviceEnd = std::make_unique<QSerialPort>(ptys.at(1));
    return m_deviceEnd->open(QIODevice::ReadOnly);
}

void PtyPair::close()
{
    m_deviceEnd.reset();
    if (m_socat) {
        m_socat->terminate();
        m_socat->waitForFinished(2000);
    }
    // Both pointers are empty afterwards, so a second close() (such as the destructor's) does
    // nothing more.
    m_socat.reset();
}

QByteArray PtyPair::read(int count) const
{
    QByteArray bytes;
    QDeadlineTimer deadline(30000);
    while (bytes.size() < count && !deadline.hasExpired()) {
        if (m_deviceEnd->bytesAvailable() || m_deviceEnd->waitForReadyRead(100))
            bytes += m_deviceEnd->readAll();
    }
    // Once `count` bytes have come, one more 100 ms wait collects anything that follows, so
    // surplus output shows up in the result.
    if (m_deviceEnd->waitForReadyRead(100))
        bytes += m_deviceEnd->readAll();
    return bytes;
}

QByteArray PtyPair::stray() const
{
    // Waits up to 300 ms; an empty result means nothing came.
    m_deviceEnd->waitForReadyRead(300);
    return m_deviceEnd->readAll();
}
