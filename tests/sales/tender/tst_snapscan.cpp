#include "VerifyTestServer.h"
#include "sales/tender/SnapScanClient.h"
#include "sales/tender/SnapScanReply.h"

#include <QTemporaryDir>
#include <QtTest>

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
    QVERIFY(makeTestCertificate(m_dir.path()));
    m_server = new VerifyTestServer(m_dir.filePath(QStringLiteral("cert.pem")),
                                    m_dir.filePath(QStringLiteral("key.pem")));
    m_port = m_server->startServing();
    // A zero port means the server did not start, and every later test depends on it.
    QVERIFY(m_port != 0);
}

void TestSnapScan::cleanupTestCase()
{
    delete m_server;
}

SnapScanClient::Response TestSnapScan::ask()
{
    SnapScanClient client;
    // Without this file the self-made certificate is not trusted, as untrustedCertificateIsRefused
    // shows.
    client.setCaFile(m_dir.filePath(QStringLiteral("cert.pem")));
    SnapScanClient::Response response;
    // The return of get is not checked here; tests look at the response or at lastRequest. The
    // merchant holds & and a space to exercise encoding.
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
    // Reserved characters in the merchant are percent-encoded (& to %26, = to %3D, # to %23), so
    // the merchant text cannot add an id parameter or cut the query at a fragment.
    QCOMPARE(SnapScanClient::verifyUrl(QStringLiteral("pos.example:8443"), QStringLiteral("ab&id=9#x"), 77),
             QByteArray("https://pos.example:8443/snapscan/verify?merchant=ab%26id%3D9%23x&id=77"));

    // Any answer will do here; only the request the server records is checked.
    m_server->setAnswer(404, QByteArray());
    ask();
    const QByteArray request = m_server->lastRequest();
    // The space in the merchant is sent as %20, not as +.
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

    // The auth argument is raw JSON, so a row can pass a string or, as one does, a bare number.
    const auto completed = [](const char* total, const char* required, const char* auth = "\"A1B2\"") {
        return QByteArray("{\"status\":\"completed\",\"total_amount\":") + total +
               ",\"required_amount\":" + required + ",\"auth_code\":" + auth + "}";
    };
    // The tip is total less required: 11000 - 10000 = 1000 cents.
    QTest::newRow("completed with tip")
        << 200 << completed("11000", "10000") << int(SnapScanReply::Paid) << qint64(11000) << qint64(1000);
    QTest::newRow("completed exact") << 200 << completed("10000", "10000") << int(SnapScanReply::Paid)
                                     << qint64(10000) << qint64(0);
    // 1234.9 is cut to 1234, not rounded, and the tip is 1234 - 1000 = 234.
    QTest::newRow("fraction cut") << 200 << completed("1234.9", "1000") << int(SnapScanReply::Paid)
                                  << qint64(1234) << qint64(234);
    // Less than the bill asked for: a part payment, never a negative tip.
    QTest::newRow("short payment") << 200 << completed("9000", "10000") << int(SnapScanReply::Paid)
                                   << qint64(9000) << qint64(0);
    // Text after the JSON object does not stop it from being read.
    QTest::newRow("trailing text") << 200 << completed("100", "100") + " more" << int(SnapScanReply::Paid)
                                   << qint64(100) << qint64(0);
    QTest::newRow("pending") << 200 << QByteArray("{\"status\":\"pending\"}") << int(SnapScanReply::Pending)
                             << qint64(0) << qint64(0);
    // The status comparison is case-sensitive, so Completed is neither paid nor pending but
    // Failed.
    QTest::newRow("other status") << 200 << QByteArray("{\"status\":\"Completed\"}")
                                  << int(SnapScanReply::Failed) << qint64(0) << qint64(0);
    // 404 means not paid and 400 a merchant error, whatever the body holds.
    QTest::newRow("404") << 404 << QByteArray("{}") << int(SnapScanReply::NotPaid) << qint64(0) << qint64(0);
    QTest::newRow("400") << 400 << QByteArray() << int(SnapScanReply::MerchantError) << qint64(0)
                         << qint64(0);
    QTest::newRow("malformed") << 200 << QByteArray("{\"status\":") << int(SnapScanReply::CommunicationError)
                               << qint64(0) << qint64(0);
    QTest::newRow("not an object") << 200 << QByteArray("[\"completed\"]")
                                   << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("no status") << 200 << QByteArray("{}") << int(SnapScanReply::CommunicationError)
                               << qint64(0) << qint64(0);
    // A total sent as a JSON string is refused, as is the numeric auth code in the next row.
    QTest::newRow("amount as text") << 200 << completed("\"100\"", "100")
                                    << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    QTest::newRow("no auth code") << 200 << completed("100", "100", "7")
                                  << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    // Amounts the till cannot keep are an answer of their own.
    QTest::newRow("largest amount kept") << 200 << completed("2147483647", "2147483647")
                                         << int(SnapScanReply::Paid) << qint64(2147483647) << qint64(0);
    QTest::newRow("a cent more") << 200 << completed("2147483648", "100")
                                 << int(SnapScanReply::AmountOutOfRange) << qint64(0) << qint64(0);
    QTest::newRow("amount too big") << 200 << completed("1e300", "100")
                                    << int(SnapScanReply::AmountOutOfRange) << qint64(0) << qint64(0);
    QTest::newRow("negative amount") << 200 << completed("-100", "100")
                                     << int(SnapScanReply::AmountOutOfRange) << qint64(0) << qint64(0);
    // Only 200 counts, whatever the body says.
    QTest::newRow("500 with a completed body")
        << 500 << completed("100", "100") << int(SnapScanReply::CommunicationError) << qint64(0) << qint64(0);
    // A body one byte over maxBodyBytes is rejected even though it is only spaces.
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
    // The auth code is compared only on Paid rows, the only ones whose bodies all hold A1B2.
    if (outcome.kind == SnapScanReply::Paid)
        QCOMPARE(outcome.authCode, QByteArray("A1B2"));
}

void TestSnapScan::untrustedCertificateIsRefused()
{
    m_server->setAnswer(
        200, "{\"status\":\"completed\",\"total_amount\":1,\"required_amount\":1,\"auth_code\":\"X\"}");
    SnapScanClient client; // the system's authorities only
    SnapScanClient::Response response;
    // get still returns true. The refused handshake shows as nothing transferred and status 0,
    // which read treats as a communication error.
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
    // With the server set by the third setAnswer argument and a one-second client timeout, the
    // test expects get to return true with nothing transferred.
    client.setTimeoutSeconds(1);
    SnapScanClient::Response response;
    QVERIFY(client.get(
        SnapScanClient::verifyUrl(QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("M"), 1),
        &response));
    QVERIFY(!response.transferred);
    QCOMPARE(response.status, 0L);
    QCOMPARE(int(SnapScanReply::read(response).kind), int(SnapScanReply::CommunicationError));
}

// No GUI application object is needed, as these tests build no widgets.
QTEST_GUILESS_MAIN(TestSnapScan)
#include "tst_snapscan.moc"
