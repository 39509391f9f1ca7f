#include "documents/RawPrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using Step = RawPrinter::Step;
// Lets Step be used as a QTest data column and as a QFETCH target.
Q_DECLARE_METATYPE(RawPrinter::Step)

namespace {

// A binary job with control bytes and an embedded zero byte, so the comparisons show that bytes
// pass through unchanged. The first part states its length, 15, and the zero is appended on its
// own, because a plain string literal ends at its first zero byte.
const QByteArray job = QByteArray("Total\x1b\x45 12.50\r\n", 15) + QByteArray(1, '\0') + "\x1d\x56\x42\x06";

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so the comparison fails instead of the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A raw slip printer on a TCP port, as a network receipt printer is.
class SlipPrinterStandIn : public QObject
{
    Q_OBJECT

public:
    // Port 0 by default, so any free localhost port is taken; port() is only meaningful after this
    // succeeds.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received() const { return m_received; }
    int jobs() const { return m_jobs; }

    SlipPrinterStandIn()
    {
        // Takes every pending connection, since one signal can stand for several. Bytes from all
        // connections collect in one buffer in arrival order, and each closed connection counts as
        // one job.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { m_received += socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // Reads what arrived with the close before counting the job, so received() is
                    // complete once jobs() reaches its target.
                    m_received += socket->readAll();
                    ++m_jobs;
                    socket->deleteLater();
                });
            }
        });
    }

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_jobs = 0;
};

class TestRawPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fileTargetTakesEveryJob();
    void failedStepsAbandonTheJob_data();
    void failedStepsAbandonTheJob();
    void cupsQueueGetsTheBytesUnchanged();

private:
    bool startCups(QString* why);

    QTemporaryDir m_dir;
    QTemporaryDir m_cupsDir;
    QProcess m_cupsd;
    bool m_cupsRunning = false;
    QString m_cupsMissing;
};

void TestRawPrinter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The CUPS client must never reach a printer of the machine.
    QVERIFY(m_cupsDir.isValid());
    // The path matches the Listen line that startCups writes into cupsd.conf.
    qputenv("CUPS_SERVER", QFile::encodeName(m_cupsDir.path() + QStringLiteral("/cups.sock")));
    // Failure is not fatal: the reason is kept for the QSKIP of the queue case.
    m_cupsRunning = startCups(&m_cupsMissing);
}

void TestRawPrinter::cleanupTestCase()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        // Sends SIGTERM, then waits up to 5 seconds for cupsd to exit.
        m_cupsd.terminate();
        m_cupsd.waitForFinished(5000);
    }
}

// A private scheduler with its own configuration folder and socket.
bool TestRawPrinter::startCups(QString* why)
{
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    // cupsd is looked for at a fixed path, lpadmin on PATH; each early return leaves why set and
    // no scheduler started.
    if (!QFile::exists(cupsd) || QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()) {
        *why = QStringLiteral("cupsd or lpadmin is not installed");
        return false;
    }
    if (geteuid() != 0) {
        *why = QStringLiteral("a private cupsd needs root");
        return false;
    }
    const QString root = m_cupsDir.path();
    // Opens the folder, which QTemporaryDir makes owner-only, to group and others for reading and
    // traversal.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    for (const char* sub : {"state", "cache", "spool", "tmp", "log"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // In QFileDevice flags, 0x7777 is read, write and execute for owner, user, group and others.
    QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
    QFile conf(root + QStringLiteral("/cupsd.conf"));
    QFile files(root + QStringLiteral("/cups-files.conf"));
    if (!conf.open(QIODevice::WriteOnly) || !files.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    // Listens only on the socket inside the folder, with no web interface and no authentication,
    // and allows every operation, so lpadmin and job submission need no credentials.
    conf.write(
        QStringLiteral("Listen %1/cups.sock\nWebInterface No\nDefaultAuthType None\n"
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n")
            .arg(root)
            .toUtf8());
    // All state, spool, cache and logs stay in the folder, while backends, filters and data come
    // from the system install.
    files.write(QStringLiteral("ServerRoot %1\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                               "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                               "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                    .arg(root)
                    .toUtf8());
    conf.close();
    files.close();

    // -f keeps cupsd in the foreground, so QProcess owns it and cleanupTestCase can stop it; -c
    // and -s name the two files just written.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf.fileName(), QStringLiteral("-s"),
                          files.fileName()});
    if (!m_cupsd.waitForStarted(30000)) {
        *why = QStringLiteral("cupsd did not start");
        return false;
    }
    // A busy machine may take a while to bring the scheduler up.
    for (QDeadlineTimer deadline(60000);
         !deadline.hasExpired() && !QFile::exists(root + QStringLiteral("/cups.sock"));)
        QTest::qWait(100);
    // Checked again because the loop also ends when the 60-second deadline expires.
    if (!QFile::exists(root + QStringLiteral("/cups.sock"))) {
        *why = QStringLiteral("cupsd did not open its socket");
        return false;
    }
    return true;
}

void TestRawPrinter::fileTargetTakesEveryJob()
{
    const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("slip.prn")));
    QVERIFY(RawPrinter::printJob(path, job));
    // Withdrawn once the printer is open: nothing of it is written.
    Step step = Step::None;
    int asked = 0;
    // A callback returning false withdraws the job; asked shows it was consulted exactly once.
    QVERIFY(!RawPrinter::printJob(path, "withdrawn", &step, [&asked] { return ++asked < 0; }));
    QCOMPARE(step, Step::Withdrawn);
    QCOMPARE(asked, 1);
    QVERIFY(RawPrinter::printJob(path, "second"));
    // The file is appended to, not truncated: the two accepted jobs follow each other, and the
    // withdrawn one left nothing.
    QCOMPARE(readFile(QFile::decodeName(path)), job + "second");

    // The steps one by one, as the spooler has them.
    RawPrinter printer;
    // Each step reports success, and an empty write counts as success.
    QVERIFY(printer.open(path));
    QVERIFY(printer.startDocument(QStringLiteral("Velkora")));
    QVERIFY(printer.startPage());
    QVERIFY(printer.write(QByteArray()));
    QVERIFY(printer.endPage());
    QVERIFY(printer.endDocument());
    QVERIFY(printer.close());
}

