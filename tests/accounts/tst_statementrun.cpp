// The statement mailing run against a local SMTP server: every client that
// owes more than 1.00 gets its statement in the order of the names, an
// address that is none is refused before anything is sent, one the server
// refuses fails alone, and the run ends with its count. Progress shows
// while it runs.

#include "OrdersFixture.h"
#include "SmtpTestServer.h"

#include "accounts/StatementRun.h"
#include "core/base/MessageBox.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QApplication>
#include <QProgressDialog>
#include <QtTest>

class TestStatementRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void cleanup() { m_fixture.tearDown(); }

    void mailsEveryClientThatOwes();
    void previewAndCancel();

private:
    bool setUp();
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

QTEST_MAIN(TestStatementRun)
#include "tst_statementrun.moc"
