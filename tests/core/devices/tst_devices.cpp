/*
 * Checks the device helpers without opening a port: the customer pole's padded lines and full
 * frame, how a stored port name maps to a device path and a stored speed to a baud rate, which
 * drawer names count as slip drawers, and the bytes that kick a drawer. Each data-driven slot
 * fetches one row of its table and compares one helper's output against it.
 */
#include "core/devices/CashDrawer.h"
#include "core/devices/CustomerPole.h"
#include "core/devices/SerialLine.h"

#include <QtTest>

// The pole and drawer work without the Utility object: stored line names,
// speeds, the pole's two lines and frame, and the drawer's kick. The ports
// themselves are driven through pseudo-terminals in tst_poledrawer.
class TestDevices : public QObject
{
    Q_OBJECT

private slots:
    void poleLines_data();
    void poleLines();
    void poleFrame();
    void serialDevice_data();
    void serialDevice();
    void baudRate();
    void drawer();
};

// Each line comes out as exactly 20 bytes, right-aligned: "Cola x 2" has 8 characters, so 12
// blanks lead it. Past 20 characters the rest of line one opens line two and the amount stays
// right-aligned after it: "uvwxyz" (6) + 9 blanks + "45.00" (5) = 20; with no amount the spill is
// left-aligned and blank-filled.
void TestDevices::poleLines_data()
{
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QByteArray>("shown1");
    QTest::addColumn<QByteArray>("shown2");
    QTest::newRow("item and amount") << "Cola x 2"
                                     << "12.50" << QByteArray(12, ' ') + "Cola x 2"
                                     << QByteArray(15, ' ') + "12.50";
    QTest::newRow("long first line") << "ABCDEFGHIJKLMNOPQRSTuvwxyz"
                                     << "45.00" << QByteArray("ABCDEFGHIJKLMNOPQRST")
                                     << QByteArray("uvwxyz") + QByteArray(9, ' ') + "45.00";
    QTest::newRow("long first line, empty second")
        << "ABCDEFGHIJKLMNOPQRSTuvwxy"
        << "" << QByteArray("ABCDEFGHIJKLMNOPQRST") << QByteArray("uvwxy") + QByteArray(15, ' ');
    // The accented letter keeps its single Latin-1 byte while the euro sign becomes '?', giving 13
    // blanks plus 7 characters.
    QTest::newRow("outside latin-1") << QString::fromUtf8("Caf\u00e9 \u20ac5") << ""
                                     << QByteArray(13, ' ') + "Caf\xe9 ?5" << QByteArray(20, ' ');
    QTest::newRow("both empty") << ""
                                << "" << QByteArray(20, ' ') << QByteArray(20, ' ');
    // One substitute byte per character, also beyond the 16-bit range.
    QTest::newRow("astral character") << QString::fromUtf8("Beer \U0001F37A") << ""
                                      << QByteArray(14, ' ') + "Beer ?" << QByteArray(20, ' ');
    // Control characters of a free-text line would drive the pole (a line
    // feed moves its cursor, ESC starts a command): they show as blanks.
    QTest::newRow("control characters")
        << "Extra\ncheese" << QStringLiteral("\x1b\x3d\x01") + "5.00" << QByteArray(8, ' ') + "Extra cheese"
        << QByteArray(13, ' ') + " = 5.00";
}

void TestDevices::poleLines()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(QByteArray, shown1);
    QFETCH(QByteArray, shown2);
    const auto lines = CustomerPole::lines(line1, line2);
    QCOMPARE(lines.first, shown1);
    QCOMPARE(lines.second, shown2);
}

void TestDevices::serialDevice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("COM2") << "COM2"
                          << "/dev/ttyS1";
    // COMn maps to /dev/ttyS with n minus one, so COM10 gives ttyS9; a full device path passes
    // through unchanged.
    QTest::newRow("COM10") << "COM10"
                           << "/dev/ttyS9";
    QTest::newRow("usb") << "/dev/ttyUSB0"
                         << "/dev/ttyUSB0";
    QTest::newRow("none") << "None"
                          << "";
    QTest::newRow("slip") << "SLIP80"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    // COM0 has no device below it, so like None, a slip setting and an empty setting it yields an
    // empty path.
    QTest::newRow("COM0") << "COM0"
                          << "";
}

void TestDevices::serialDevice()
{
    QFETCH(QString, stored);
    QFETCH(QString, device);
    QCOMPARE(SerialLine::device(stored), device);
}

void TestDevices::poleFrame()
{
    const QByteArray prefix("\x1b\x3d\x00\x1b\x3d\x02\x0c\x1f\x43\x00\x1f\x58", 12);
    const auto lines = CustomerPole::lines(QStringLiteral("Till Closed"), QStringLiteral("Brovanel"));
    QCOMPARE(CustomerPole::frame(QStringLiteral("Till Closed"), QStringLiteral("Brovanel"), true),
             prefix + '\x01' + lines.first + lines.second);
    // The flag picks the byte right after the 12-byte prefix, 0x01 when true and 0x04 when false.
    QCOMPARE(CustomerPole::frame(QStringLiteral("Cola"), QStringLiteral("5.00"), false).at(12), '\x04');
}

void TestDevices::baudRate()
{
    for (const char* listed : {"1200", "2400", "4800", "9600", "19200", "38400", "57600"})
        QCOMPARE(SerialLine::baudRate(QLatin1String(listed)), QByteArray(listed).toInt());
    // Any unlisted value, even a listed speed with a trailing blank, falls back to 115200.
    for (const char* other : {"", "300", "115200", "9600 "})
        QCOMPARE(SerialLine::baudRate(QLatin1String(other)), 115200);
}

void TestDevices::drawer()
{
    QVERIFY(CashDrawer::isSlipDrawer(QStringLiteral("SLIP40")));
    QVERIFY(CashDrawer::isSlipDrawer(QStringLiteral("SLIP80")));
    QVERIFY(!CashDrawer::isSlipDrawer(QStringLiteral("COM1")));
    // The slip check is case-sensitive.
    QVERIFY(!CashDrawer::isSlipDrawer(QStringLiteral("slip80")));
    QCOMPARE(CashDrawer::kickBytes(false), QByteArray(6, '\r'));
    // With the flag, a fixed 6-byte sequence precedes the same six carriage returns.
    QCOMPARE(CashDrawer::kickBytes(true), QByteArray("\x1b\x3d\x00\x1b\x3d\x01", 6) + QByteArray(6, '\r'));
}

QTEST_MAIN(TestDevices)
#include "tst_devices.moc"
