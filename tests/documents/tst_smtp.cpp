/*
 * Runs the Smtp client against an SmtpTestServer on localhost whose replies and actions each test
 * sets per dialogue step. init writes the server's host and port into a fresh Settings reached
 * through the global settings pointer, and it arms MessageBox to answer on its own and record
 * every box. Each test then constructs Smtp, which starts at once, and calls waitForFinished. It
 * checks status (0 while waiting, 1 when sent, 2 when failed), the boxes recorded and what the
 * server logged. cleanup undoes init in reverse order.
 */
#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "documents/Smtp.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using Step = SmtpTestServer::Step;
using Action = SmtpTestServer::Action;

class TestSmtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsTheWholeDialogue();
    void stuffsDotsAndNormalisesLineEnds_data();
    void stuffsDotsAndNormalisesLineEnds();
    void declaresUtf8Encodings();
    void advancesOncePerReply_data();
    void advancesOncePerReply();
    void refusalFails_data();
    void refusalFails();
    void overlongReplyFails_data();
    void overlongReplyFails();
    void stalledServerTimesOut_data();
    void stalledServerTimesOut();
    void cancelEndsTheWait();
    void droppedConnectionFails();
    void unreachableServerFailsInConstructor();
    void refusesUnsafeAddresses_data();
    void refusesUnsafeAddresses();

private:
    void useServer(const QString& host, int port);
    // Runs a dialogue that must fail: the text of its one message box.
    static QString failedDialogueText();
    static QList<QByteArray> expectedCommands(const QByteArray& from, const QByteArray& to);

    // Holds the settings directory for the whole run, since initTestCase points the settings there
    // once.
    QTemporaryDir m_settingsDir;
    // Owned here, while the global settings pointer points to it between init and cleanup.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SmtpTestServer> m_server;
};

void TestSmtp::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Called once for the process, before any Settings is created.
    TestEnvironment::isolateSettings(m_settingsDir.path());
}

// The settings file's location is fixed at its first use in a process, so
// each test empties the store instead.
void TestSmtp::init()
{
    TestEnvironment::clearSettings();
    m_settings = std::make_unique<Settings>();
    // Smtp reads the server and port through this global pointer.
    settings = m_settings.get();
    m_server = std::make_unique<SmtpTestServer>();
    // Listening first is needed because the port is known only once the server is bound.
    QVERIFY(m_server->listen());
    useServer(QStringLiteral("127.0.0.1"), m_server->port());
    // Clearing the history lets each test count only its own boxes, and the auto answer keeps any
    // box from blocking.
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    MessageBox::clearHistory();
}

void TestSmtp::cleanup()
{
    MessageBox::resetTestHooks();
    // The server goes first, and the global pointer is cleared before the Settings it points to is
    // destroyed.
    m_server.reset();
    settings = nullptr;
    m_settings.reset();
}

void TestSmtp::useServer(const QString& host, int port)
{
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), host);
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), port);
}

QList<QByteArray> TestSmtp::expectedCommands(const QByteArray& from, const QByteArray& to)
{
    // The message text is not counted as a command. The server logs only these five lines, in this
    // order.
    return {"HELO there", "MAIL FROM: <" + from + ">", "RCPT TO: <" + to + ">", "DATA", "QUIT"};
}

// On any other outcome it returns text that no test expects, so the QCOMPARE fails and shows why.
QString TestSmtp::failedDialogueText()
{
    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
              QStringLiteral("body"));
    const bool sent = smtp.waitForFinished();
    if (sent || smtp.status != 2 || MessageBox::history().size() != 1)
        return QStringLiteral("<the dialogue did not fail with one message>");
    return MessageBox::history().first().text;
}

void TestSmtp::sendsTheWholeDialogue()
{
    // The body uses bare line feeds, and the expected message shows each turned into CR LF.
    const QString body = QStringLiteral("This is a multi-part message in MIME format.\n--boundary\n\nHello");
    {
        Smtp smtp(QStringLiteral("till@bar.example"), QStringLiteral("guest@mail.example"),
                  QStringLiteral("Invoice 42"), body);
        QCOMPARE(smtp.status, 0);
        QVERIFY(smtp.waitForFinished());
        QCOMPARE(smtp.status, 1);
    } // the owner drops the client at once; QUIT must still reach the server

    // QTRY polls the event loop because QUIT can arrive after the client is gone.
    QTRY_COMPARE(m_server->commands().size(), 5);
    QCOMPARE(m_server->commands(), expectedCommands("till@bar.example", "guest@mail.example"));
    const QByteArray expected = "From: till@bar.example\r\n"
                                "To: guest@mail.example\r\n"
                                "Subject: Invoice 42\r\n"
                                "MIME-Version: 1.0\r\n"
                                "Content-Type: multipart/related;\r\n"
                                " boundary=\"------------090904000900050707080002\"\r\n"
                                "Content-Transfer-Encoding: 7bit\r\n"
                                "X-Mailer: Velkora\r\n"
                                "\r\n"
                                "This is a multi-part message in MIME format.\r\n"
                                "--boundary\r\n"
                                "\r\n"
                                "Hello\r\n";
    QCOMPARE(m_server->rawMessage(), expected);
    // The data ends with the dot line, and QUIT follows it directly.
    QVERIFY(m_server->received().contains(expected + ".\r\nQUIT\r\n"));
    QVERIFY(MessageBox::history().isEmpty());
}