void TestRawPrinter::failedStepsAbandonTheJob_data()
{
    QTest::addColumn<QByteArray>("printer");
    QTest::addColumn<Step>("failed");
    QTest::newRow("missing folder") << QByteArray("/no/such/folder/slip.prn") << Step::Open;
    // /dev/full opens but rejects every write, so the failure lands on Write rather than Open.
    QTest::newRow("short write") << QByteArray("/dev/full") << Step::Write;
    QTest::newRow("no printer name") << QByteArray() << Step::Open;
    // Looked up as a queue, this fails at Open whether or not the private cupsd is running, since
    // this case is never skipped.
    QTest::newRow("unknown queue") << QByteArray("NoSuchSlipPrinter") << Step::Open;
}

void TestRawPrinter::failedStepsAbandonTheJob()
{
    QFETCH(QByteArray, printer);
    QFETCH(Step, failed);
    Step step = Step::None;
    // step receives the failing step, beyond the false return.
    QVERIFY(!RawPrinter::printJob(printer, job, &step));
    QCOMPARE(step, failed);
}

void TestRawPrinter::cupsQueueGetsTheBytesUnchanged()
{
    if (!m_cupsRunning)
        QSKIP(qPrintable(m_cupsMissing));
    SlipPrinterStandIn slipPrinter;
    QVERIFY(slipPrinter.listen());
    QProcess lpadmin;
    // The merged output becomes the failure message if lpadmin exits non-zero.
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    lpadmin.start(QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), QStringLiteral("Slip80"), QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("socket://127.0.0.1:%1").arg(slipPrinter.port())});
    QVERIFY(lpadmin.waitForFinished(60000));
    QVERIFY2(lpadmin.exitCode() == 0, lpadmin.readAll().constData());

    QVERIFY(RawPrinter::printJob("Slip80", job));
    // A job withdrawn once the queue took it is cancelled, nothing sent.
    Step step = Step::None;
    QVERIFY(!RawPrinter::printJob("Slip80", "withdrawn", &step, [] { return false; }));
    QCOMPARE(step, Step::Withdrawn);
    QVERIFY(RawPrinter::printJob("Slip80", "copy two"));
    // The scheduler delivers asynchronously; two closed connections mean both accepted jobs
    // arrived, and none came for the withdrawn one.
    QTRY_COMPARE_WITH_TIMEOUT(slipPrinter.jobs(), 2, 60000);
    // Exact equality shows that the queue passed the bytes on, zero byte included, without
    // filtering.
    QCOMPARE(slipPrinter.received(), job + "copy two");
}

QTEST_GUILESS_MAIN(TestRawPrinter)
#include "tst_rawprinter.moc"
