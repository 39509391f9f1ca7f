#include "sales/tender/SnapScanClient.h"
#include "sales/tender/SnapScanReply.h"

#include <QMutex>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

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
        quit();
        wait();
    }

    quint16 startServing()
    {
        start();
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
        auto* request = new QByteArray;
        QObject::connect(peer, &QObject::destroyed, [request] { delete request; });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, request] {
            *request += peer->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            QMutexLocker lock(&m_mutex);
            m_request = *request;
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

// SnapScan verification over real HTTPS: the request as sent, and what each
// answer means for the till.
class TestSnapScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void verifyUrl();
    void answers_data();
    void answers();
    void untrustedCertificateIsRefused();
    void timeOut();

private:
    SnapScanClient::Response ask();
    SnapScanClient::Response askWith(const SnapScanClient& client);

    QTemporaryDir m_dir;
    VerifyTestServer* m_server = nullptr;
    quint16 m_port = 0;
};

void TestSnapScan::initTestCase()
{
    // A certificate for 127.0.0.1, made for this run and trusted explicitly.
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", "key.pem", "-out", "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
    m_server = new VerifyTestServer(m_dir.filePath(QStringLiteral("cert.pem")),
                                    m_dir.filePath(QStringLiteral("key.pem")));
    m_port = m_server->startServing();
    QVERIFY(m_port != 0);
}

void TestSnapScan::cleanupTestCase()
{
    delete m_server;
}

SnapScanClient::Response TestSnapScan::ask()
{
    SnapScanClient client;
    client.setCaFile(m_dir.filePath(QStringLiteral("cert.pem")));
    client.setTimeoutSeconds(3);
    SnapScanClient::Response response;
    client.get(
        SnapScanClient::verifyUrl(QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("M&1 x"), 1234),
        &response);
    return response;
}

SnapScanClient::Response TestSnapScan::askWith(const SnapScanClient& client)
{
    SnapScanClient::Response response;
    const bool made = client.get(
        SnapScanClient::verifyUrl(QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("M"), 1),
        &response);
    return made ? response : SnapScanClient::Response();
}

void TestSnapScan::verifyUrl()
{
    QCOMPARE(SnapScanClient::verifyUrl(QStringLiteral("pos.example:8443"), QStringLiteral("ab&id=9#x"), 77),
             QByteArray("https://pos.example:8443/snapscan/verify?merchant=ab%26id%3D9%23x&id=77"));

    m_server->setAnswer(404, QByteArray());
    ask();
    const QByteArray request = m_server->lastRequest();
    QVERIFY2(request.startsWith("GET /snapscan/verify?merchant=M%261%20x&id=1234 HTTP/1.1\r\n"), request);
    QVERIFY(request.contains("\r\nUser-Agent: Brovanel\r\n"));
    QVERIFY(request.contains("\r\nAccept: */*\r\n"));
    QVERIFY(request.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
}

void TestSnapScan::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("tip");

    const auto completed = [](const char* total, const char* required, const char* auth = "\"A1B2\"") {
        return QByteArray("{\"status\":\"completed\",\"total_amount\":") + total +
               ",\"required_amount\":" + required + ",\"auth_code\":" + auth + "}";
    };
    QTest::newRow("completed with tip")
        << 200 << completed("11000", "10000") << int(SnapScanReply::Paid) << qint64(11000) << qint64(1000);
    QTest::newRow("completed exact") << 200 << completed("10000", "10000") << int(SnapScanReply::Paid)
                                     << qint64(10000) << qint64(0);
    QTest::newRow("fraction cut") << 200 << completed("1234.9", "1000") << int(SnapScanReply::Paid)
                                  << qint64(1234) << qint64(234);
    // Less than the bill asked for: a part payment, never a negative tip.
    QTest::newRow("short payment") << 200 << completed("9000", "10000") << int(SnapScanReply::Paid)
                                   << qint64(9000) << qint64(0);
    QTest::newRow("trailing text") << 200 << completed("100", "100") + " more" << int(SnapScanReply::Paid)
                                   << qint64(100) << qint64(0);
    QTest::newRow("pending") << 200 << QByteArray("{\"status\":\"pending\"}") << int(SnapScanReply::Pending)
                             << qint64(0) << qint64(0);
    QTest::newRow("other status") << 200 << QByteArray("{\"status\":\"Completed\"}")
                                  << int(SnapScanReply::Failed) << qint64(0) << qint64(0);
    QTest::newRow("404") << 404 << QByteArray("{}") << int(SnapScanReply::NotPaid) << qint64(0) << qint64(0);
    QTest::newRow("400") << 400 << QByteArray() << int(SnapScanReply::MerchantError) << qint64(0)
                         << qint64(0);
    QTest::newRow("malformed") << 200 << QByteArray("{\"status\":") << int(SnapScanReply::CommunicationError)
                               << qint64(0) << qint64(0);
    QTest::newRow("not an object") << 200 << QByteArray("[\"completed\"]")
                                   << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("no status") << 200 << QByteArray("{}") << int(SnapScanReply::CommunicationError)
                               << qint64(0) << qint64(0);
    QTest::newRow("amount as text") << 200 << completed("\"100\"", "100")
                                    << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("no auth code") << 200 << completed("100", "100", "7")
                                  << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("amount too big") << 200 << completed("1e300", "100")
                                    << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("negative amount") << 200 << completed("-100", "100")
                                     << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    // Only 200 counts, whatever the body says.
    QTest::newRow("500 with a completed body")
        << 500 << completed("100", "100") << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("oversized body") << 200 << QByteArray(SnapScanClient::maxBodyBytes + 1, ' ')
                                    << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
}

void TestSnapScan::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_server->setAnswer(status, body);
    const SnapScanClient::Response response = ask();
    const SnapScanReply::Outcome outcome = SnapScanReply::read(response);
    QTEST(int(outcome.kind), "kind");
    QTEST(outcome.totalCents, "total");
    QTEST(outcome.tipCents, "tip");
    if (outcome.kind == SnapScanReply::Paid)
        QCOMPARE(outcome.authCode, QByteArray("A1B2"));
}

void TestSnapScan::untrustedCertificateIsRefused()
{
    m_server->setAnswer(
        200, "{\"status\":\"completed\",\"total_amount\":1,\"required_amount\":1,\"auth_code\":\"X\"}");
    SnapScanClient client; // the system's authorities only
    client.setTimeoutSeconds(3);
    SnapScanClient::Response response;
    QVERIFY(client.get(
        SnapScanClient::verifyUrl(QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("M"), 1),
        &response));
    QVERIFY(!response.transferred);
    QCOMPARE(response.status, 0L);
    QCOMPARE(int(SnapScanReply::read(response).kind), int(SnapScanReply::CommunicationError));
}

void TestSnapScan::timeOut()
{
    m_server->setAnswer(200, QByteArray(), true);
    SnapScanClient client;
    client.setCaFile(m_dir.filePath(QStringLiteral("cert.pem")));
    client.setTimeoutSeconds(1);
    SnapScanClient::Response response;
    QVERIFY(client.get(
        SnapScanClient::verifyUrl(QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("M"), 1),
        &response));
    QVERIFY(!response.transferred);
    QCOMPARE(response.status, 0L);
    QCOMPARE(int(SnapScanReply::read(response).kind), int(SnapScanReply::CommunicationError));
}

QTEST_GUILESS_MAIN(TestSnapScan)
#include "tst_snapscan.moc"