void TestSmtp::stuffsDotsAndNormalisesLineEnds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("wireBody");

    // A line starting with '.' gets one more '.', whether the line is a lone dot or holds text.
    QTest::newRow("lone dot") << QStringLiteral("a\n.\nb") << QByteArray("a\r\n..\r\nb\r\n");
    QTest::newRow("two lone dots") << QStringLiteral(".\n.") << QByteArray("..\r\n..\r\n");
    QTest::newRow("dot and text") << QStringLiteral(".x\n..y") << QByteArray("..x\r\n...y\r\n");
    // Dots elsewhere in a line are left alone.
    QTest::newRow("dot inside a line") << QStringLiteral("a.b\n x.") << QByteArray("a.b\r\n x.\r\n");
    // An existing CR LF is not doubled. The final CR LF of the body comes before the CR LF the
    // client adds at the end.
    QTest::newRow("CR LF kept single") << QStringLiteral("a\r\nb\r\n") << QByteArray("a\r\nb\r\n\r\n");
    // A lone CR also becomes CR LF.
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QByteArray("a\r\nb\r\n");
}

void TestSmtp::stuffsDotsAndNormalisesLineEnds()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, wireBody);

    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"), body);
    QVERIFY(smtp.waitForFinished());
    QTRY_VERIFY(m_server->messageComplete());

    const QByteArray raw = m_server->rawMessage();
    // The headers end at the first empty line, and its 4 bytes are skipped.
    const qsizetype bodyStart = raw.indexOf("\r\n\r\n") + 4;
    QCOMPARE(raw.mid(bodyStart), wireBody);

    // What the server delivers is the body as given, with CR LF line ends.
    QByteArray plain = body.toUtf8();
    // The order matters: CR LF first becomes LF so it isn't counted twice, then lone CRs become
    // LF, and only then does every LF become CR LF. For example, "a\r\nb" goes to "a\nb" and then
    // back to "a\r\nb".
    plain.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    // deliveredMessage is the server's view with the dot stuffing removed, so it should match the
    // plain body plus the final CR LF.
    QCOMPARE(m_server->deliveredMessage().mid(bodyStart), plain + "\r\n");
}

void TestSmtp::declaresUtf8Encodings()
{
    const QString subject =
        QStringLiteral("Rechnung für Café Zürich – Tisch 7, ein etwas längerer Betreff €€€");
    const QString body = QStringLiteral("<p>Crème brûlée 4,50 €</p>");
    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), subject, body);
    QVERIFY(smtp.waitForFinished());
    QTRY_VERIFY(m_server->messageComplete());

    const QByteArray raw = m_server->rawMessage();
    // A body with non-ASCII characters is declared 8bit, while the plain ASCII body in
    // sendsTheWholeDialogue is 7bit.
    QVERIFY(raw.contains("\r\nContent-Transfer-Encoding: 8bit\r\n"));
    QVERIFY(raw.contains(body.toUtf8() + "\r\n"));

    // The head stays ASCII: the subject goes as folded UTF-8 encoded words.
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    for (char c : head)
        QVERIFY(static_cast<uchar>(c) < 0x80);
    const qsizetype start = head.indexOf("Subject: ") + 9;
    const QByteArray folded = head.mid(start, head.indexOf("\r\nMIME-Version") - start);
    QByteArray decoded;
    // Each folded line is one encoded word. The 10 characters of "=?UTF-8?B?" and the 2 of "?="
    // are cut off, leaving the Base64 part.
    for (const QByteArray& line : folded.split('\n')) {
        const QByteArray word = line.trimmed();
        QVERIFY2(word.startsWith("=?UTF-8?B?") && word.endsWith("?="), word.constData());
        QVERIFY(word.size() <= 75);
        decoded += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    // The decoded pieces are joined before the UTF-8 decoding.
    QCOMPARE(QString::fromUtf8(decoded), subject);
}

