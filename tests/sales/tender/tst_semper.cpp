/*
 * Checks the link's parts: parsing a list reply into pick-list entries, the pick dialog's keys and
 * buttons, the exact bytes of a sale posting, amount text, and real TCP exchanges against
 * SemperTestServer. Settings are isolated in a temporary directory for the whole run, and the
 * global settings object is created once. The exchange tests write host and port into it before
 * each link is made. Each exchange row sets how the server behaves, and the test then checks the
 * request the server received, the result, and that the link works again on a fresh connection.
 */
#include "SemperTestServer.h"
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "sales/tender/SemperGui.h"
#include "sales/tender/SemperLink.h"
#include "sales/tender/SemperPosting.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// The Semper link: the pick list's entries, the postings byte for byte, and
// exchanges with a real server that answers, refuses, stays silent or
// never stops.
class TestSemper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void entries_data();
    void entries();
    void pickList();
    void postings_data();
    void postings();
    void amounts_data();
    void amounts();

    void exchanges_data();
    void exchanges();
    void refusedConnection();

private:
    QTemporaryDir m_dir;
};

void TestSemper::initTestCase()
{
    // The global settings pointer gets an object backed by the temporary directory.
    // cleanupTestCase deletes it and sets the pointer to null so nothing later uses a freed
    // object.
    TestEnvironment::isolateSettings(m_dir.path());
    settings = new Settings;
}

void TestSemper::cleanupTestCase()
{
    delete settings;
    settings = nullptr;
}

void TestSemper::entries_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("entries");
    // A guest group has six fields and is kept only when the sixth is In House, giving fields one,
    // two and four. An account group gives fields one and three.
    QTest::newRow("guest in house") << "<GST>101,4711,x,JONES,y,In House<EOF>"
                                    << QStringList{"101,4711,JONES"};
    QTest::newRow("guest gone") << "<GST>101,4711,x,JONES,y,Departed<EOF>" << QStringList{};
    QTest::newRow("account") << "<ACC>12,x,SMITH,y<EOF>" << QStringList{"12,SMITH"};
    // Groups follow one another within a section, and sections keep their order in the output.
    QTest::newRow("both in order") << "<GST>1,2,3,A,5,In House,7,8,9,B,11,In House<EOF><ACC>12,x,SMITH,y<EOF>"
                                   << QStringList{"1,2,A", "7,8,B", "12,SMITH"};
    // Text before any section tag is not parsed.
    QTest::newRow("no section tag") << "101,4711,x,JONES,y,In House<EOF>" << QStringList{};
    QTest::newRow("short guest group") << "<GST>101,4711,x,JONES,y<EOF>" << QStringList{};
    // A short account group still yields its number with an empty name, while a short guest group
    // yields nothing.
    QTest::newRow("short account group") << "<ACC>12,x<EOF>" << QStringList{"12,"};
    // An empty section ends parsing, so the account section after it is never read.
    QTest::newRow("stops at empty section") << "<EOF><ACC>12,x,SMITH,y<EOF>" << QStringList{};
    QTest::newRow("error text") << "ERROR" << QStringList{};
}

void TestSemper::entries()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, entries);
    QCOMPARE(SemperGui::entries(reply), entries);
}

void TestSemper::pickList()
{
    SemperGui pick;
    // setReply fills the list with a fixed CASH SALE row first, then each parsed entry.
    pick.setReply(QStringLiteral("<ACC>12,x,SMITH,y<EOF>"));
    QCOMPARE(pick.listBox1->count(), 2);
    QCOMPARE(pick.listBox1->item(0)->text(), QStringLiteral("CASH SALE"));
    QCOMPARE(pick.windowTitle(), QStringLiteral("Room/Acc"));
    QCOMPARE(pick.pushButton3->text(), QStringLiteral("F8 Process"));
    QVERIFY(pick.selection().isEmpty()); // nothing highlighted yet

    pick.selUp(); // no current row: nothing
    QCOMPARE(pick.listBox1->currentRow(), -1);
    pick.pushButton2->click(); // down: the first row
    QCOMPARE(pick.selection(), QStringLiteral("CASH SALE"));
    pick.selDown();
    QCOMPARE(pick.selection(), QStringLiteral("12,SMITH"));
    pick.selDown(); // past the last row: nothing
    QCOMPARE(pick.listBox1->currentRow(), 1);
    // pushButton1 moves up like selUp, here from row 1 back to the CASH SALE row.
    pick.pushButton1->click();
    QCOMPARE(pick.selection(), QStringLiteral("CASH SALE"));
    QVERIFY(pick.width() >= 278 && pick.height() >= 383);
}

void TestSemper::postings_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("newVersion");
    QTest::addColumn<bool>("taxInclusive");
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<QByteArray>("posting");

    const char* stamp = "05/03/2026, 14:07:09,";
    // Tax is 10 + 5 = 15. When tax is inclusive the amount is 115 - 15 = 100, otherwise 115 is
    // posted. An account posting starts with the entry's name and a guest posting with its second
    // field; the entry's first field follows the tax.
    QTest::newRow("account, first form")
        << "12,SMITH" << false << true << "ANN"
        << QByteArray("<ACCTRN>SMITH,") + stamp + "42,100,15,12, 0,0101, 0<EOF>";
    QTest::newRow("guest, first form, tax on top")
        << "101,4711,JONES" << false << false << "ANN"
        << QByteArray("<GSTTRN>4711,") + stamp + "42,115,15,101, 0,0101, 0<EOF>";
    // The batch form wraps the sale in batch and sale tags, and the waiter plus fixed text take
    // the place of the first form's trailing 0.
    QTest::newRow("guest, batch form") << "101,4711,JONES" << true << true << "ANN"
                                       << QByteArray("<BATCH><GSTSALE>4711,") + stamp +
                                              "42,100,15,101, 0,0101,ANN,All,Meals<GSTSALEEOF><BATCHEOF>";
    QTest::newRow("account, batch form") << "12,SMITH" << true << true << "ANN"
                                         << QByteArray("<BATCH><ACCSALE>SMITH,") + stamp +
                                                "42,100,15,12, 0,0101,ANN,All,Meals<ACCSALEEOF><BATCHEOF>";
    // Framing characters from the server or a name cannot end the message
    // or move the fields after them.
    QTest::newRow("framing cleaned") << "1<EOF>2,SM<x>ITH\r\n,JONES" << true << true << "A,N<N>"
                                     << QByteArray("<BATCH><GSTSALE>SMxITH,") + stamp +
                                            "42,100,15,1EOF2, 0,0101,ANN,All,Meals<GSTSALEEOF><BATCHEOF>";
}

