// The statement mailing run against a local SMTP server: every client that
// owes more than 1.00 gets its statement in the order of the names, an
// address that is none is refused before anything is sent, one the server
// refuses fails alone, and the run ends with its count. Progress shows
// while it runs. A server that takes the connection and then says nothing
// holds the run for one time-out only, and Cancel ends the wait on it.

#include "OrdersFixture.h"
#include "SmtpTestServer.h"

#include "accounts/StatementRun.h"
#include "core/base/MessageBox.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

class TestStatementRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void cleanup() { m_fixture.tearDown(); }

    void mailsEveryClientThatOwes();
    void previewAndCancel();
    void silentServerStopsTheRun();
    void cancelEndsTheWaitOnASilentServer();

private:
    bool setUp();
    // The server takes each connection and never says a word.
    static void useSilentServer(SmtpTestServer& server);
    static QString mailAll(QWidget* window);
    static bool addClient(int account, const char* name, const char* email, double owes)
    {
        return TestDatabase::exec(
                   QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Email) VALUES (?,?,?)"),
                   {account, QString::fromLatin1(name), QString::fromLatin1(email)}) &&
               (owes == 0.0 || OrdersFixture::addJournal(account, QStringLiteral("I"), owes, account + 1000));
    }
    static QDateTime now() { return {QDate(2026, 6, 17), QTime(9, 30)}; }

    TillFixture m_fixture;
};

bool TestStatementRun::setUp()
{
    const TestStep step = m_fixture.setUp(QStringLiteral("sqlite"));
    if (!step.ok)
        return false;
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("page"));
    settings->writeEntry(QStringLiteral("/Global/FromEmail"), QStringLiteral("accounts@grill.example"));
    utility->resetDocPrint();
    return addClient(100, "ANNA BELL", "ANNA@BELL.EXAMPLE", 250) &&    // sent
           addClient(101, "BOB BROWN", "NOT AN ADDRESS", 80) &&        // refused before sending
           addClient(102, "CARL CRANE", "CARL@CRANE.EXAMPLE", 1.00) && // not above 1.00
           addClient(103, "DORA DUNN", "NOBODY@DUNN.EXAMPLE", 40) &&   // refused by the server
           addClient(104, "EVE EARL", "EVE@EARL.EXAMPLE", 1.01) &&     // sent
           addClient(105, "FRED FOX", "FRED@FOX.EXAMPLE", -20) &&      // in credit
           addClient(106, "GINA GOLD", "GINA@GOLD.EXAMPLE", 99.5);     // sent
}

void TestStatementRun::mailsEveryClientThatOwes()
{
    QVERIFY(setUp());
    SmtpTestServer server;
    QVERIFY(server.listen());
    server.refuseRecipient("NOBODY@DUNN.EXAMPLE");
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));

    // The progress as it stands when each mail arrives.
    QStringList progress;
    connect(&server, &SmtpTestServer::messageReceived, this, [&progress] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
                progress << dialog->labelText();
        }
    });

    QWidget window;
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(0); // Yes
    MessageBox::setNextAnswer(2); // Email
    StatementRun::mailStatements(&window, now());

    QList<QByteArray> recipients;
    for (const QByteArray& command : server.commands()) {
        if (command.startsWith("RCPT TO"))
            recipients << command;
    }
    QCOMPARE(recipients, QList<QByteArray>({"RCPT TO: <ANNA@BELL.EXAMPLE>", "RCPT TO: <NOBODY@DUNN.EXAMPLE>",
                                            "RCPT TO: <EVE@EARL.EXAMPLE>", "RCPT TO: <GINA@GOLD.EXAMPLE>"}));
    QCOMPARE(server.messageCount(), 3);
    // No box and no preview for a failure: the count at the end tells.
    const QList<MessageBox::Record> boxes = MessageBox::history();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.last().text,
             QStringLiteral("Operation completed\n\nStatements sent: 3\nStatements failed: 2\n\n"
                            "Account #101 BOB BROWN: \"NOT AN ADDRESS\" is not an e-mail address.\n"
                            "Account #103 DORA DUNN: Error SMTP server:\n\n550 no such user\r\n"));
    QCOMPARE(OrdersFixture::count(QStringLiteral("Actions"), QStringLiteral("Action='MAIL STATEMENTS' AND "
                                                                            "Info='EMAIL'")),
             1);
    QCOMPARE(progress, QStringList({"Mailing Statements ...\nANNA BELL\n0 of 10",
                                    "Mailing Statements ...\nEVE EARL\n5 of 10",
                                    "Mailing Statements ...\nGINA GOLD\n7 of 10"}));
    // The current account is the last one that got its statement.
    QCOMPARE(utility->account(), 106);
    QVERIFY(!utility->docPrint->isVisible());
}