void TestSmtp::advancesOncePerReply_data()
{
    // The step is kept as an int because Step isn't declared as a metatype, and Step(step)
    // converts it back.
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<QByteArray>>("pieces");

    QTest::newRow("multi-line greeting in one read")
        << int(Step::Greeting) << QList<QByteArray>{"220-first\r\n220-second\r\n220 ready\r\n"};
    QTest::newRow("multi-line greeting line by line")
        << int(Step::Greeting) << QList<QByteArray>{"220-first\r\n", "220-second\r\n", "220 ready\r\n"};
    QTest::newRow("HELO reply split inside lines")
        << int(Step::Helo)
        << QList<QByteArray>{"25", "0-mail.example\r\n250-SIZE", " 1000\r\n250", " OK\r\n"};
    QTest::newRow("DATA go-ahead in two pieces")
        << int(Step::Data) << QList<QByteArray>{"354 go ", "ahead\r\n"};
    QTest::newRow("acceptance as multi-line reply")
        << int(Step::Message) << QList<QByteArray>{"250-queued\r\n", "250 as 12345\r\n"};
}

// A reply counts once, on its last line, however it is cut into reads: each
// command goes out exactly once and in order.
void TestSmtp::advancesOncePerReply()
{
    QFETCH(int, step);
    QFETCH(QList<QByteArray>, pieces);
    m_server->setReply(Step(step), pieces);
    // Spaces the pieces 60 ms apart in time.
    m_server->setPiecePauseMs(60);

    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
              QStringLiteral("body"));
    QVERIFY(smtp.waitForFinished());
    QTRY_COMPARE(m_server->commands().size(), 5);
    // The extra wait lets any duplicate command reach the server before the exact list is
    // compared.
    QTest::qWait(100);
    QCOMPARE(m_server->commands(), expectedCommands("a@b.example", "c@d.example"));
    QVERIFY(m_server->messageComplete());
}

void TestSmtp::refusalFails_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("reply");
    // The commands the server saw before the refusal: 0 after the greeting, HELO, MAIL and RCPT
    // make 3, and DATA makes 4. The message text itself is not counted.
    QTest::addColumn<int>("commandsSent");

    QTest::newRow("554 greeting") << int(Step::Greeting) << QByteArray("554 no service\r\n") << 0;
    QTest::newRow("550 recipient") << int(Step::RcptTo) << QByteArray("550 No such user here\r\n") << 3;
    QTest::newRow("multi-line 550 recipient")
        << int(Step::RcptTo) << QByteArray("550-No such user\r\n550 try another\r\n") << 3;
    QTest::newRow("DATA answered with 250") << int(Step::Data) << QByteArray("250 what?\r\n") << 4;
    QTest::newRow("message refused") << int(Step::Message) << QByteArray("552 too big\r\n") << 4;
}

void TestSmtp::refusalFails()
{
    QFETCH(int, step);
    QFETCH(QByteArray, reply);
    QFETCH(int, commandsSent);
    m_server->setReply(Step(step), {reply});

    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
              QStringLiteral("body"));
    QVERIFY(!smtp.waitForFinished());
    QCOMPARE(smtp.status, 2);

    const QList<MessageBox::Record> boxes = MessageBox::history();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(boxes.first().caption, QStringLiteral("Email Error"));
    // The box quotes the whole reply, so a multi-line refusal shows all of its lines.
    QCOMPARE(boxes.first().text, QStringLiteral("Error SMTP server:\n\n") + QString::fromLatin1(reply));

    QTest::qWait(100);
    QCOMPARE(m_server->commands().size(), commandsSent);
    // After a refusal the client sends no QUIT.
    QVERIFY(!m_server->commands().contains("QUIT"));
}

void TestSmtp::overlongReplyFails_data()
{
    QTest::addColumn<QByteArray>("greeting");
    // 500 continuation lines, each short but many together.
    QTest::newRow("endless continuation lines") << QByteArray("220-more\r\n").repeated(500) + "220 ok\r\n";
    // A single line of 100,000 bytes before the line end.
    QTest::newRow("one endless line") << QByteArray(100000, 'x') + "\r\n220 ok\r\n";
}

// A reply is bounded in size and lines: past that the server counts as failed.
void TestSmtp::overlongReplyFails()
{
    QFETCH(QByteArray, greeting);
    m_server->setReply(Step::Greeting, {greeting});
    QCOMPARE(failedDialogueText(),
             QStringLiteral("The SMTP server 127.0.0.1 sent a reply that is too long."));
    // The client sends nothing after such a greeting.
    QVERIFY(m_server->commands().isEmpty());
}

