#pragma once

#include <QByteArray>
#include <QString>

// The HTTPS GET of the SnapScan verify endpoint, through libcurl. The
// certificate and host name are always verified (against the system's
// authorities, or the file given with setCaFile); only https is spoken, no
// redirect is followed, the whole transfer ends within the time-out and a
// body longer than maxBodyBytes ends it as a failure.
class SnapScanClient
{
public:
    static constexpr int maxBodyBytes = 64 * 1024;

    struct Response
    {
        bool transferred = false; // the whole body arrived
        long status = 0;          // HTTP status; 0 when nothing answered
        QByteArray body;
        QString error; // why the transfer failed
    };

    // "https://<host>/snapscan/verify?merchant=<id>&id=<invoice>", the
    // merchant identifier percent-encoded. The host (with an optional port)
    // stands as configured.
    static QByteArray verifyUrl(const QString& host, const QString& merchant, int invoice);

    // false when no transfer handle could be made.
    bool get(const QByteArray& url, Response* response) const;

    void setCaFile(const QString& path) { m_caFile = path; }
    // The authorities file of clients that name none (tests trust their
    // own certificate this way); empty: the system's.
    static void setDefaultCaFile(const QString& path);
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

private:
    QString m_caFile;
    int m_timeoutSeconds = 30;
};

// Appends a received piece to the reply buffer (a QByteArray); a piece that
// would take the buffer past SnapScanClient::maxBodyBytes stops the transfer.
size_t httpWriteCallback(char* data, size_t size, size_t count, void* buffer);
