/*
 * Drives the till's pole display and cash drawer through pseudo-terminal pairs and checks the
 * exact bytes that reach the far end. Each test writes the pole and drawer device settings, and
 * configure() reloads the site settings so the till opens its serial ports from them. The test
 * then reads the other end of a pair with read(), and stray() shows that nothing extra arrived.
 * init() brings up a SQLite-backed fixture and opens both pairs; cleanup() tears the fixture down
 * before closing the pairs.
 */
#include "PtyPair.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "till/Utility.h"

#include <QSerialPort>
#include <QtTest>

// The display pole and the cash drawer on serial lines: each line is a
// pseudo-terminal pair from socat; the till writes to one end and the test
// reads the bytes from the other.
class TestPoleDrawer : public QObject
{
    Q_OBJECT

private slots:
    // Settings are isolated once for the whole run; without socat every test here is skipped
    // rather than failed.
    void initTestCase();
    void init();
    void cleanup();

    void poleBytes_data();
    void poleBytes();
    void drawerOnPolePort();
    void drawerOnItsOwnPort();
    void drawerThroughSlipPrinter_data();
    void drawerThroughSlipPrinter();

private:
    void configure(const QString& pole, const QString& drawer);

    TillFixture m_fixture;
    PtyPair m_pole;
    PtyPair m_drawer;
};

void TestPoleDrawer::initTestCase()
{
    TillFixture::isolateSettingsOnce();
    if (!PtyPair::socatInstalled())
        QSKIP("socat is not installed");
}

void TestPoleDrawer::init()
{
    // Each test gets a fresh SQLite till, and message boxes answer themselves so a box raised by
    // port code cannot block the test.
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    QVERIFY(m_pole.open());
    QVERIFY(m_drawer.open());
}

void TestPoleDrawer::cleanup()
{
    m_fixture.tearDown(); // closes the till's ports first
    m_pole.close();
    m_drawer.close();
    // Reset again so the box history of this test does not carry into the next.
    MessageBox::resetTestHooks();
}

// An empty string for either device leaves that device unset. loadSysInfo(true) is what opens the
// ports, so both entries must be written before it runs.
void TestPoleDrawer::configure(const QString& pole, const QString& drawer)
{
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), pole);
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), drawer);
    QVERIFY(utility->loadSysInfo(true));
}

void TestPoleDrawer::poleBytes_data()
{
    // text holds the 40 bytes the pole shows, as two 20-column lines. Short lines are
    // right-aligned: 12 spaces plus 'Cola x 2' (8 characters) and 15 spaces plus '12.50' (5) each
    // make 20.
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<char>("brightness");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("item") << "Cola x 2"
                          << "12.50" << '\x04'
                          << QByteArray(12, ' ') + "Cola x 2" + QByteArray(15, ' ') + "12.50";
    // This row expects brightness byte 1 where the others expect 4. 'Till Closed' (11 characters)
    // gets 9 spaces and the second line (12 characters) gets 8.
    QTest::newRow("till closed dims")
        << "Till Closed"
        << "Brovanel 1.6" << '\x01'
        << QByteArray(9, ' ') + "Till Closed" + QByteArray(8, ' ') + "Brovanel 1.6";
    // A 25-character first line spills its last 5 characters onto the second line, left-aligned
    // with 15 trailing spaces, and the empty second line adds nothing.
    QTest::newRow("long item") << "Chocolate milkshake large"
                               << "" << '\x04'
                               << QByteArray("Chocolate milkshake ") + "large" + QByteArray(15, ' ');
}

void TestPoleDrawer::poleBytes()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(char, brightness);
    QFETCH(QByteArray, text);
    // Only a pole is configured, so the drawer check below must find no drawer.
    configure(m_pole.tillEnd(), QString());
    QVERIFY(utility->polePort && utility->polePort->isOpen());
    QVERIFY(!utility->hasCashDrawer());

    utility->poleDisplay(line1, line2);
    // A fixed 12-byte prefix, then the brightness byte, then the 40 text bytes: 53 bytes for each
    // row.
    const QByteArray expected =
        QByteArray("\x1b\x3d\x00\x1b\x3d\x02\x0c\x1f\x43\x00\x1f\x58", 12) + brightness + text;
    QCOMPARE(m_pole.read(int(expected.size())), expected);

    // The drawer does nothing without a drawer.
    utility->openCashDrawer();
    QCOMPARE(m_pole.stray(), QByteArray());
}