void TestSemper::postings()
{
    QFETCH(QString, entry);
    QFETCH(bool, newVersion);
    QFETCH(bool, taxInclusive);
    QFETCH(QString, waiter);
    SemperPosting::Sale sale;
    sale.entry = entry;
    sale.receipt = 42;
    sale.totals = 115.0;
    sale.tax1 = 10.0;
    sale.tax2 = 5.0;
    sale.taxInclusive = taxInclusive;
    sale.newVersion = newVersion;
    sale.terminal = SemperPosting::terminalSetting(newVersion);
    sale.waiter = waiter;
    // A fixed time makes the date and time stamp in each expected posting match byte for byte.
    sale.when = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    QTEST(SemperPosting::posting(sale), "posting");
}

void TestSemper::amounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("one decimal") << 115.5 << "115.5";
    // 12345.67 has seven significant digits, so a six-digit general conversion would round it. The
    // expected text keeps the cents.
    QTest::newRow("cents past six digits") << 12345.67 << "12345.67";
    // Whole values, zero included, carry no decimal point.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -7.25 << "-7.25";
}

void TestSemper::amounts()
{
    QFETCH(double, value);
    QTEST(SemperPosting::amount(value), "text");
}

void TestSemper::exchanges_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("guest list") << int(SemperTestServer::Answer) << QByteArray("<GST>1,2,3,A,5,In House<EOF>")
                                << true << QByteArray("<GST>1,2,3,A,5,In House<EOF>");
    QTest::newRow("posting refused") << int(SemperTestServer::Answer) << QByteArray("FALSE") << true
                                     << QByteArray("FALSE");
    // A server that closes without sending anything still counts as a successful exchange with an
    // empty reply.
    QTest::newRow("closed without a word")
        << int(SemperTestServer::Answer) << QByteArray() << true << QByteArray();
    QTest::newRow("silence") << int(SemperTestServer::Silence) << QByteArray() << false << QByteArray();
    // Endless keeps sending, so the exchange must end with an error instead of growing the reply
    // without bound.
    QTest::newRow("endless") << int(SemperTestServer::Endless) << QByteArray() << false << QByteArray();
}

void TestSemper::exchanges()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    SemperTestServer server;
    server.behaviour = SemperTestServer::Behaviour(behaviour);
    server.answer = answer;
    settings->writeEntry(QStringLiteral("/Global/Semper/Host"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/Semper/Port"),
                         int(server.port())); // as the preferences save it

    QTcpSocket socket;
    SemperLink link(&socket, true);
    // A second tells silence; an answer may take longer on a busy machine.
    link.setTimeout(behaviour == SemperTestServer::Silence ? 1000 : SemperLink::defaultTimeoutMs);
    QByteArray reply;
    QCOMPARE(link.exchange(SemperPosting::guestListRequest(), &reply), ok);
    // Whatever the server does next, it must have received exactly the guest-list request.
    QCOMPARE(server.received, QByteArray("<GST><EOF>"));
    if (ok)
        QTEST(reply, "reply");
    else
        QVERIFY(!link.error().isEmpty());
    // This holds on failure too: even the endless stream leaves the reply within maxReplyBytes.
    QVERIFY(reply.size() <= SemperLink::maxReplyBytes);

    // The link is ready for the next exchange, on a new connection.
    server.behaviour = SemperTestServer::Answer;
    server.answer = "<ACC>12,x,SMITH,y<EOF>";
    link.setTimeout(SemperLink::defaultTimeoutMs);
    QVERIFY(link.exchange(SemperPosting::accountListRequest(), &reply));
    QCOMPARE(server.received, QByteArray("<ACC><EOF>"));
    QCOMPARE(reply, QByteArray("<ACC>12,x,SMITH,y<EOF>"));
    QCOMPARE(server.connections, 2);
}

void TestSemper::refusedConnection()
{
    quint16 freePort = 0;
    {
        // The probe binds a free local port and is destroyed at the end of the block, so nothing
        // listens there when the link connects.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        freePort = probe.serverPort();
    }
    settings->writeEntry(QStringLiteral("/Global/Semper/Host"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/Semper/port"), int(freePort));
    QTcpSocket socket;
    SemperLink link(&socket, true);
    QByteArray reply;
    // A refused connection fails the exchange with an error text and leaves the reply empty.
    QVERIFY(!link.exchange(SemperPosting::guestListRequest(), &reply));
    QVERIFY(link.error().startsWith(QStringLiteral("Semper Interface Error number")));
    QVERIFY(reply.isEmpty());
}

// QTEST_MAIN rather than the GUI-less form, because pickList builds a dialog with widgets.
QTEST_MAIN(TestSemper)
#include "tst_semper.moc"