void TestSmtp::stalledServerTimesOut_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("no greeting") << int(Step::Greeting);
    QTest::newRow("no go-ahead for DATA") << int(Step::Data);
    QTest::newRow("message never accepted") << int(Step::Message);
}

void TestSmtp::stalledServerTimesOut()
{
    QFETCH(int, step);
    // The server goes silent at this step, and the fifth constructor argument sets a 400 ms limit.
    m_server->setAction(Step(step), Action::Stall);

    QElapsedTimer clock;
    clock.start();
    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
              QStringLiteral("body"), 400);
    QVERIFY(!smtp.waitForFinished());
    // The wait lasts at least the limit and stays far below 10 seconds.
    QVERIFY(clock.elapsed() >= 400);
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(smtp.status, 2);
    QVERIFY(smtp.hasTimedOut());
    QVERIFY(!smtp.wasCancelled());
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(MessageBox::history().first().text.contains(QLatin1String("did not answer")),
             qPrintable(MessageBox::history().first().text));
}

// A mailing run's Cancel ends the wait on a silent server at once, without
// a box, and a mail that has ended is left as it is.
void TestSmtp::cancelEndsTheWait()
{
    // The first client is left to time out so the test can check that a later cancel doesn't
    // change its state.
    m_server->setAction(Step::Greeting, Action::Stall);
    Smtp earlier(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
                 QStringLiteral("body"), 400);
    QVERIFY(!earlier.waitForFinished()); // timed out: it stays so
    MessageBox::clearHistory();

    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
              QStringLiteral("body"), 60000);
    QCOMPARE(smtp.status, 0); // connected, waiting for the greeting
    // cancelPending is static and runs 50 ms after the wait has begun. It ends this client's wait
    // long before its 60-second limit.
    QTimer::singleShot(50, &Smtp::cancelPending);
    QVERIFY(!smtp.waitForFinished());
    QVERIFY(smtp.wasCancelled());
    QVERIFY(!smtp.hasTimedOut());
    QCOMPARE(smtp.errorText(), QStringLiteral("Sending was cancelled."));
    QVERIFY(earlier.hasTimedOut());
    QVERIFY(!earlier.wasCancelled());
    QVERIFY(MessageBox::history().isEmpty());
    // Both clients did connect, since the stall is on the greeting.
    QCOMPARE(m_server->connectionCount(), 2);
}

void TestSmtp::droppedConnectionFails()
{
    // The server closes the connection instead of answering RCPT.
    m_server->setAction(Step::RcptTo, Action::Drop);
    QCOMPARE(failedDialogueText(), QStringLiteral("The SMTP server 127.0.0.1 closed the connection."));
}

void TestSmtp::unreachableServerFailsInConstructor()
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 gets a free port, and that port is closed again when probe goes out
        // of scope.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    useServer(QStringLiteral("127.0.0.1"), closedPort);

    Smtp smtp(QStringLiteral("a@b.example"), QStringLiteral("c@d.example"), QStringLiteral("s"),
              QStringLiteral("body"));
    // The failure is already set after the constructor, before any wait. Its box uses the Critical
    // icon, where a refusal uses Warning.
    QCOMPARE(smtp.status, 2);
    QVERIFY(!smtp.waitForFinished());
    const QList<MessageBox::Record> boxes = MessageBox::history();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.first().caption, QStringLiteral("Email Error"));
    QCOMPARE(boxes.first().text,
             QStringLiteral("Could not contact SMTP server 127.0.0.1 or Port %1").arg(closedPort));
}

void TestSmtp::refusesUnsafeAddresses_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // The recipient carries CR LF and a second RCPT command.
    QTest::newRow("injected command")
        << QStringLiteral("a@b.example") << QStringLiteral("c@d.example>\r\nRCPT TO: <evil@x.example");
    QTest::newRow("line feed in sender")
        << QStringLiteral("a@b.example\nBcc: x@y") << QStringLiteral("c@d.example");
    QTest::newRow("angle brackets") << QStringLiteral("<a@b.example>") << QStringLiteral("c@d.example");
}

void TestSmtp::refusesUnsafeAddresses()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    Smtp smtp(from, to, QStringLiteral("s"), QStringLiteral("body"));
    QCOMPARE(smtp.status, 2);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().caption, QStringLiteral("Email Error"));
    QTest::qWait(50);
    // Such an address is refused before connecting, so the server never sees a connection.
    QCOMPARE(m_server->connectionCount(), 0);
}

// Unlike the slip tests, these run with a full application object.
QTEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