void TestPoleDrawer::drawerOnPolePort()
{
    // The two speeds differ so the baud-rate check can tell which one the shared port took.
    settings->writeEntry(QStringLiteral("/Global/DisplaySpeed"), QStringLiteral("9600"));
    settings->writeEntry(QStringLiteral("/Global/CashDrawSpeed"), QStringLiteral("2400"));
    configure(m_pole.tillEnd(), m_pole.tillEnd());
    QVERIFY(utility->drawerPort);
    QCOMPARE(utility->drawerPort, utility->polePort); // one port, the pole's settings
    QCOMPARE(utility->polePort->baudRate(), 9600);
    QVERIFY(utility->hasCashDrawer());

    utility->openCashDrawer();
    // On the pole's port the drawer kick is a 6-byte prefix followed by six carriage returns, 12
    // bytes in all.
    QCOMPARE(m_pole.read(12), QByteArray("\x1b\x3d\x00\x1b\x3d\x01\r\r\r\r\r\r", 12));

    // Reloading the site settings reopens the shared port once.
    QVERIFY(utility->loadSysInfo(true));
    // After the reload the drawer still shares the pole's port object, and the kick still arrives
    // whole.
    QCOMPARE(utility->drawerPort, utility->polePort);
    utility->openCashDrawer();
    QCOMPARE(m_pole.read(12), QByteArray("\x1b\x3d\x00\x1b\x3d\x01\r\r\r\r\r\r", 12));
}

void TestPoleDrawer::drawerOnItsOwnPort()
{
    // The pole asks for 300, which is refused, so its port opens at 115200; the drawer's 4800 is
    // kept.
    settings->writeEntry(QStringLiteral("/Global/DisplaySpeed"), QStringLiteral("300"));
    settings->writeEntry(QStringLiteral("/Global/CashDrawSpeed"), QStringLiteral("4800"));
    configure(m_pole.tillEnd(), m_drawer.tillEnd());
    QVERIFY(utility->drawerPort && utility->drawerPort != utility->polePort);
    QCOMPARE(utility->polePort->baudRate(), 115200); // not a listed speed
    QCOMPARE(utility->drawerPort->baudRate(), 4800);

    utility->openCashDrawer();
    // On its own port the drawer gets only the six carriage returns, without the prefix it gets on
    // the pole port, and the pole receives nothing.
    QCOMPARE(m_drawer.read(6), QByteArray("\r\r\r\r\r\r"));
    QCOMPARE(m_pole.stray(), QByteArray());
}

void TestPoleDrawer::drawerThroughSlipPrinter_data()
{
    // hasDrawer is what hasCashDrawer() should report. SLIP80 and SLIP40 count only in exact case,
    // 'None' means no drawer, and any other text counts as a device path, even one that does not
    // exist.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("hasDrawer");
    QTest::newRow("SLIP80") << "SLIP80" << true;
    QTest::newRow("SLIP40") << "SLIP40" << true;
    QTest::newRow("lower case is no drawer") << "slip80" << false;
    QTest::newRow("None") << "None" << false;
    QTest::newRow("missing device") << "/dev/nonexistent-drawer" << true;
}

void TestPoleDrawer::drawerThroughSlipPrinter()
{
    QFETCH(QString, setting);
    QFETCH(bool, hasDrawer);
    // With no pole set, poleDisplay() does nothing, and the drawer setting alone decides
    // hasCashDrawer().
    configure(QString(), setting);
    QVERIFY(!utility->polePort);
    QCOMPARE(utility->hasCashDrawer(), hasDrawer);
    utility->poleDisplay(QStringLiteral("x"), QStringLiteral("y")); // no pole: nothing happens
    utility->openCashDrawer(); // a closed port sends nothing and says nothing
    // Neither call raised a message box, even for a device path that cannot be opened.
    QVERIFY(MessageBox::history().isEmpty());
}

QTEST_MAIN(TestPoleDrawer)
#include "tst_poledrawer.moc"