// Preview mode opens each statement in turn; a cancelled question ends
// before anything is shown.
void TestStatementRun::previewAndCancel()
{
    QVERIFY(setUp());
    QWidget window;
    MessageBox::setNextAnswer(1); // No
    StatementRun::mailStatements(&window, now());
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation cancelled"));

    int previews = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&previews] {
        if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
            ++previews;
            preview->closePage();
        }
    });
    closer.start(10);
    MessageBox::setNextAnswer(0); // Yes
    MessageBox::setNextAnswer(0); // Preview
    StatementRun::mailStatements(&window, now());
    QCOMPARE(previews, 5);
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Operation completed\n\nStatements shown: 5"));
}

void TestStatementRun::useSilentServer(SmtpTestServer& server)
{
    QVERIFY(server.listen());
    server.setAction(SmtpTestServer::Greeting, SmtpTestServer::Action::Stall);
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));
}

// The closing message of an e-mail run over every client.
QString TestStatementRun::mailAll(QWidget* window)
{
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(0); // Yes
    MessageBox::setNextAnswer(2); // Email
    StatementRun::mailStatements(window, now());
    return MessageBox::history().isEmpty() ? QString() : MessageBox::history().last().text;
}

// After one time-out nothing more is sent: the rest that owe are named as
// not sent, with the reason, instead of each waiting as long again.
void TestStatementRun::silentServerStopsTheRun()
{
    QVERIFY(setUp());
    SmtpTestServer server;
    useSilentServer(server);
    utility->docPrint->setMailTimeoutMs(300);

    QWidget window;
    QCOMPARE(mailAll(&window),
             QStringLiteral("Mailing stopped: the mail server did not answer\n\n"
                            "Statements sent: 0\nStatements failed: 1\nStatements not sent: 4\n\n"
                            "Account #100 ANNA BELL: The SMTP server 127.0.0.1 did not answer within 0.3 "
                            "seconds.\n"
                            "Account #101 BOB BROWN: not sent, the mail server did not answer\n"
                            "Account #103 DORA DUNN: not sent, the mail server did not answer\n"
                            "Account #104 EVE EARL: not sent, the mail server did not answer\n"
                            "Account #106 GINA GOLD: not sent, the mail server did not answer"));
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(MessageBox::history().size(), 3); // the two questions and the count: no error box

    // The next run tries the server again.
    mailAll(&window);
    QCOMPARE(server.connectionCount(), 2);
}

// Cancel pressed while the server keeps silent ends the run there: the wait
// on the server is cut short, far inside its time-out, and the statement
// under way is named as not sent.
void TestStatementRun::cancelEndsTheWaitOnASilentServer()
{
    QVERIFY(setUp());
    SmtpTestServer server;
    useSilentServer(server);
    utility->docPrint->setMailTimeoutMs(60000);

    // Cancel is pressed once the first mail waits for its greeting.
    QElapsedTimer sincePressed;
    QTimer presser;
    connect(&presser, &QTimer::timeout, this, [&] {
        auto* pass = QApplication::activeModalWidget()
                         ? QApplication::activeModalWidget()->findChild<QPushButton*>()
                         : nullptr;
        if (server.connectionCount() == 0 || !pass || sincePressed.isValid())
            return;
        sincePressed.start();
        QTest::mouseClick(pass, Qt::LeftButton);
    });
    presser.start(20);

    QWidget window;
    window.show();
    QCOMPARE(mailAll(&window),
             QStringLiteral("Operation cancelled\n\n"
                            "Statements sent: 0\nStatements failed: 0\nStatements not sent: 1\n\n"
                            "Account #100 ANNA BELL: not sent, the run was cancelled"));
    QVERIFY(sincePressed.isValid());
    // Far below the minute the server was given; the time is generous, the
    // text above shows the wait ended by the Cancel and not by the time-out.
    QVERIFY2(sincePressed.elapsed() < 10000, qPrintable(QString::number(sincePressed.elapsed())));
    QCOMPARE(server.connectionCount(), 1);
}

QTEST_MAIN(TestStatementRun)
#include "tst_statementrun.moc"
